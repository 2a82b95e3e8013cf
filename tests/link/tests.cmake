# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_frames link/tst_frames.cpp)
va_add_test(tst_port link/tst_port.cpp link/simfixture.h)
va_add_test(tst_startup link/tst_startup.cpp link/simfixture.h)
va_add_test(tst_conndialog link/tst_conndialog.cpp link/simfixture.h)
va_add_test(tst_measure link/tst_measure.cpp)
va_add_test(tst_linkreport link/tst_linkreport.cpp link/simfixture.h)
# A session needs no window: this test links no widget library.
add_executable(tst_session link/tst_session.cpp link/requests.h)
target_link_libraries(tst_session PRIVATE vazaror_link vazaror_platform vazaror_core orvanqmsim Qt6::Test)
add_test(NAME tst_session COMMAND tst_session)
set_tests_properties(tst_session PROPERTIES TIMEOUT 300)
# The sensor commands on a session alone: no widget library either.
add_executable(tst_sensorcommands link/tst_sensorcommands.cpp link/requests.h link/modes.h)
target_link_libraries(tst_sensorcommands PRIVATE vazaror_link vazaror_platform vazaror_core orvanqmsim Qt6::Test)
add_test(NAME tst_sensorcommands COMMAND tst_sensorcommands)
set_tests_properties(tst_sensorcommands PROPERTIES TIMEOUT 300)
