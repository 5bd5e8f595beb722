// Command-line parsing with QCommandLineParser.
#include "host/commandLine.h"

#include <QCommandLineParser>

namespace tevro {

CliMatches parseCommandLine(const CliSettings& settings, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(settings.description));
    for (const auto& arg : settings.args) {
        parser.addPositionalArgument(QString::fromStdString(arg.name),
                                     QString::fromStdString(arg.description));
    }
    CliMatches matches;
    // The parser takes the program's own path first.
    if (!parser.parse(QStringList{QStringLiteral("tevro4")} + arguments)) {
        matches.error = parser.errorText().toStdString();
        return matches;
    }
    const QStringList positional = parser.positionalArguments();
    for (const auto& arg : settings.args) {
        const int at = arg.index - 1;
        if (at < 0 || at >= positional.size())
            continue;
        // The path is handed on exactly as it was given: no resolving, no trimming.
        matches.args[arg.name] =
            Json{{"value", positional.at(at).toStdString()}, {"occurrences", 1}};
    }
    return matches;
}

}  // namespace tevro
