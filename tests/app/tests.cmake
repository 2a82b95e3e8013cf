# SPDX-License-Identifier: GPL-3.0-or-later
add_executable(va-grab-screen app/grab_screen.cpp)
target_link_libraries(va-grab-screen PRIVATE Qt6::Gui)
