# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/calpanel.h ${CMAKE_CURRENT_LIST_DIR}/calpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calstate.h ${CMAKE_CURRENT_LIST_DIR}/calstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diameter.h ${CMAKE_CURRENT_LIST_DIR}/diameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance.h ${CMAKE_CURRENT_LIST_DIR}/distance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lintable.h
  ${CMAKE_CURRENT_LIST_DIR}/thresholdsave.h ${CMAKE_CURRENT_LIST_DIR}/thresholdsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/teach.h ${CMAKE_CURRENT_LIST_DIR}/teach.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xflash.h ${CMAKE_CURRENT_LIST_DIR}/xflash.cpp
)
