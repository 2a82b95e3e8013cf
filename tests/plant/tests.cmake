# SPDX-License-Identifier: GPL-3.0-or-later
# The Modbus server on a session alone, against the simulated sensor.
add_executable(tst_modbus plant/tst_modbus.cpp link/requests.h link/modes.h)
target_link_libraries(tst_modbus PRIVATE vazaror_plant orvanqmsim Qt6::Test)
target_include_directories(tst_modbus PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_modbus COMMAND tst_modbus)
set_tests_properties(tst_modbus PROPERTIES TIMEOUT 300)
