// SPDX-License-Identifier: GPL-3.0-or-later
// The INI text format of the settings and parameter files: an in-memory
// object of sections and items and its text form. The files themselves are
// read and written by platform/inifile.h.
//
// Text is handled as 8-bit bytes: bytes from 0x80 up pass through unchanged,
// so multi-byte characters survive. Sections and items keep the order in
// which they were stored or read; nothing is sorted. Lookups ignore ASCII
// case and leading/trailing blanks, and the first match wins. Sections of the
// same name read from a file stay separate.
#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

struct IniItem {
    QByteArray key;
    // As it lies in the file between the quotes: escaped for strings, decimal
    // for integers.
    QByteArray value;
    bool quoted = false; // a string value, written between double quotes
};

struct IniSection {
    QByteArray name;
    QList<IniItem> items;
};

class IniText {
  public:
    const QList<IniSection>& sections() const { return sections_; }
    // The first section whose name matches, or nullptr.
    const IniSection* section(const QByteArray& name) const;
    // The first item of the first matching section whose key matches, or nullptr.
    const IniItem* item(const QByteArray& section, const QByteArray& key) const;
    // Replaces the value of an existing item in its place, otherwise appends
    // the item, creating the section at the end when it is new.
    void put(const QByteArray& section, const QByteArray& key, const QByteArray& value,
             bool quoted);
    // Reading: every section line starts a section of its own.
    IniSection& appendSection(const QByteArray& name);

  private:
    QList<IniSection> sections_;
};

using IniTextPtr = std::unique_ptr<IniText>;

// Text form. iniFromText() reads any bytes in linear time: lines end at CR,
// LF or NUL, only the first 255 bytes of a line count, runs of "<key> LineNNNN"
// items are joined back into one item.
QByteArray iniToText(const IniText& ini);
IniText iniFromText(const QByteArray& text);

// Escaping of string values, as written between the quotes.
QByteArray iniEscape(const QByteArray& text);
QByteArray iniUnescape(const QByteArray& escaped);
// The integer rule: blanks around an optional sign and decimal digits, within
// the range of a signed 32-bit integer. false for anything else.
bool iniParseInt(const QByteArray& text, int& value);

// A new, empty object (items keep their insertion order).
IniTextPtr Ini_New();
void Ini_PutInt(IniText& ini, const QByteArray& section, const QByteArray& key, int value);
void Ini_PutString(IniText& ini, const QByteArray& section, const QByteArray& key,
                   const QByteArray& text);
// 1 and value set when the item holds a valid integer; 0 when the item is
// missing or empty; negative when it is not a valid integer.
int Ini_GetInt(const IniText& ini, const QByteArray& section, const QByteArray& key, int& value);
// 1 when the item exists: its decoded text, cut to bufferSize - 1 bytes as a
// C buffer of that size would hold. Otherwise 0 and an empty buffer.
int Ini_GetStringIntoBuffer(const IniText& ini, const QByteArray& section, const QByteArray& key,
                            QByteArray& buffer, int bufferSize);
void Ini_Dispose(IniTextPtr& ini);
