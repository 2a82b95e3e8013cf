# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lintable.h ${CMAKE_CURRENT_LIST_DIR}/lintable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/threshold.h ${CMAKE_CURRENT_LIST_DIR}/threshold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thresholdsave.h ${CMAKE_CURRENT_LIST_DIR}/thresholdsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/teach.h ${CMAKE_CURRENT_LIST_DIR}/teach.cpp
)
