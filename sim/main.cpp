// SPDX-License-Identifier: GPL-3.0-or-later
// orvan-qm-sim: a simulated ORVAN-QM sensor on a pseudo-terminal, for the
// demo and for trying the console without hardware. Prints the slave's path
// (and the com<n> link when bound) and runs until SIGINT or SIGTERM.
#include "sensorsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Turns the command line into a configured SensorSim and runs it in the Qt event loop. The options
// table feeds the parser, and the configure functions look the values up again by the same names.
// Signals are blocked before the simulator is built, and all settings and signal connections are
// made before start and bind. Paths go to stdout only once both have succeeded, so a script can
// take the first line as the sign that the line is up. A signal ends the loop instead of the
// process, which lets main's objects be destroyed in order.
struct Option {
    const char* name;
    const char* help;
    const char* value; // nullptr for a switch
};

// The defaults named in the help texts are only text. The values that apply are the fallbacks
// passed to number() or the initial values of HardwareInfo, so change both together. A name looked
// up below has to be listed here, or QCommandLineParser warns and returns an empty value.
const Option kOptions[] = {
    {"bind", "Create DIR/com<N> as a link to the line.", "DIR"},
    {"port", "Port number N of the link (default 1).", "N"},
    {"line-time", "Emulate the time bytes take on the line.", nullptr},
    {"any-baud", "Answer even when the console's baud rate is not the sensor's.", nullptr},
    {"baud", "The sensor's baud rate at power-on (default 19200).", "RATE"},
    {"reply-delay", "Milliseconds before the sensor starts to answer.", "MS"},
    {"stream", "Recorder frame interval in RS-232-Mode 2 and 3 (default 100, 0 off).", "MS"},
    {"silent", "Fault: never answer.", nullptr},
    {"silent-after", "Fault: answer N requests, then none.", "N"},
    {"garbage", "Fault: answer with bytes that mean nothing.", nullptr},
    {"truncate", "Fault: leave the last N bytes off every reply.", "N"},
    {"extra", "Fault: send N more bytes after every reply.", "N"},
    {"stray", "Fault: send N stray bytes before every reply.", "N"},
    {"echo", "Where the echo carries 0x00AA: type (default), sync or wrong.", "MODE"},
    {"identity", "Identity text (e.g. \"ORVAN-PX ...\" for another series).", "TEXT"},
    {"identity-length", "Length of the identity reply in bytes (default 72).", "N"},
    {"firmware", "Firmware version number (default 310; 309 is too old).", "N"},
    {"type", "Sensor type code (default 1).", "N"},
    {"hwcode", "Hardware code (default 80).", "N"},
    {"pixels", "Virtual pixels of the line (default 4096).", "N"},
    {"adcmax", "Video converter full scale reported (default 1024).", "N"},
    {"hangup-after", "Fault: hang up 0.1 s after the N-th answer.", "N"},
    {"come-back", "After a hang-up, come back on a new line after MS.", "MS"},
    {"log-requests", "Print \"request <command>\" for each request received.", nullptr},
};

// The third argument, the value's name, is what makes the parser expect a value; without it the
// option is a plain switch.
void addOptions(QCommandLineParser& parser) {
    for (const Option& o : kOptions) {
        if (o.value)
            parser.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.help),
                              QString::fromLatin1(o.value)});
        else
            parser.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.help)});
    }
}

// The fallback covers an absent option as well as text that is no decimal int: "--port abc" gives
// 1 just as no --port does. Negative numbers pass through unchanged.
int number(const QCommandLineParser& parser, const char* name, int fallback) {
    const QString text = parser.value(QString::fromLatin1(name));
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

bool isSet(const QCommandLineParser& parser, const char* name) {
    return parser.isSet(QString::fromLatin1(name));
}

// The fresh HardwareInfo supplies the fallbacks, so an option overrides just its own field. The
// model is replaced as a whole, and anything set on the old one before this call is lost. Numbers
// are cut to 16 bits: 65537 becomes 1.
void configureSensor(SensorSim& sim, const QCommandLineParser& parser) {
    qmsim::HardwareInfo hw;
    hw.softversion = uint16_t(number(parser, "firmware", hw.softversion));
    hw.ccdtype = uint16_t(number(parser, "type", hw.ccdtype));
    hw.hwtype = uint16_t(number(parser, "hwcode", hw.hwtype));
    hw.adcmax = uint16_t(number(parser, "adcmax", hw.adcmax));
    // The three pixel fields change together, so "--pixels 2048" sets each to 2048; without the
    // option they keep their own initial values.
    if (isSet(parser, "pixels"))
        hw.ccdvirtpixel = hw.ccdsubpixel = hw.ccdpixE = uint16_t(number(parser, "pixels", 4096));
    // Power-on state (window, set-point, object, stored curves) for this line.
    sim.model() = qmsim::SensorModel(hw);
    if (isSet(parser, "identity"))
        sim.setIdentity(parser.value(QStringLiteral("identity")).toLatin1());
    sim.setIdentityLength(number(parser, "identity-length", qmsim::kIdentitySize));
    // "type", no option and an unknown word all leave the simulator's echo mode as it was.
    const QString echo = parser.value(QStringLiteral("echo"));
    if (echo == QLatin1String("sync")) sim.setEchoMode(qmsim::EchoMode::SyncWord);
    if (echo == QLatin1String("wrong")) sim.setEchoMode(qmsim::EchoMode::Wrong);
}

void configureLine(SensorSim& sim, const QCommandLineParser& parser) {
    sim.setLineTimeEmulation(isSet(parser, "line-time"));
    // The switch is inverted: baud rates must match unless any-baud is given.
    sim.setRequireMatchingBaud(!isSet(parser, "any-baud"));
    sim.setSensorBaudRate(number(parser, "baud", 19200));
    sim.setReplyDelay(number(parser, "reply-delay", 0));
    sim.setRecorderStreamInterval(number(parser, "stream", 100));
    sim.setSilent(isSet(parser, "silent"));
    // Called only when the option is present, so the fallback 0 applies to an unreadable number
    // and not to a missing option.
    if (isSet(parser, "silent-after")) sim.setSilentAfter(number(parser, "silent-after", 0));
    sim.setGarbageReplies(isSet(parser, "garbage"));
    sim.setTruncatedReplies(number(parser, "truncate", 0));
    sim.setExtraBytes(number(parser, "extra", 0));
    sim.setStrayBytes(number(parser, "stray", 0));
}

// A missing or negative hangup-after arms nothing, and come-back has no effect without it. The
// simulator is the context object of each connection and timer, so none of them can run on a
// destroyed simulator.
void armHangUp(SensorSim& sim, const QCommandLineParser& parser) {
    const int after = number(parser, "hangup-after", -1);
    const int comeBackMs = number(parser, "come-back", -1);
    if (after < 0) return;
    QObject::connect(&sim, &SensorSim::replySent, &sim, [&sim, after, comeBackMs] {
        // Equality starts the timer for one count only: with 3, the third answer starts it, and a
        // fourth sent during the 100 ms does not start another.
        if (sim.repliesSent() != after) return;
        // Hang up once the last answer has had time to be read: a vanishing
        // device takes with it whatever the port has not yet delivered.
        QTimer::singleShot(100, &sim, [&sim, comeBackMs] {
            sim.hangUp();
            QTextStream(stdout) << "hung up" << Qt::endl;
            if (comeBackMs >= 0) QTimer::singleShot(comeBackMs, &sim, [&sim] { sim.comeBack(); });
        });
    });
    // Coming back may change the slave's path, so each reported path is printed for whoever has to
    // reopen the line.
    QObject::connect(&sim, &SensorSim::slavePathChanged, &sim,
                     [](const QString& path) { QTextStream(stdout) << path << Qt::endl; });
}

// Lets a script see, from outside, what the console asked for and when.
void logRequests(SensorSim& sim, const QCommandLineParser& parser) {
    if (!isSet(parser, "log-requests")) return;
    QObject::connect(&sim, &SensorSim::requestReceived, &sim, [](const QByteArray& frame) {
        // The command is in bytes 2 and 3, high byte first: 0x01 0x02 gives 258. The casts keep a
        // byte of 0x80 or more from being sign-extended where char is signed.
        const int command = (uint8_t(frame.at(2)) << 8) | uint8_t(frame.at(3));
        QTextStream(stdout) << "request " << command << Qt::endl;
    });
}

// SIGINT and SIGTERM arrive as readable data on a signalfd, so the program
// leaves its event loop normally and the com<n> link is removed.
bool quitOnSignals(QCoreApplication& app) {
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    // Blocking has to come first: an unblocked SIGINT or SIGTERM would end the process by its
    // default action and never reach the descriptor. Threads started later inherit the mask.
    if (sigprocmask(SIG_BLOCK, &quitSignals, nullptr) != 0) return false;
    // Non-blocking mode is what ends the read loop below; otherwise the read after the last
    // pending signal would stall the event loop.
    const int fd = signalfd(-1, &quitSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) return false;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd] {
        signalfd_siginfo info{};
        // Takes every pending signal, for instance a SIGINT and a SIGTERM together, until a read
        // fails for want of data.
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });
    return true;
}

// Help and version print and leave; an unknown option or an argument ends
// the program with exit code 2 (where Qt's own handling would give 1).
bool readCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Simulated ORVAN-QM sensor on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addVersionOption();
    addOptions(parser);
    // parse() only reports errors, whereas process() would print and exit with 1 by itself, so the
    // checks come between the two.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    const QStringList extra = parser.positionalArguments();
    // Stray arguments are checked before help is handled, so "--help foo" ends with the error
    // message.
    if (!parsed || !extra.isEmpty()) {
        QTextStream(stderr) << "orvan-qm-sim: "
                            << (parsed
                                    ? QStringLiteral("Unexpected argument '%1'.").arg(extra.first())
                                    : parser.errorText())
                            << "\nTry 'orvan-qm-sim --help'." << Qt::endl;
        return false;
    }
    // By now the line is known to parse; this second pass is for help and version, which print and
    // exit from inside the call.
    parser.process(QCoreApplication::arguments());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Name and version are set before the command line is read because --version prints them.
    QCoreApplication::setApplicationName(QStringLiteral("orvan-qm-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VA_VERSION));
    QCommandLineParser parser;
    if (!readCommandLine(parser)) return 2;

    QTextStream err(stderr);
    if (!quitOnSignals(app)) {
        err << "orvan-qm-sim: cannot watch for signals" << Qt::endl;
        return 1;
    }
    // Declared after app and so destroyed before it, while the application object still exists.
    SensorSim sim;
    configureSensor(sim, parser);
    configureLine(sim, parser);
    armHangUp(sim, parser);
    logRequests(sim, parser);
    QString error;
    // The order of the conditions matters: bind is tried only when asked for and only after start
    // has succeeded. Whichever fails leaves its message in error.
    if (!sim.start(&error) ||
        (isSet(parser, "bind") &&
         !sim.bind(parser.value(QStringLiteral("bind")), number(parser, "port", 1), &error))) {
        err << "orvan-qm-sim: " << error << Qt::endl;
        return 1;
    }
    QTextStream out(stdout);
    // Qt::endl flushes, so a reader on a pipe gets the path at once and not when the program ends.
    out << sim.slavePath() << Qt::endl;
    if (!sim.linkPath().isEmpty()) out << sim.linkPath() << Qt::endl;
    return app.exec();
}
