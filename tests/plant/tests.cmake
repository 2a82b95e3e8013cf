# SPDX-License-Identifier: GPL-3.0-or-later
# The plant output: its settings file.
add_executable(tst_plantsettings plant/tst_plantsettings.cpp)
target_link_libraries(tst_plantsettings PRIVATE vazaror_plant Qt6::Test)
add_test(NAME tst_plantsettings COMMAND tst_plantsettings)
set_tests_properties(tst_plantsettings PROPERTIES TIMEOUT 300)
# The measurement message, written by hand, against the same message as a
# JSON object.
add_executable(tst_mqttmessages plant/tst_mqttmessages.cpp)
target_link_libraries(tst_mqttmessages PRIVATE vazaror_plant Qt6::Test)
add_test(NAME tst_mqttmessages COMMAND tst_mqttmessages)
set_tests_properties(tst_mqttmessages PROPERTIES TIMEOUT 300)
# The Modbus server on a session alone, against the simulated sensor.
add_executable(tst_modbus plant/tst_modbus.cpp link/requests.h link/modes.h)
target_link_libraries(tst_modbus PRIVATE vazaror_plant orvanqmsim Qt6::Test)
target_include_directories(tst_modbus PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_modbus COMMAND tst_modbus)
set_tests_properties(tst_modbus PROPERTIES TIMEOUT 300)
# The plant output: the on-disk queue alone, then the publisher on the
# simulated sensor against a real mosquitto broker that each test starts on a
# free loopback port, and orvan-va-cli publish run as a program.
va_add_test(tst_messagequeue plant/tst_messagequeue.cpp)
va_add_test(tst_publisher plant/tst_publisher.cpp plant/broker.h)
target_compile_definitions(tst_publisher PRIVATE VA_CLI_PATH="$<TARGET_FILE:orvan-va-cli>")
add_dependencies(tst_publisher orvan-va-cli)
