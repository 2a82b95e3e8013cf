# SPDX-License-Identifier: GPL-3.0-or-later
# The plant output: its settings file.
add_executable(tst_plantsettings plant/tst_plantsettings.cpp)
target_link_libraries(tst_plantsettings PRIVATE vazaror_plant Qt6::Test)
add_test(NAME tst_plantsettings COMMAND tst_plantsettings)
set_tests_properties(tst_plantsettings PROPERTIES TIMEOUT 300)
