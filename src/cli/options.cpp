// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "exitcode.h"

#include "core/protocol.h"
#include "link/session.h"
#include "platform/serial.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {
// Turns the argument list into either a filled CliOptions or a text with an exit code.
// parseCommandLine lets QCommandLineParser split the arguments and answers help and version
// itself; optionsOf then checks the command, its positional arguments and its option names against
// commandOptions before it reads the values. The readers throw a Failure at the first fault, and
// parseCommandLine turns it into a usageError result. The format is settled before the command's
// own options, because record's check of --out depends on it.
const QString kUsage = QStringLiteral(
    "Usage: orvan-va-cli COMMAND [OPTIONS]\n"
    "\n"
    "Talks to an ORVAN-QM sensor on a serial line, as the console does.\n"
    "\n"
    "Commands:\n"
    "  identify                         start the link and print the sensor's identity\n"
    "  ports                            list the serial ports and their numbers\n"
    "  get --target ram|eeprom --out FILE.ini\n"
    "                                   read both parameter sets into a parameter file\n"
    "  set --target ram|eeprom --in FILE.ini\n"
    "                                   write a parameter file and read it back\n"
    "  monitor [--rate N] [--count N] [--video]\n"
    "                                   print the measurements (RUN) or profiles (VIDEO)\n"
    "  record --samples N --increment S [--mode 0..3] [--out FILE|-]\n"
    "                                   record like the console's data recorder\n"
    "  baud --to RATE                   change the sensor's baud rate\n"
    "  reset                            reset the analog output's maximum and minimum\n"
    "  teach                            teach the set-point\n"
    "  save-threshold --percent P --target ram|eeprom\n"
    "                                   save the automatic video threshold\n"
    "  flash --table XF-LINEAR.DAT      write a linearisation table into the X-FLASH\n"
    "  publish --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--prefix P] [--id GAUGE]\n"
    "          [--qos 0|1] [--queue DIR] [--username U --password-file F]\n"
    "          [--cafile F] [--cert F --key F]\n"
    "                                   publish RUN's measurements to an MQTT broker\n"
    "                                   until SIGTERM or SIGINT\n"
    "  stats FILE [--lower UM --upper UM] [--subgroup N]\n"
    "                                   capability of a record file (no sensor needed)\n"
    "\n"
    "The sensor:\n"
    "  --port N          port number, as the console numbers the ports (default 1)\n"
    "  --device PATH     the serial device instead of a port number\n"
    "  --baud RATE       the sensor's baud rate: 9600, 19200, 38400, 57600, 115200\n"
    "                    (default 19200)\n"
    "Output:\n"
    "  --format F        text, csv or jsonl (record: dat, csv or jsonl)\n"
    "  --force           replace an existing output file\n"
    "  -h, --help        this text\n"
    "  -v, --version     the program's version\n"
    "\n"
    "Exit codes: 0 done; 2 bad usage; 3 no such port or not a serial device;\n"
    "4 no permission; 5 no answer; 6 another sensor series; 7 firmware too old;\n"
    "8 the sensor did not take a write; 9 a file error; 10 the line was busy.\n");

// The options each command takes besides the sensor's and --format.
const QHash<QString, QSet<QString>>& commandOptions() {
    // The keys double as the list of known commands, so a command without options of its own still
    // needs its row. A new option needs its name both here and in allOptions: the parser refuses a
    // name it was not given, and optionsOf refuses one missing from the command's row.
    static const QHash<QString, QSet<QString>> table{
        {QStringLiteral("identify"), {}},
        {QStringLiteral("ports"), {}},
        {QStringLiteral("get"),
         {QStringLiteral("target"), QStringLiteral("out"), QStringLiteral("force")}},
        {QStringLiteral("set"), {QStringLiteral("target"), QStringLiteral("in")}},
        {QStringLiteral("monitor"),
         {QStringLiteral("rate"), QStringLiteral("count"), QStringLiteral("video")}},
        {QStringLiteral("record"),
         {QStringLiteral("samples"), QStringLiteral("increment"), QStringLiteral("mode"),
          QStringLiteral("out"), QStringLiteral("force")}},
        {QStringLiteral("baud"), {QStringLiteral("to")}},
        {QStringLiteral("reset"), {}},
        {QStringLiteral("teach"), {}},
        {QStringLiteral("save-threshold"), {QStringLiteral("percent"), QStringLiteral("target")}},
        {QStringLiteral("flash"), {QStringLiteral("table")}},
        {QStringLiteral("publish"),
         {QStringLiteral("broker"), QStringLiteral("prefix"), QStringLiteral("id"),
          QStringLiteral("qos"), QStringLiteral("queue"), QStringLiteral("username"),
          QStringLiteral("password-file"), QStringLiteral("cafile"), QStringLiteral("cert"),
          QStringLiteral("key")}},
        {QStringLiteral("stats"),
         {QStringLiteral("lower"), QStringLiteral("upper"), QStringLiteral("subgroup")}},
    };
    return table;
}

// What every command takes.
const QSet<QString> kCommon{QStringLiteral("port"), QStringLiteral("device"),
                            QStringLiteral("baud"), QStringLiteral("format"),
                            QStringLiteral("help"), QStringLiteral("version")};

// One parser serves all commands, so it accepts any command's options; whether an option fits the
// command given is decided later, in optionsOf.
QList<QCommandLineOption> allOptions() {
    const auto valued = [](const QString& name) {
        // The value name is what makes Qt expect a value after the option; without one, as for
        // force and video below, the option is a plain flag.
        return QCommandLineOption(name, QString(), QStringLiteral("value"));
    };
    QList<QCommandLineOption> options{
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}),
        QCommandLineOption(QStringLiteral("force")),
        QCommandLineOption(QStringLiteral("video")),
    };
    for (const char* name :
         {"port",  "device", "baud",     "format",        "target", "out",    "in",
          "rate",  "count",  "samples",  "increment",     "mode",   "to",     "percent",
          "table", "lower",  "upper",    "subgroup",      "broker", "prefix", "id",
          "qos",   "queue",  "username", "password-file", "cafile", "cert",   "key"})
        options << valued(QLatin1String(name));
    return options;
}

// Thrown by the helpers below and caught in parseCommandLine. The message goes without the
// program's name, which usageError puts in front for the plain text.
struct Failure {
    QString message;
};

// Reads --format raw instead of through formatOf, since the fault may lie in the format itself or
// come before it was checked. The message goes out twice: in text with the program's name and the
// hint, and bare in error for the JSON line.
ParsedCommandLine usageError(const QCommandLineParser& p, const QString& message) {
    const bool jsonl = p.value(QStringLiteral("format")) == QLatin1String("jsonl");
    return {std::nullopt, ExitUsage,
            QStringLiteral("orvan-va-cli: %1\nTry 'orvan-va-cli --help'.\n").arg(message), message,
            jsonl ? Format::Jsonl : Format::Text};
}

// Both bounds are allowed values. Text that is no whole number, such as 1.5 or nothing at all,
// fails the conversion and gets the same message as a value out of range. Callers that narrow the
// result to int rely on the bounds they pass.
int64_t integerIn(const QCommandLineParser& p, const char* name, int64_t low, int64_t high) {
    bool ok = false;
    const qlonglong value = p.value(QLatin1String(name)).toLongLong(&ok);
    if (!ok || value < low || value > high)
        throw Failure{QStringLiteral("--%1 must be a whole number from %2 to %3")
                          .arg(QLatin1String(name))
                          .arg(low)
                          .arg(high)};
    return value;
}

double numberIn(const QCommandLineParser& p, const char* name, double low, double high) {
    bool ok = false;
    const double value = p.value(QLatin1String(name)).toDouble(&ok);
    // Written as "not inside" rather than "below or above": a NaN compares false with both bounds,
    // so this form refuses it where the other would let it through.
    if (!ok || !(value >= low && value <= high))
        throw Failure{QStringLiteral("--%1 must be a number from %2 to %3")
                          .arg(QLatin1String(name))
                          .arg(low)
                          .arg(high)};
    return value;
}

// Names the first missing option in the order of the list. It tests only that the option was
// given, not that its value is usable.
void require(const QCommandLineParser& p, const QString& command,
             std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!p.isSet(QLatin1String(name)))
            throw Failure{QStringLiteral("%1 needs --%2").arg(command, QLatin1String(name))};
}

// Upper and lower case are alike here, so EEPROM and eeprom both pass, unlike the names of
// formats, which must match exactly.
uint16_t targetOf(const QCommandLineParser& p) {
    const QString target = p.value(QStringLiteral("target")).toLower();
    if (target == QLatin1String("ram")) return RAM;
    if (target == QLatin1String("eeprom")) return EEPROM;
    throw Failure{QStringLiteral("--target must be ram or eeprom")};
}

long baudOf(const QCommandLineParser& p, const char* name) {
    const long baud = long(integerIn(p, name, 0, 1000000));
    // The range above only bounds the number; the sensor's own list decides here. For example,
    // 14400 passes the range and is refused here with the list of rates, while abc already fails
    // above with the range message.
    if (baudIndexOf(baud) < 0)
        throw Failure{QStringLiteral("--%1 must be 9600, 19200, 38400, 57600 or 115200")
                          .arg(QLatin1String(name))};
    return baud;
}

// Every command writes jsonl; csv is left to record and monitor. The remaining format is dat for
// record and text for the others, which is also the default, so record refuses text and get
// refuses dat.
Format formatOf(const QCommandLineParser& p, const QString& command) {
    const bool recording = command == QLatin1String("record");
    if (!p.isSet(QStringLiteral("format"))) return recording ? Format::Dat : Format::Text;
    const QString name = p.value(QStringLiteral("format"));
    if (name == QLatin1String("csv") && (recording || command == QLatin1String("monitor")))
        return Format::Csv;
    if (name == QLatin1String("jsonl")) return Format::Jsonl;
    if (name == QLatin1String(recording ? "dat" : "text"))
        return recording ? Format::Dat : Format::Text;
    throw Failure{QStringLiteral("%1 does not write the format '%2'").arg(command, name)};
}

void takeSensor(const QCommandLineParser& p, CliOptions& o) {
    if (p.isSet(QStringLiteral("port")) && p.isSet(QStringLiteral("device")))
        throw Failure{QStringLiteral("give --port or --device, not both")};
    // Without --port the default of CliOptions stays, and the same holds for --baud below.
    if (p.isSet(QStringLiteral("port"))) o.port = int(integerIn(p, "port", 1, kMaxComPort));
    // A name in the working folder (a com<n> entry, a link) is taken as a
    // path; a bare name such as ttyUSB0 is left for the port to find in /dev.
    o.device = p.value(QStringLiteral("device"));
    // An existing entry in the working folder therefore wins over a device of the same name in
    // /dev. The absolute path no longer depends on the working folder.
    if (QFileInfo(o.device).isRelative() && QFileInfo::exists(o.device))
        o.device = QFileInfo(o.device).absoluteFilePath();
    if (p.isSet(QStringLiteral("baud"))) o.baud = baudOf(p, "baud");
}

// stats FILE [--lower UM --upper UM] [--subgroup N]
void takeStatisticsOptions(const QCommandLineParser& p, CliOptions& o) {
    // optionsOf has already refused a third positional argument, so what fails here is a missing
    // file. The command itself counts as the first, which puts the file at index 1.
    if (p.positionalArguments().size() != 2)
        throw Failure{QStringLiteral("stats needs one record file")};
    o.file = p.positionalArguments().at(1);
    if (p.isSet(QStringLiteral("subgroup"))) o.subgroup = int(integerIn(p, "subgroup", 1, 10));
    // The two differ exactly when one limit was given without the other.
    if (p.isSet(QStringLiteral("lower")) != p.isSet(QStringLiteral("upper")))
        throw Failure{QStringLiteral("give --lower and --upper together")};
    // Both limits are given or neither is by now, so testing one is enough. Without them band
    // stays empty.
    if (!p.isSet(QStringLiteral("lower"))) return;
    o.band = ToleranceBand{numberIn(p, "lower", -1e9, 1e9), numberIn(p, "upper", -1e9, 1e9)};
}

// publish: the broker, the topics and the credentials; the password only
// from a file.
void takePublishOptions(const QCommandLineParser& p, CliOptions& o) {
    require(p, o.command, {"broker"});
    MqttSettings& m = o.mqtt;
    m.enabled = true;
    m.broker = p.value(QStringLiteral("broker"));
    if (!parseBrokerUrl(m.broker))
        throw Failure{QStringLiteral("--broker must be mqtt://HOST:PORT or mqtts://HOST:PORT")};
    // Overwrites a setting only when its option was given, so that the defaults in MqttSettings
    // survive.
    const auto take = [&p](const char* name, QString& into) {
        if (p.isSet(QLatin1String(name))) into = p.value(QLatin1String(name));
    };
    take("prefix", m.prefix);
    take("id", m.gaugeId);
    take("queue", m.queueDir);
    take("username", m.username);
    take("password-file", m.passwordFile);
    take("cafile", m.caFile);
    take("cert", m.certFile);
    take("key", m.keyFile);
    if (p.isSet(QStringLiteral("qos"))) m.qos = int(integerIn(p, "qos", 0, 1));
    // Runs after the options are taken, so it checks the prefix and id that will be used, whether
    // given or default. The part that failed decides which option the message names.
    if (const TopicCheck topics = checkTopics(m.prefix, m.gaugeId); !topics.ok())
        throw Failure{QStringLiteral("%1 %2").arg(
            QLatin1String(topics.part == TopicPart::Prefix ? "--prefix" : "--id"), topics.reason)};
    if (!m.passwordFile.isEmpty() && m.username.isEmpty())
        throw Failure{QStringLiteral("--password-file needs --username")};
    // Compares the values rather than whether the options were given: a certificate and a key must
    // both be filled or both be empty.
    if (m.certFile.isEmpty() != m.keyFile.isEmpty())
        throw Failure{QStringLiteral("give --cert and --key together")};
}

void takeCommandOptions(const QCommandLineParser& p, CliOptions& o) {
    const QString& c = o.command;
    // Read for every command, but commandOptions lists force only for get and record; with the
    // others the line has already been refused.
    o.force = p.isSet(QStringLiteral("force"));
    if (c == QLatin1String("get") || c == QLatin1String("set")) {
        require(p, c, {"target", c == QLatin1String("get") ? "out" : "in"});
        o.target = targetOf(p);
        o.file = p.value(QLatin1String(c == QLatin1String("get") ? "out" : "in"));
    } else if (c == QLatin1String("monitor")) {
        // The lowest rate is above 0, so the 0 that means every sample comes only from leaving the
        // option out. Likewise --count takes no negative number, and -1, until stopped, is the
        // default alone.
        if (p.isSet(QStringLiteral("rate"))) o.rate = numberIn(p, "rate", 0.001, 100000);
        if (p.isSet(QStringLiteral("count"))) o.count = integerIn(p, "count", 0, INT64_MAX);
        o.video = p.isSet(QStringLiteral("video"));
    } else if (c == QLatin1String("record")) {
        require(p, c, {"samples", "increment"});
        o.samples = int(integerIn(p, "samples", 0, 65535));
        o.increment = numberIn(p, "increment", 0.0, 99999.99);
        if (p.isSet(QStringLiteral("mode"))) o.mode = int(integerIn(p, "mode", 0, 3));
        o.file =
            p.isSet(QStringLiteral("out")) ? p.value(QStringLiteral("out")) : QStringLiteral("-");
        // Needs o.format already set by optionsOf. A dat recording may go to a file or to standard
        // output; the other formats pass only with the default or an explicit dash.
        if (o.format != Format::Dat && o.file != QLatin1String("-"))
            throw Failure{QStringLiteral("csv and jsonl go to standard output (--out -)")};
    } else if (c == QLatin1String("baud")) {
        require(p, c, {"to"});
        o.newBaud = baudOf(p, "to");
    } else if (c == QLatin1String("save-threshold")) {
        require(p, c, {"percent", "target"});
        o.percent = int(integerIn(p, "percent", 10, 950));
        o.target = targetOf(p);
    } else if (c == QLatin1String("flash")) {
        require(p, c, {"table"});
        o.file = p.value(QStringLiteral("table"));
    } else if (c == QLatin1String("stats")) {
        takeStatisticsOptions(p, o);
    } else if (c == QLatin1String("publish")) {
        takePublishOptions(p, o);
    }
}

CliOptions optionsOf(const QCommandLineParser& p) {
    CliOptions o;
    // value(0) gives an empty string when there are no positional arguments, which the check below
    // reports as no command given.
    o.command = p.positionalArguments().value(0);
    if (!commandOptions().contains(o.command))
        throw Failure{o.command.isEmpty() ? QStringLiteral("no command given")
                                          : QStringLiteral("no such command: %1").arg(o.command)};
    // The command counts too. With "stats a b" there are three arguments against two allowed, and
    // the message names the one at index 2, b.
    const qsizetype positional = o.command == QLatin1String("stats") ? 2 : 1;
    if (p.positionalArguments().size() > positional)
        throw Failure{
            QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().at(positional))};
    // The check above guarantees a row. A const QHash returns the set by value here, and the
    // reference keeps that copy alive to the end of the function.
    const QSet<QString>& own = commandOptions()[o.command];
    for (const QString& name : p.optionNames()) {
        const QString& longName = name == QLatin1String("h")   ? QStringLiteral("help")
                                  : name == QLatin1String("v") ? QStringLiteral("version")
                                                               : name;
        // Refuses an option of another command instead of ignoring it: "teach --count 3" ends with
        // "teach takes no --count".
        if (!kCommon.contains(longName) && !own.contains(longName))
            throw Failure{QStringLiteral("%1 takes no --%2").arg(o.command, longName)};
    }
    o.format = formatOf(p, o.command);
    takeSensor(p, o);
    takeCommandOptions(p, o);
    return o;
}
} // namespace

int baudIndexOf(long baud) {
    // connectSensor passes this index, not the rate, to InitRS232, so the order comes from
    // baudRateOfIndex alone.
    for (int index = 0; index < kBaudRates; ++index)
        if (baudRateOfIndex(index) == baud) return index;
    return -1;
}

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Makes "-port 3" mean the same as "--port 3"; by default Qt would read the letters after a
    // single dash as separate short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(allOptions());
    // parse() only reports a fault, where process() would print it and end the program itself,
    // past the JSON form of the error.
    if (!parser.parse(arguments)) return usageError(parser, parser.errorText());
    // Answered before the command is checked, so help and version work without one, and with exit
    // code 0. An option unknown to the parser still fails first.
    if (parser.isSet(QStringLiteral("help"))) return {std::nullopt, ExitOk, kUsage};
    if (parser.isSet(QStringLiteral("version")))
        return {std::nullopt, ExitOk,
                QStringLiteral("orvan-va-cli %1\n").arg(QLatin1String(VA_VERSION))};
    try {
        return {optionsOf(parser), ExitOk, {}};
    } catch (const Failure& failure) {
        return usageError(parser, failure.message);
    }
}
