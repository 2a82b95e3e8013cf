# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sensorcontrols.h ${CMAKE_CURRENT_LIST_DIR}/sensorcontrols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/videoview.h ${CMAKE_CURRENT_LIST_DIR}/videoview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollgraph.h ${CMAKE_CURRENT_LIST_DIR}/rollgraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linkindicator.h ${CMAKE_CURRENT_LIST_DIR}/linkindicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ratedisplay.h ${CMAKE_CURRENT_LIST_DIR}/ratedisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export.h ${CMAKE_CURRENT_LIST_DIR}/export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensor.h ${CMAKE_CURRENT_LIST_DIR}/sensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displays.h ${CMAKE_CURRENT_LIST_DIR}/displays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandstates.h ${CMAKE_CURRENT_LIST_DIR}/commandstates.cpp
)
