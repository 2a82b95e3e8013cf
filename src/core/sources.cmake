# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/codec.h ${CMAKE_CURRENT_LIST_DIR}/codec.cpp
)
