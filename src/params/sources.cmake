# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/targets.h ${CMAKE_CURRENT_LIST_DIR}/targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panelvalues.h ${CMAKE_CURRENT_LIST_DIR}/panelvalues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parafile.h ${CMAKE_CURRENT_LIST_DIR}/parafile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paneledits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panelstate.h ${CMAKE_CURRENT_LIST_DIR}/panelstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.h ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
)
