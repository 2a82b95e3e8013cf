# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_teach calibration/tst_teach.cpp link/simfixture.h)
va_add_test(tst_thresholdsave calibration/tst_thresholdsave.cpp link/simfixture.h)
va_add_test(tst_diameter calibration/tst_diameter.cpp calibration/calfixture.h)
va_add_test(tst_distance calibration/tst_distance.cpp calibration/calfixture.h)
va_add_test(tst_xflash calibration/tst_xflash.cpp calibration/calfixture.h)
