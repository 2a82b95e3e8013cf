# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(vazaror_plant PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/plantsettings.h ${CMAKE_CURRENT_LIST_DIR}/plantsettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbusserver.h ${CMAKE_CURRENT_LIST_DIR}/modbusserver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mqttmessages.h ${CMAKE_CURRENT_LIST_DIR}/mqttmessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messagequeue.h ${CMAKE_CURRENT_LIST_DIR}/messagequeue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/queuefiles.h ${CMAKE_CURRENT_LIST_DIR}/queuefiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mqttclient.h ${CMAKE_CURRENT_LIST_DIR}/mqttclient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/publisher.h ${CMAKE_CURRENT_LIST_DIR}/publisher.cpp
)
