# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line program, run as a program against the simulator; the
# console's own commands on the same sensor give the bytes it must send.
va_add_test(tst_cli cli/tst_cli.cpp link/simfixture.h plant/broker.h)
target_compile_definitions(tst_cli PRIVATE VA_CLI_PATH="$<TARGET_FILE:orvan-va-cli>")
add_dependencies(tst_cli orvan-va-cli)
# The commands on a session whose line another transfer holds; no window.
add_executable(tst_clirefusal cli/tst_clirefusal.cpp link/requests.h link/modes.h)
target_link_libraries(tst_clirefusal PRIVATE vazaror_cli orvanqmsim Qt6::Test)
target_include_directories(tst_clirefusal PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_clirefusal COMMAND tst_clirefusal)
set_tests_properties(tst_clirefusal PROPERTIES TIMEOUT 300)
