# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_recorder recorder/tst_recorder.cpp link/simfixture.h)
