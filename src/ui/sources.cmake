# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_panels PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/forms.h ${CMAKE_CURRENT_LIST_DIR}/forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainpanel.ui
  ${CMAKE_CURRENT_LIST_DIR}/para1panel.ui
  ${CMAKE_CURRENT_LIST_DIR}/para2panel.ui
  ${CMAKE_CURRENT_LIST_DIR}/recorderpanel.ui
  ${CMAKE_CURRENT_LIST_DIR}/calibpanel.ui
  ${CMAKE_CURRENT_LIST_DIR}/connpanel.ui
)
