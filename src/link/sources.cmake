# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_link PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/session.h ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandresult.h
  ${CMAKE_CURRENT_LIST_DIR}/connection.h
  ${CMAKE_CURRENT_LIST_DIR}/linkreport.h ${CMAKE_CURRENT_LIST_DIR}/linkreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hardware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paramxfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameterfile.h ${CMAKE_CURRENT_LIST_DIR}/parameterfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reconnect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording.h ${CMAKE_CURRENT_LIST_DIR}/recording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensorcommands.h ${CMAKE_CURRENT_LIST_DIR}/sensorcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xflashwrite.h ${CMAKE_CURRENT_LIST_DIR}/xflashwrite.cpp
)
