# SPDX-License-Identifier: GPL-3.0-or-later
# Serial services, waits and the clock, the program's directory, files.
target_sources(vazaror_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/appdir.h ${CMAKE_CURRENT_LIST_DIR}/appdir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arrayfile.h ${CMAKE_CURRENT_LIST_DIR}/arrayfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deadlinetimer.h ${CMAKE_CURRENT_LIST_DIR}/deadlinetimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events.h ${CMAKE_CURRENT_LIST_DIR}/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inifile.h ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readfile.h ${CMAKE_CURRENT_LIST_DIR}/readfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordwriter.h ${CMAKE_CURRENT_LIST_DIR}/recordwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/refreshpace.h ${CMAKE_CURRENT_LIST_DIR}/refreshpace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renewable.h
  ${CMAKE_CURRENT_LIST_DIR}/serial.h ${CMAKE_CURRENT_LIST_DIR}/serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialaccess.h ${CMAKE_CURRENT_LIST_DIR}/serialaccess.cpp
)
# The widget part: controls, graphs, popups, help boxes.
target_sources(vazaror_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessibility.h ${CMAKE_CURRENT_LIST_DIR}/accessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls.h ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help.h ${CMAKE_CURRENT_LIST_DIR}/help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modeswitch.h ${CMAKE_CURRENT_LIST_DIR}/modeswitch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popups.h ${CMAKE_CURRENT_LIST_DIR}/popups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plotwidget.h ${CMAKE_CURRENT_LIST_DIR}/plotwidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph.h ${CMAKE_CURRENT_LIST_DIR}/graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stripchart.h ${CMAKE_CURRENT_LIST_DIR}/stripchart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/repaint.h ${CMAKE_CURRENT_LIST_DIR}/repaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valueslider.h ${CMAKE_CURRENT_LIST_DIR}/valueslider.cpp
)
