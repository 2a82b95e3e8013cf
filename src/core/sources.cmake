# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/protocol.h
  ${CMAKE_CURRENT_LIST_DIR}/codec.h ${CMAKE_CURRENT_LIST_DIR}/codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameters.h ${CMAKE_CURRENT_LIST_DIR}/parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini.h ${CMAKE_CURRENT_LIST_DIR}/ini.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parametersections.h ${CMAKE_CURRENT_LIST_DIR}/parametersections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensordata.h
  ${CMAKE_CURRENT_LIST_DIR}/sensortype.h ${CMAKE_CURRENT_LIST_DIR}/sensortype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arrays.h ${CMAKE_CURRENT_LIST_DIR}/arrays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewmodel.h ${CMAKE_CURRENT_LIST_DIR}/viewmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capability.h ${CMAKE_CURRENT_LIST_DIR}/capability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recstats.h ${CMAKE_CURRENT_LIST_DIR}/recstats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controlchart.h ${CMAKE_CURRENT_LIST_DIR}/controlchart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogram.h ${CMAKE_CURRENT_LIST_DIR}/histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaugestudy.h ${CMAKE_CURRENT_LIST_DIR}/gaugestudy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numbertext.h ${CMAKE_CURRENT_LIST_DIR}/numbertext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordfile.h ${CMAKE_CURRENT_LIST_DIR}/recordfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordreader.h ${CMAKE_CURRENT_LIST_DIR}/recordreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linefit.h ${CMAKE_CURRENT_LIST_DIR}/linefit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lintable.h ${CMAKE_CURRENT_LIST_DIR}/lintable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ratemeter.h ${CMAKE_CURRENT_LIST_DIR}/ratemeter.cpp
)
