# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hooks.h ${CMAKE_CURRENT_LIST_DIR}/hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/words.h ${CMAKE_CURRENT_LIST_DIR}/words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensorstate.h ${CMAKE_CURRENT_LIST_DIR}/sensorstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection.h ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frames.h ${CMAKE_CURRENT_LIST_DIR}/frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port.h ${CMAKE_CURRENT_LIST_DIR}/port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status.h ${CMAKE_CURRENT_LIST_DIR}/status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/activity.h ${CMAKE_CURRENT_LIST_DIR}/activity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conndialog.h ${CMAKE_CURRENT_LIST_DIR}/conndialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hardware.h ${CMAKE_CURRENT_LIST_DIR}/hardware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paramxfer.h ${CMAKE_CURRENT_LIST_DIR}/paramxfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.h ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer.h ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measure.h ${CMAKE_CURRENT_LIST_DIR}/measure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linkreport.h ${CMAKE_CURRENT_LIST_DIR}/linkreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reconnect.h ${CMAKE_CURRENT_LIST_DIR}/reconnect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connhint.h ${CMAKE_CURRENT_LIST_DIR}/connhint.cpp
)
