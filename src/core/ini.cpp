// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini.h"

#include <QByteArrayView>

#include <algorithm>

namespace {

// Only this many bytes of a line count when reading; the rest is dropped.
constexpr qsizetype kMaxLineLength = 255;
// Longer values are split into "<key> LineNNNN" items of this many bytes.
constexpr qsizetype kChunkLength = 80;
// Used for writing and for reading. The blank and the exact case both count, so "Gain line0001" is
// an ordinary key.
constexpr QByteArrayView kLineSuffix = " Line";
constexpr char kLineEnd[] = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view into the same bytes, not a copy, so the caller's text must outlive the result.
QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

// Changes A to Z only; bytes from 0x80 up compare as they are, whatever the locale.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Names and keys match regardless of ASCII case and surrounding blanks.
bool sameName(QByteArrayView a, QByteArrayView b) {
    a = trimmed(a);
    b = trimmed(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value 0 to 15, or -1 when c is not a hex digit, which iniUnescape() tests before it decodes.
int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    const char l = asciiLower(c);
    return (l >= 'a' && l <= 'f') ? l - 'a' + 10 : -1;
}

// The number n of a key "<base> Line<n>", with base set; -1 for other keys.
int continuationNumber(QByteArrayView key, QByteArrayView& base) {
    // Walks back over the trailing digits: for "Gain Line0012" it stops at 9, the index of the
    // first digit.
    qsizetype digits = key.size();
    while (digits > 0 && isDigit(key[digits - 1]))
        --digits;
    if (digits == key.size() || !key.first(digits).endsWith(kLineSuffix)) return -1;
    QByteArrayView number = key.sliced(digits);
    // Leading zeros go first, so that the length check below measures the size of the number. One
    // digit is kept, so "0000" reads as 0.
    while (number.size() > 1 && number.front() == '0')
        number = number.sliced(1);
    if (number.size() > 9) // beyond any run a file can hold
        return -1;
    // Set only on success, and a view into the bytes of key.
    base = key.first(digits - kLineSuffix.size());
    return number.toInt();
}

// Joins each run "<base> Line0001", "<base> Line0002", ... into one item <base>.
QList<IniItem> joinContinuations(const QList<IniItem>& items) {
    QList<IniItem> joined;
    for (qsizetype i = 0; i < items.size();) {
        QByteArrayView base;
        // Only number 1 opens a run. An item such as "Gain Line0003" with no run before it is kept
        // under its full key.
        if (continuationNumber(items[i].key, base) != 1) {
            joined.append(items[i++]);
            continue;
        }
        IniItem whole{base.toByteArray(), items[i].value, items[i].quoted};
        int expected = 2;
        // Stops at the first item that does not continue the run and leaves i on it for the outer
        // loop. Numbers 1, 2, 4 join the first two, and 4 stays an item of its own.
        for (++i; i < items.size(); ++i, ++expected) {
            QByteArrayView nextBase;
            if (continuationNumber(items[i].key, nextBase) != expected || !sameName(nextBase, base))
                break;
            whole.value += items[i].value;
        }
        joined.append(whole);
    }
    return joined;
}

// One line, already cut to its counting length. current is the section that
// items go to, nullptr before the first section line.
void parseLine(IniText& ini, IniSection*& current, QByteArrayView line) {
    line = trimmed(line);
    if (line.isEmpty() || line.front() == ';') return;
    if (line.front() == '[') {
        // The last bracket closes the name, so "[a]b]" names the section "a]b". A line with other
        // text after that bracket is ignored and current stays as it was.
        const qsizetype close = line.lastIndexOf(']');
        if (close < 0 || !trimmed(line.sliced(close + 1)).isEmpty()) return;
        const QByteArrayView name = trimmed(line.sliced(1, close - 1));
        // Appending may move the sections in memory, so current is replaced in the same step and
        // the old pointer is not used again.
        if (!name.isEmpty()) current = &ini.appendSection(name.toByteArray());
        return;
    }
    // The first '=' splits the line, so a value may contain more of them but a key cannot.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0 || current == nullptr) return;
    const QByteArrayView key = trimmed(line.first(eq));
    QByteArrayView value = trimmed(line.sliced(eq + 1));
    if (key.isEmpty()) return;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = value.size() > 1 && value.front() == '"' && value.back() == '"';
    if (quoted) value = value.sliced(1, value.size() - 2);
    // The value is stored still escaped; decoding waits until a string is asked for, after the
    // chunks are joined.
    current->items.append(IniItem{key.toByteArray(), value.toByteArray(), quoted});
}

void appendItemLine(QByteArray& out, QByteArrayView key, QByteArrayView value, bool quoted) {
    const char* quote = quoted ? "\"" : "";
    out.append(key).append(" = ").append(quote).append(value).append(quote).append(kLineEnd);
}

void appendItemText(QByteArray& out, const IniItem& item) {
    // A value of exactly 80 bytes still fits on one line and keeps its own quoting; one of 200
    // bytes becomes chunks of 80, 80 and 40.
    if (item.value.size() <= kChunkLength) {
        appendItemLine(out, item.key, item.value, item.quoted);
        return;
    }
    // Chunks are always quoted, so that blanks at their ends survive: the
    // quotes do not change what the joined value reads as.
    int number = 1;
    for (qsizetype at = 0; at < item.value.size(); at += kChunkLength, ++number) {
        // Padding does not cut longer numbers: chunk 10000 keeps its five digits, and
        // continuationNumber() reads up to nine.
        const QByteArray key = item.key + kLineSuffix.toByteArray() +
                               QByteArray::number(number).rightJustified(4, '0');
        // A cut may fall inside an escape such as \x1b. That does no harm, because reading joins
        // the chunks before anything is unescaped.
        appendItemLine(out, key, item.value.mid(at, kChunkLength), true);
    }
}

} // namespace

const IniSection* IniText::section(const QByteArray& name) const {
    for (const IniSection& s : sections_) {
        if (sameName(s.name, name)) return &s;
    }
    return nullptr;
}

const IniItem* IniText::item(const QByteArray& section, const QByteArray& key) const {
    const IniSection* s = this->section(section);
    if (s == nullptr) return nullptr;
    for (const IniItem& i : s->items) {
        if (sameName(i.key, key)) return &i;
    }
    return nullptr;
}

void IniText::put(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                  bool quoted) {
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const IniSection& c) { return sameName(c.name, section); });
    IniSection& target = s != sections_.end() ? *s : appendSection(section);
    // A match keeps its place and the spelling of its stored key; only the value and the quoting
    // change.
    for (IniItem& i : target.items) {
        if (sameName(i.key, key)) {
            i.value = value;
            i.quoted = quoted;
            return;
        }
    }
    target.items.append(IniItem{key, value, quoted});
}

IniSection& IniText::appendSection(const QByteArray& name) {
    // Does not look for an existing section of that name. The reference holds only until the next
    // section is appended.
    sections_.append(IniSection{name, {}});
    return sections_.back();
}

QByteArray iniToText(const IniText& ini) {
    QByteArray out;
    for (const IniSection& s : ini.sections()) {
        out.append('[').append(s.name).append(']').append(kLineEnd);
        for (const IniItem& item : s.items)
            appendItemText(out, item);
        out += kLineEnd;
    }
    return out;
}

IniText iniFromText(const QByteArray& text) {
    IniText ini;
    IniSection* current = nullptr;
    const char* const end = text.constEnd();
    for (const char* p = text.constBegin(); p < end;) {
        // CR LF and LF CR make an empty line between them, which is skipped.
        const char* e = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n' || !c; });
        // The line is cut before it is trimmed, so leading blanks use up part of the 255 bytes.
        parseLine(ini, current, QByteArrayView(p, std::min<qsizetype>(e - p, kMaxLineLength)));
        p = e + 1;
    }
    IniText joined;
    // Runs are joined within one section at a time, so a run never continues across a section
    // line, even into a section of the same name.
    for (const IniSection& s : ini.sections())
        joined.appendSection(s.name).items = joinContinuations(s.items);
    return joined;
}

QByteArray iniEscape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative, pass as
            // less than 0x20 and be escaped.
            if (uchar(c) < 0x20 || uchar(c) == 0x7f) {
                const char* hex = "0123456789abcdef";
                out += "\\x";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out;
}

QByteArray iniUnescape(const QByteArray& escaped) {
    QByteArray out;
    out.reserve(escaped.size());
    const qsizetype n = escaped.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = escaped[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == n) {
            out += c;
            continue;
        }
        const char e = escaped[++i];
        if (e == 't') {
            out += '\t';
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 'x' && i + 2 < n && hexDigit(escaped[i + 1]) >= 0 &&
                   hexDigit(escaped[i + 2]) >= 0) {
            // "\x41" gives 4 * 16 + 1 = 65, the letter A. Without two hex digits after it, the x
            // falls to the last branch and stands for itself.
            out += char(hexDigit(escaped[i + 1]) * 16 + hexDigit(escaped[i + 2]));
            i += 2;
        } else {
            out += e; // a backslash before any other character stands for it
        }
    }
    return out;
}

bool iniParseInt(const QByteArray& text, int& value) {
    QByteArrayView v = trimmed(text);
    const bool negative = !v.isEmpty() && v.front() == '-';
    // Takes one sign at most; in "+-5" or "- 5" the next character is not a digit and the text is
    // refused.
    if (!v.isEmpty() && (v.front() == '-' || v.front() == '+')) v = v.sliced(1);
    if (v.isEmpty()) return false;
    qint64 magnitude = 0;
    for (const char c : v) {
        if (!isDigit(c)) return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow however many digits follow.
        if (magnitude > 0xFFFFFFFFLL) return false;
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. On
    // failure value is left untouched.
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return false;
    value = int(negative ? -magnitude : magnitude);
    return true;
}

IniTextPtr Ini_New() {
    return std::make_unique<IniText>();
}

void Ini_PutInt(IniText& ini, const QByteArray& section, const QByteArray& key, int value) {
    ini.put(section, key, QByteArray::number(value), false);
}

void Ini_PutString(IniText& ini, const QByteArray& section, const QByteArray& key,
                   const QByteArray& text) {
    // Items hold the escaped form, so the text is escaped here and iniToText() writes it out
    // unchanged.
    ini.put(section, key, iniEscape(text), true);
}

int Ini_GetInt(const IniText& ini, const QByteArray& section, const QByteArray& key, int& value) {
    const IniItem* item = ini.item(section, key);
    // A value of blanks only counts as empty. The caller's value is unchanged here, so a default
    // set beforehand survives.
    if (item == nullptr || trimmed(item->value).isEmpty()) return 0;
    // The quoted flag is not consulted, so "12" in quotes also reads as 12.
    return iniParseInt(item->value, value) ? 1 : -1;
}

int Ini_GetStringIntoBuffer(const IniText& ini, const QByteArray& section, const QByteArray& key,
                            QByteArray& buffer, int bufferSize) {
    const IniItem* item = ini.item(section, key);
    if (item == nullptr) {
        buffer.clear();
        return 0;
    }
    // Decodes first and cuts after, so the limit counts decoded bytes and no escape is split. A
    // bufferSize of 0 or 1 gives an empty text, still with result 1.
    buffer = iniUnescape(item->value).left(std::max(bufferSize - 1, 0));
    return 1;
}

// Leaves the caller's pointer null, so a second call does nothing.
void Ini_Dispose(IniTextPtr& ini) {
    ini.reset();
}
