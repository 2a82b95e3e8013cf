# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sensorcontrols.h ${CMAKE_CURRENT_LIST_DIR}/sensorcontrols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/videoview.h ${CMAKE_CURRENT_LIST_DIR}/videoview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollgraph.h ${CMAKE_CURRENT_LIST_DIR}/rollgraph.cpp
)
