# SPDX-License-Identifier: GPL-3.0-or-later
add_executable(va-grab-screen app/grab_screen.cpp)
target_link_libraries(va-grab-screen PRIVATE Qt6::Gui)
va_add_test(tst_smoke app/tst_smoke.cpp)
target_compile_definitions(tst_smoke PRIVATE VA_CONSOLE_PATH="$<TARGET_FILE:orvan-va-zaror>")
add_dependencies(tst_smoke orvan-va-zaror)
va_add_test(tst_commands app/tst_commands.cpp)
va_add_test(tst_keyboard app/tst_keyboard.cpp)
va_add_test(tst_cmdline app/tst_cmdline.cpp)
target_compile_definitions(tst_cmdline PRIVATE VA_VERSION="${PROJECT_VERSION}"
  VA_CONSOLE_PATH="$<TARGET_FILE:orvan-va-zaror>" VA_SIM_PATH="$<TARGET_FILE:orvan-qm-sim>")
add_dependencies(tst_cmdline orvan-va-zaror orvan-qm-sim)
va_add_test(tst_serialaccess app/tst_serialaccess.cpp)
va_add_test(tst_window app/tst_window.cpp)
va_add_test(tst_activity app/tst_activity.cpp link/simfixture.h)
va_add_test(tst_plantdialog app/tst_plantdialog.cpp link/simfixture.h)
# The dialog's form is generated with the window's library.
set_source_files_properties(app/tst_plantdialog.cpp PROPERTIES SKIP_AUTOUIC ON)

# Scripts that start the real program against the simulator program and watch
# it from outside only. They run the distribution's Python, which brings
# pyatspi.
find_program(VA_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(VA_SYSTEM_PYTHON python3)
function(va_add_script_test name)
  add_test(NAME ${name} COMMAND ${VA_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/app/${name}.py
           $<TARGET_FILE:orvan-va-zaror> $<TARGET_FILE:orvan-qm-sim>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
va_add_script_test(tst_reconnect_unattended)
va_add_script_test(tst_ring_atspi)
va_add_script_test(tst_plant_atspi)
va_add_script_test(tst_figures_atspi)
