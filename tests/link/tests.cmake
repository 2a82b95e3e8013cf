# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_frames link/tst_frames.cpp)
va_add_test(tst_port link/tst_port.cpp link/simfixture.h)
va_add_test(tst_startup link/tst_startup.cpp link/simfixture.h)
va_add_test(tst_conndialog link/tst_conndialog.cpp link/simfixture.h)
va_add_test(tst_measure link/tst_measure.cpp)
va_add_test(tst_linkreport link/tst_linkreport.cpp link/simfixture.h)
