# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_diameter calibration/tst_diameter.cpp calibration/calfixture.h)
