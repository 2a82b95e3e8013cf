# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recorder.h
  ${CMAKE_CURRENT_LIST_DIR}/recording.h ${CMAKE_CURRENT_LIST_DIR}/recording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorderpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recstatsview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statsmodel.h ${CMAKE_CURRENT_LIST_DIR}/statsmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statscharts.h ${CMAKE_CURRENT_LIST_DIR}/statscharts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statsview.h ${CMAKE_CURRENT_LIST_DIR}/statsview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statsviewshow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugereport.h ${CMAKE_CURRENT_LIST_DIR}/gaugereport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugestudyview.h ${CMAKE_CURRENT_LIST_DIR}/gaugestudyview.cpp
)
