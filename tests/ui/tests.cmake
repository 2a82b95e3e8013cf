# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_panels ui/tst_panels.cpp)
set_target_properties(tst_panels PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/src/ui)
