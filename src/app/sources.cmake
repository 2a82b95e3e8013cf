# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/initgui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell.h ${CMAKE_CURRENT_LIST_DIR}/shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals.h ${CMAKE_CURRENT_LIST_DIR}/signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/banner.qrc
  ${CMAKE_CURRENT_LIST_DIR}/callbacks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.h ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conndialog.h ${CMAKE_CURRENT_LIST_DIR}/conndialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connhint.h ${CMAKE_CURRENT_LIST_DIR}/connhint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plantoutput.h ${CMAKE_CURRENT_LIST_DIR}/plantoutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plantdialog.h ${CMAKE_CURRENT_LIST_DIR}/plantdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plantdialog.ui
)
