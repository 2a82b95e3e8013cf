# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_ini params/tst_ini.cpp)
va_add_test(tst_settings params/tst_settings.cpp)
va_add_test(tst_parameters params/tst_parameters.cpp)
va_add_test(tst_targets params/tst_targets.cpp)
va_add_test(tst_panelvalues params/tst_panelvalues.cpp)
va_add_test(tst_parafile params/tst_parafile.cpp)
