# SPDX-License-Identifier: GPL-3.0-or-later
va_add_core_test(tst_core_recstats core/tst_recstats.cpp)
va_add_core_test(tst_core_recordfile core/tst_recordfile.cpp)
va_add_core_test(tst_core_linefit core/tst_linefit.cpp)
va_add_core_test(tst_core_lintable core/tst_lintable.cpp)
va_add_core_test(tst_core_rxrule core/tst_rxrule.cpp)
va_add_core_test(tst_core_ratemeter core/tst_ratemeter.cpp)
va_add_core_test(tst_core_controlchart core/tst_controlchart.cpp)
va_add_core_test(tst_core_recordreader core/tst_recordreader.cpp)
