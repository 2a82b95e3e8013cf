# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recorder.h
  ${CMAKE_CURRENT_LIST_DIR}/recording.h ${CMAKE_CURRENT_LIST_DIR}/recording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorderpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recstatsview.cpp
)
