# SPDX-License-Identifier: GPL-3.0-or-later
# The plant output: the on-disk queue alone, then the publisher on the
# simulated sensor against a real mosquitto broker that each test starts on a
# free loopback port, and orvan-va-cli publish run as a program.
va_add_test(tst_messagequeue plant/tst_messagequeue.cpp)
va_add_test(tst_publisher plant/tst_publisher.cpp plant/broker.h)
target_compile_definitions(tst_publisher PRIVATE VA_CLI_PATH="$<TARGET_FILE:orvan-va-cli>")
add_dependencies(tst_publisher orvan-va-cli)
