// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: connection settings, the address history of the
// connection panel, the main window's place, the hardware class and a copy
// of both parameter sets, kept between runs.
#pragma once

#include "core/ini.h"
#include "core/parameters.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the settings file stores besides the parameter block.
struct AppSettings {
    int comPort = 1;
    int baudIndex = 1;
    QStringList ipHistory; // at most the first ten entries are stored
    int panelMax = 0;      // 1 when the main window is maximised
    int panelX = 0;
    int panelY = 0;
    int hardwareType = 0; // the hardware class, 1 ... 3, else 0
};

// What a settings file sets: the port and baud-rate index only when they are
// in range, the address history in file order, each entry cut to 98 bytes.
struct SettingsRead {
    std::optional<int> comPort;
    std::optional<int> baudIndex;
    QStringList ipHistory;
};

// The address list holds at most this many entries.
constexpr int kIpHistorySize = 10;
// The address the address list starts with when there is no settings file.
inline constexpr char kDefaultNetworkAddress[] = "192.168.0.100";

// The settings file's content, in the order in which it is written.
IniTextPtr settingsToIni(const AppSettings& settings, const ParameterBlock& block);
// Takes every valid setting of the file into the result and the block;
// missing and invalid items leave things as they were.
SettingsRead settingsFromIni(const IniText& ini, ParameterBlock& block);

// Writes the settings file from the connection panel, the main window and
// the block. The address list is cut to its first ten entries on the way.
void WriteAppVarToIniFile(const ParameterBlock& block, const QString& path);
// Reads the settings file into the connection panel, conn and the block.
// Without a readable file the port field shows 1 and the address list gets
// the default address.
void ReadAppVarFromIniFile(ParameterBlock& block, const QString& path);
