# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_teach calibration/tst_teach.cpp link/simfixture.h)
va_add_test(tst_thresholdsave calibration/tst_thresholdsave.cpp link/simfixture.h)
