// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTextStream>

#include <optional>

namespace {

// The one name of the desktop entry, the icon and the AppStream component; at
// run time it lets the desktop match the window to its menu entry and icon.
constexpr auto kDesktopId = "org.orvan.VaZaror";

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    CommandLine() {
        parser.setApplicationDescription(
            QStringLiteral("Operator's console of the ORVAN-QM laser thru-beam gauge. It takes no "
                           "options but these and the Qt toolkit's own (-platform, -style, ...)."));
    }
    bool onlyPrints() const {
        return parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) ||
               parser.isSet(version);
    }
};

QStringList rawArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Help and version only print, so they need no screen: they work from a
// terminal without a display as well.
void choosePlatformToPrint(CommandLine& line, int argc, char* argv[]) {
    line.parser.parse(rawArguments(argc, argv));
    if (line.onlyPrints() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Reads what is left once Qt has taken its own options. Returns the exit code
// when the command line ends the program: 2 for anything the console does not
// know. Help (--help-all also lists Qt's options) and version print and leave
// from here.
std::optional<int> answerCommandLine(CommandLine& line) {
    const QStringList arguments = QCoreApplication::arguments();
    const bool parsed = line.parser.parse(arguments);
    const QStringList extra = line.parser.positionalArguments();
    if (!parsed || !extra.isEmpty()) {
        const QString error = parsed
                                  ? QStringLiteral("Unexpected argument '%1'.").arg(extra.first())
                                  : line.parser.errorText();
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << error << "\nTry '"
                            << QCoreApplication::applicationName() << " --help'." << Qt::endl;
        return 2;
    }
    line.parser.process(arguments);
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("orvan-va-zaror"));
    QApplication::setApplicationVersion(QStringLiteral(VA_VERSION));
    QApplication::setOrganizationName(QStringLiteral("ORVAN"));
    CommandLine line;
    choosePlatformToPrint(line, argc, argv);
    QApplication app(argc, argv);
    if (const std::optional<int> exitCode = answerCommandLine(line)) return *exitCode;
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kDesktopId)));
    return WinMain();
}
