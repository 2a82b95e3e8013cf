// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its exact text, what reading takes and what it leaves,
// and the round trip through the connection panel's controls.
#include "app/shell.h"
#include "fileutil.h"
#include "params/settings.h"
#include "platform/controls.h"
#include "platform/inifile.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <sys/stat.h>

namespace {

// Checks how settings and sensor parameters travel between INI text, a ParameterBlock and the
// controls of the connection panel. Some tests stay at text level, where settingsToIni and
// iniToText build the file and iniFromText and settingsFromIni take it apart. The others call
// WriteAppVarToIniFile and ReadAppVarFromIniFile, which work on the registered forms and the
// global sensor(), so panels must be registered before either is called. Files live in a temporary
// directory per test, and init() resets the shared sensor state in between. The text below is the
// byte-exact file for default settings, used both as expected output and as input.
const QByteArray kDefaultsFile = "[CONNECTION]\r\n"
                                 "COM Port = 1\r\n"
                                 "BAUDRATE = 1\r\n"
                                 "IP History 0 = \"\"\r\n"
                                 "IP History 1 = \"\"\r\n"
                                 "IP History 2 = \"\"\r\n"
                                 "IP History 3 = \"\"\r\n"
                                 "IP History 4 = \"\"\r\n"
                                 "IP History 5 = \"\"\r\n"
                                 "IP History 6 = \"\"\r\n"
                                 "IP History 7 = \"\"\r\n"
                                 "IP History 8 = \"\"\r\n"
                                 "IP History 9 = \"\"\r\n"
                                 "\r\n"
                                 "[APPLICATION]\r\n"
                                 "Panel max = 0\r\n"
                                 "Panel pos. x = 0\r\n"
                                 "Panel pos. y = 0\r\n"
                                 "\r\n"
                                 "[HARDWAREINFO]\r\n"
                                 "Hardware-Type = 0\r\n"
                                 "\r\n"
                                 "[PARA0]\r\n"
                                 "Power = 500\r\n"
                                 "Power-Mode = 1\r\n"
                                 "Polarity = 1\r\n"
                                 "Eval-Mode = 1\r\n"
                                 "Eval-Begin = 1\r\n"
                                 "Eval-End = 1024\r\n"
                                 "Teach-Value = 512\r\n"
                                 "Upper-Tolerance = 100\r\n"
                                 "Lower-Tolerance = 100\r\n"
                                 "Average = 1\r\n"
                                 "Trigger-Mode = 0\r\n"
                                 "Analog-Out-Mode = 0\r\n"
                                 "CCD-OP-Mode = 0\r\n"
                                 "Hardware-Mode = 1\r\n"
                                 "Video-Thd-Mode = 0\r\n"
                                 "\r\n"
                                 "[PARA1]\r\n"
                                 "Video-Thd-Fix = 40\r\n"
                                 "Video-Thd-Auto = 70\r\n"
                                 "RS-232-Mode = 0\r\n"
                                 "RS-232-Baudrate = 1\r\n"
                                 "Filter-Type = 0\r\n"
                                 "Analog-Zoom-Mode = 0\r\n"
                                 "Para7 = 0\r\n"
                                 "Para8 = 0\r\n"
                                 "Para9 = 0\r\n"
                                 "Para10 = 0\r\n"
                                 "Para11 = 0\r\n"
                                 "um-Slope = 1024\r\n"
                                 "um-Offset = 32767\r\n"
                                 "\r\n";

// Compares with the table's own name, which can differ from the key in the file. An unknown name
// ends the whole run, so a typing error in a data row cannot pass as a result.
const ParamWord& entryNamed(const QString& name) {
    for (const ParamWord& entry : paramTable) {
        if (name == QLatin1String(entry.name)) return entry;
    }
    qFatal("no parameter %s", qPrintable(name));
}

QStringList addresses(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("10.0.0.%1").arg(i + 1));
    return list;
}

// The main panel and the connection panel, which holds the three controls
// the settings file reads and writes.
struct Panels {
    QWidget main;
    QWidget connection;
    // Holds pointers to the two widgets above. Only the connection form gets its controls, so code
    // run on a Panels object must not need those of another panel.
    PanelForms forms{};
    QSpinBox* port = nullptr;
    QComboBox* baud = nullptr;
    QComboBox* ip = nullptr;

    // setupUi() creates the controls, so it has to run before their pointers are copied.
    // setForms() comes last, when the forms are complete.
    Panels() {
        forms.connection.setupUi(&connection);
        port = forms.connection.NUMrs232comport;
        baud = forms.connection.DROPBaudRate;
        ip = forms.connection.EDITIpAdress;
        forms.mainPanel = &main;
        forms.connectionPanel = &connection;
        setForms(&forms);
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // forms still exist.
    ~Panels() { setForms(nullptr); }
    QStringList ipItems() const {
        QStringList items;
        for (int i = 0; i < ip->count(); ++i)
            items.append(ip->itemText(i));
        return items;
    }
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and again before each data row. The parameter
    // block in sensor() is not reset here; a test that uses it sets it itself.
    void init() {
        sensor().connection = Connection{};
        sensor().geometry = SensorGeometry{};
    }
    void goldenFromDefaults();
    void reading_data();
    void reading();
    void roundTrip();
    void writeFromPanels_data();
    void writeFromPanels();
    void readIntoPanels();
    void noFileToRead_data();
    void noFileToRead();
    void unwritableFileKeepsOld();
    void blockedTempNameIsPassedOver();
};

void TestSettings::goldenFromDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath("VA-Zaror.ini");
    // A return of 0 means the file was written. The comparison that follows is byte for byte, so
    // key order, spacing and the CRLF line ends are all fixed by it.
    QCOMPARE(writeIniFile(path, iniToText(*settingsToIni(AppSettings{}, defaultParameters()))), 0);
    QCOMPARE(readAll(path), kDefaultsFile);
}

void TestSettings::reading_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<int>>("comPort");
    QTest::addColumn<std::optional<int>>("baudIndex");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("param");
    QTest::addColumn<quint32>("paramValue");
    using O = std::optional<int>;
    // An unset optional means that the text gave no usable value. It keeps a rejected entry apart
    // from a valid 0, as in the row "Baudrate 0 taken".
    const O none;
    const QStringList noHistory;

    // clang-format off
    QTest::newRow("defaults file") << kDefaultsFile << O(1) << O(1) << QStringList(10, QString()) << "Power" << 500u;
    QTest::newRow("BAUDRATE found as Baudrate") << QByteArray("[CONNECTION]\r\nBAUDRATE = 3\r\n") << none << O(3) << noHistory << "Power" << 500u;
    QTest::newRow("COM Port 0 ignored") << QByteArray("[CONNECTION]\r\nCOM Port = 0\r\n") << none << none << noHistory << "Power" << 500u;
    QTest::newRow("COM Port 300 ignored") << QByteArray("[CONNECTION]\r\nCOM Port = 300\r\n") << none << none << noHistory << "Power" << 500u;
    QTest::newRow("COM Port 255 taken") << QByteArray("[CONNECTION]\r\nCOM Port = 255\r\n") << O(255) << none << noHistory << "Power" << 500u;
    QTest::newRow("Baudrate 0 taken") << QByteArray("[CONNECTION]\r\nBaudrate = 0\r\n") << none << O(0) << noHistory << "Power" << 500u;
    // Index 4 is still taken, as roundTrip shows, so the accepted range is 0 to 4. A value outside
    // it is dropped, not moved to the nearest limit.
    QTest::newRow("Baudrate 5 ignored") << QByteArray("[CONNECTION]\r\nBaudrate = 5\r\n") << none << none << noHistory << "Power" << 500u;
    QTest::newRow("Baudrate -1 ignored") << QByteArray("[CONNECTION]\r\nBaudrate = -1\r\n") << none << none << noHistory << "Power" << 500u;
    // 70000 - 65536 = 4464: a word parameter keeps the low 16 bits of the number. By the same rule
    // -1 becomes 65535 in the next row.
    QTest::newRow("Power low 16 bits") << QByteArray("[PARA0]\r\nPower = 70000\r\n") << none << none << noHistory << "Power" << 4464u;
    QTest::newRow("Power -1") << QByteArray("[PARA0]\r\nPower = -1\r\n") << none << none << noHistory << "Power" << 65535u;
    // Letters after the digits spoil the whole entry. The 12 is not taken and the default of 500
    // stays.
    QTest::newRow("Power with letters") << QByteArray("[PARA0]\r\nPower = 12abc\r\n") << none << none << noHistory << "Power" << 500u;
    QTest::newRow("Power empty") << QByteArray("[PARA0]\r\nPower =\r\n") << none << none << noHistory << "Power" << 500u;
    QTest::newRow("lower case") << QByteArray("[para0]\r\n  power  = 7\r\n") << none << none << noHistory << "Power" << 7u;
    QTest::newRow("first of two") << QByteArray("[PARA0]\r\nPower = 7\r\nPower = 8\r\n") << none << none << noHistory << "Power" << 7u;
    QTest::newRow("wrong section") << QByteArray("[PARA1]\r\nPower = 7\r\n") << none << none << noHistory << "Power" << 500u;
    // The file key is the short form, while the table lists the parameter as CCD-Operation-Mode.
    // The next row shows that the table name does not work as a key.
    QTest::newRow("CCD-OP-Mode") << QByteArray("[PARA0]\r\nCCD-OP-Mode = 1\r\n") << none << none << noHistory << "CCD-Operation-Mode" << 1u;
    QTest::newRow("name is not the key") << QByteArray("[PARA0]\r\nCCD-Operation-Mode = 1\r\n") << none << none << noHistory << "CCD-Operation-Mode" << 0u;
    // The two um values are 32 bits wide and are read as signed numbers, so -1 is stored as
    // 4294967295 and -2147483648 as 2147483648.
    QTest::newRow("um-Slope -1") << QByteArray("[PARA1]\r\num-Slope = -1\r\n") << none << none << noHistory << "um-Slope" << 4294967295u;
    QTest::newRow("um-Offset min") << QByteArray("[PARA1]\r\num-Offset = -2147483648\r\n") << none << none << noHistory << "um-Offset" << 2147483648u;
    // The same bit pattern as -1, but written unsigned it exceeds 2147483647 and is not read, so
    // the default of 1024 stays.
    QTest::newRow("um-Slope beyond 32 bits signed") << QByteArray("[PARA1]\r\num-Slope = 4294967295\r\n") << none << none << noHistory << "um-Slope" << 1024u;
    QTest::newRow("Para11") << QByteArray("[PARA1]\r\nPara11 = 65535\r\n") << none << none << noHistory << "Para11" << 65535u;
    // A key that is present with an empty value still adds an entry, unlike a missing key, which
    // adds none.
    QTest::newRow("empty address appended") << QByteArray("[CONNECTION]\r\nIP History 4 = \"\"\r\n") << none << none << QStringList{QString()} << "Power" << 500u;
    // Slots are read from 0 to 9 whatever their order in the file, and missing ones leave no gap:
    // "c" from slot 9 lands at index 1. Slot 10 is not read.
    QTest::newRow("addresses in slot order") << QByteArray("[CONNECTION]\r\nIP History 9 = \"c\"\r\nIP History 10 = \"x\"\r\nIP History 0 = \"a\"\r\n") << none << none << QStringList{"a", "c"} << "Power" << 500u;
    // 98 is one less than the size of 99 that writeFromPanels passes to Ini_GetStringIntoBuffer.
    QTest::newRow("address cut to 98") << QByteArray("[CONNECTION]\r\nIP History 0 = \"" + QByteArray(120, '1') + "\"\r\n") << none << none << QStringList{QString(98, '1')} << "Power" << 500u;
    // Keys before the first section header belong to no section and are not found.
    QTest::newRow("no sections") << QByteArray("COM Port = 5\r\nPower = 7\r\n") << none << none << noHistory << "Power" << 500u;
    // clang-format on
}

void TestSettings::reading() {
    QFETCH(QByteArray, text);
    QFETCH(QString, param);
    ParameterBlock block = defaultParameters();
    // The parameters are changed in place in the block, while the connection settings come back in
    // the result. Whatever the text does not give keeps the default set above.
    const SettingsRead read = settingsFromIni(iniFromText(text), block);
    QTEST(read.comPort, "comPort");
    QTEST(read.baudIndex, "baudIndex");
    QTEST(read.ipHistory, "history");
    // The cast matches the column's type, since QTEST compares values of the same type.
    QTEST(quint32(paramValue(block, entryNamed(param))), "paramValue");
    // Nothing but the named parameter moves.
    for (const ParamWord& entry : paramTable) {
        if (param != QLatin1String(entry.name)) QCOMPARE(paramValue(block, entry), entry.def);
    }
}

void TestSettings::roundTrip() {
    ParameterBlock block;
    // The first entry gets 2731, the second 5462 and so on. As the step is odd, the values also
    // differ in their low 16 bits, so two exchanged words would be noticed.
    uint32_t value = 1;
    for (const ParamWord& entry : paramTable)
        setParamValue(block, entry, value++ * 2731);
    // Reading rejects numbers above 2147483647, so this value returns only if it is written as the
    // signed -1294967296.
    block.umSlope = 3000000000u; // above the signed range
    block.umOffset = 0xFFFFFFFFu;
    // The quotes inside the second address check that the writer and the reader agree on quoting.
    AppSettings settings{7, 4, {"192.168.1.2", "host \"q\""}, 1, -20, 30, 2};
    const QByteArray text = iniToText(*settingsToIni(settings, block));
    // Panel position and hardware type are checked in the text, as the comparisons of the read
    // result below cover only port, baud rate and addresses.
    QVERIFY(text.contains("Panel pos. x = -20\r\nPanel pos. y = 30\r\n"));
    QVERIFY(text.contains("Hardware-Type = 2\r\n"));
    // Starts from the defaults and not from a copy, so a match can only come from the text.
    ParameterBlock back = defaultParameters();
    const SettingsRead read = settingsFromIni(iniFromText(text), back);
    for (const ParamWord& entry : paramTable)
        QCOMPARE(paramValue(back, entry), paramValue(block, entry));
    QCOMPARE(read.comPort, std::optional<int>(7));
    QCOMPARE(read.baudIndex, std::optional<int>(4));
    // Two addresses go in and ten come back: the writer fills the unused slots with empty strings,
    // and each of those is read as an entry.
    QCOMPARE(read.ipHistory.mid(0, 2), settings.ipHistory);
    QCOMPARE(read.ipHistory.mid(2), QStringList(8, QString()));
}

void TestSettings::writeFromPanels_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("hwtype");
    QTest::addColumn<int>("stored");
    QTest::newRow("twelve addresses, class 3") << 12 << 3 << 3;
    QTest::newRow("three addresses, class 4 stored as 0") << 3 << 4 << 0;
    QTest::newRow("none") << 0 << 1 << 1;
}

void TestSettings::writeFromPanels() {
    QFETCH(int, count);
    QFETCH(int, hwtype);
    Panels panels;
    panels.port->setValue(7);
    panels.baud->setCurrentIndex(3);
    panels.ip->addItems(addresses(count));
    panels.main.move(40, 50);
    // The class comes from the sensor's geometry, not from a control. 3 and 1 are stored as they
    // are, 4 as 0.
    sensor().geometry.HWTYPE = uint16_t(hwtype);
    QTemporaryDir dir;
    const QString path = dir.filePath("VA-Zaror.ini");
    ParameterBlock block = defaultParameters();
    // Differs from the default of 500, which shows that the block passed in is what gets written.
    block.para0[Power] = 123;

    WriteAppVarToIniFile(block, path);
    const QStringList kept = addresses(std::min(count, kIpHistorySize));
    // Writing shortens the list in the control too, not just the one in the file.
    QCOMPARE(panels.ipItems(), kept);
    const IniText ini = iniFromText(readAll(path));
    int value = 0;
    QCOMPARE(Ini_GetInt(ini, "CONNECTION", "COM Port", value), 1);
    QCOMPARE(value, 7);
    QCOMPARE(Ini_GetInt(ini, "CONNECTION", "BAUDRATE", value), 1);
    QCOMPARE(value, 3);
    // Every slot must have its key, used or not. Past the end of the list value() returns an empty
    // string, which is what an unused slot has to hold.
    for (int slot = 0; slot < kIpHistorySize; ++slot) {
        QByteArray address;
        QCOMPARE(Ini_GetStringIntoBuffer(ini, "CONNECTION",
                                         "IP History " + QByteArray::number(slot), address, 99),
                 1);
        QCOMPARE(QString::fromUtf8(address), kept.value(slot));
    }
    QCOMPARE(Ini_GetInt(ini, "APPLICATION", "Panel pos. x", value), 1);
    // Compared with the position the widget reports, so the check does not depend on the move
    // being carried out exactly.
    QCOMPARE(value, panels.main.pos().x());
    QCOMPARE(Ini_GetInt(ini, "HARDWAREINFO", "Hardware-Type", value), 1);
    QTEST(value, "stored");
    QCOMPARE(Ini_GetInt(ini, "PARA0", "Power", value), 1);
    QCOMPARE(value, 123);
}

// Reading fills the connection panel and refreshes every panel from the
// parameter block, in its limits: the baud-rate ring then shows the sensor's
// RS-232-Baudrate, while rs232baudrate keeps the file's index.
void TestSettings::readIntoPanels() {
    // Loads the real panels instead of the small Panels set, because the refresh after reading
    // reaches controls on other panels, such as the power slider checked below.
    QVERIFY(LoadPanels());
    auto* ip = forms().connection.EDITIpAdress;
    // An address already in the list stays in front; those from the file are appended after it.
    ip->addItem("10.1.1.1");
    QTemporaryDir dir;
    const QString path = dir.filePath("VA-Zaror.ini");
    writeAll(path, "[CONNECTION]\r\nCOM Port = 5\r\nBAUDRATE = 2\r\nIP History 0 = \"a\"\r\n"
                   "IP History 1 = \"b\"\r\n[PARA0]\r\nPower = 99\r\n"
                   "[PARA1]\r\nRS-232-Baudrate = 3\r\nFilter-Type = 100\r\n");
    sensor().parameter = defaultParameters();
    ReadAppVarFromIniFile(sensor().parameter, path);
    QCOMPARE(forms().connection.NUMrs232comport->value(), 5);
    QCOMPARE(sensor().connection.rs232port, 5);
    QCOMPARE(forms().connection.DROPBaudRate->currentIndex(), 3);
    QCOMPARE(sensor().connection.rs232baudrate, 2);
    QStringList items;
    for (int i = 0; i < ip->count(); ++i)
        items.append(ip->itemText(i));
    QCOMPARE(items, (QStringList{"10.1.1.1", "a", "b"}));
    QCOMPARE(sensor().parameter.para0[Power], 99);
    QCOMPARE(forms().para2.SLIDEpower->value(), 99);
    // The file's 100 is above the control's range. The limited value 2 goes back into the block as
    // well, so block and panel agree.
    QCOMPARE(sensor().parameter.para1[FilterType], 2);
    QCOMPARE(forms().para2.DROP_FilterType->currentIndex(), 2);
    DiscardPanels();
}

// A settings file that is missing, or is no file to read (a FIFO would hold
// the start-up in open() for good), leaves the defaults in force.
void TestSettings::noFileToRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("too long") << "long";
}

void TestSettings::noFileToRead() {
    QFETCH(QString, kind);
    Panels panels;
    panels.port->setValue(9);
    panels.baud->setCurrentIndex(4);
    // The values set here differ from the ones a fallback would bring, so the checks below can
    // tell an untouched value from a replaced one.
    sensor().connection.rs232port = 3;
    QTemporaryDir dir;
    const QString path = dir.filePath("VA-Zaror.ini");
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The padding alone reaches the size limit, so the text in front takes the file over it. That
    // text is valid, yet neither its port 5 nor its power 7 may be taken.
    if (kind == "long")
        writeAll(path, "[CONNECTION]\r\nCOM Port = 5\r\n[PARA0]\r\nPower = 7\r\n" +
                           QByteArray(kIniFileMaxBytes, ' '));
    ParameterBlock block = defaultParameters();
    block.para0[Power] = 1;
    ReadAppVarFromIniFile(block, path);
    // The port control is set to 1, while the baud-rate control and the port number in sensor()
    // keep what they had.
    QCOMPARE(panels.port->value(), 1);
    QCOMPARE(panels.baud->currentIndex(), 4);
    QCOMPARE(sensor().connection.rs232port, 3);
    // With no address from a file, the empty list receives this single entry.
    QCOMPARE(panels.ipItems(), QStringList{"192.168.0.100"});
    // The block keeps the caller's 1; it is not put back to the default of 500.
    QCOMPARE(block.para0[Power], 1);
}

void TestSettings::unwritableFileKeepsOld() {
    Panels panels;
    QTemporaryDir dir;
    const QString old = dir.filePath("VA-Zaror.ini");
    writeAll(old, kDefaultsFile);
    // Two ways to fail: here a regular file stands where a directory is needed, on the next line
    // the directory does not exist.
    WriteAppVarToIniFile(defaultParameters(), old + "/x.ini");
    WriteAppVarToIniFile(defaultParameters(), dir.filePath("none/VA-Zaror.ini"));
    QCOMPARE(readAll(old), kDefaultsFile);
    // The old file must be the only one left, so a failed write may not leave a temporary file
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"VA-Zaror.ini"});
}

// A dangling link named as the first temporary file: the settings go through
// the next name, and the link's target is never created.
void TestSettings::blockedTempNameIsPassedOver() {
    Panels panels;
    // Port and baud rate are set to the values in kDefaultsFile, so the written file can be
    // compared with it whole. The hardware type of 0 comes from the reset in init().
    panels.port->setValue(1);
    panels.baud->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    // The target does not exist, so opening the link for writing in the ordinary way would create
    // it.
    QVERIFY(QFile::link(victim, dir.filePath("ini$$0.TMP")));
    WriteAppVarToIniFile(defaultParameters(), dir.filePath("VA-Zaror.ini"));
    QCOMPARE(readAll(dir.filePath("VA-Zaror.ini")), kDefaultsFile);
    QVERIFY(!QFileInfo::exists(victim));
    // The link itself must also survive: the name is skipped, not deleted and used again.
    QVERIFY(QFileInfo(dir.filePath("ini$$0.TMP")).isSymLink());
}

// Creates the application object before any test runs, which the widgets need.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
