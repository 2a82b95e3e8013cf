// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays.h"

#include "platform/renewable.h"

LiveDisplays& displays() {
    return currentObject<LiveDisplays>();
}

LiveDisplays& renewDisplays() {
    return renewObject<LiveDisplays>();
}
