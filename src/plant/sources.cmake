# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_plant PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/plantsettings.h ${CMAKE_CURRENT_LIST_DIR}/plantsettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbusserver.h ${CMAKE_CURRENT_LIST_DIR}/modbusserver.cpp
)
