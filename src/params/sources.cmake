# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/parameters.h ${CMAKE_CURRENT_LIST_DIR}/parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets.h ${CMAKE_CURRENT_LIST_DIR}/targets.cpp
)
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ini.h
  ${CMAKE_CURRENT_LIST_DIR}/ini.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.h
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
)
