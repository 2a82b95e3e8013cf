# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_sensortype views/tst_sensortype.cpp)
va_add_test(tst_videoview views/tst_videoview.cpp)
va_add_test(tst_rollgraph views/tst_rollgraph.cpp)
va_add_test(tst_graphexport views/tst_graphexport.cpp)
