# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_graph platform/tst_graph.cpp)
va_add_test(tst_controls platform/tst_controls.cpp)
va_add_test(tst_repaint platform/tst_repaint.cpp)
va_add_test(tst_popups platform/tst_popups.cpp)
va_add_test(tst_serial platform/tst_serial.cpp)
va_add_test(tst_appdir platform/tst_appdir.cpp)
va_add_test(tst_plotlook platform/tst_plotlook.cpp)
va_add_test(tst_readfile platform/tst_readfile.cpp)
