# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_sensortype views/tst_sensortype.cpp)
