# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line program, run as a program against the simulator; the
# console's own commands on the same sensor give the bytes it must send.
va_add_test(tst_cli cli/tst_cli.cpp link/simfixture.h plant/broker.h)
target_compile_definitions(tst_cli PRIVATE VA_CLI_PATH="$<TARGET_FILE:orvan-va-cli>")
add_dependencies(tst_cli orvan-va-cli)
