# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geometry.h ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hardware.h ${CMAKE_CURRENT_LIST_DIR}/hardware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensortype.h ${CMAKE_CURRENT_LIST_DIR}/sensortype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live.h ${CMAKE_CURRENT_LIST_DIR}/live.cpp
  ${CMAKE_CURRENT_LIST_DIR}/videoview.h ${CMAKE_CURRENT_LIST_DIR}/videoview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollgraph.h ${CMAKE_CURRENT_LIST_DIR}/rollgraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewmodel.h ${CMAKE_CURRENT_LIST_DIR}/viewmodel.cpp
)
