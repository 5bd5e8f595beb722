// Arbitrary arguments (NUL-separated) as the program's command line, read with
// its own definitions: it never fails without a message; a design path is one
// of the arguments exactly as given, and when no argument looks like an option
// it is the first one.
#include "require.h"

#include "host/commandLine.h"

#include <string>

using tevro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    QStringList arguments;
    std::vector<std::string> given;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t at = 0; at <= size; ++at) {
        if (at < size && data[at] != 0)
            continue;
        if (at > start || at < size) {
            const QString argument = QString::fromUtf8(text + start, qsizetype(at - start));
            arguments << argument;
            given.push_back(argument.toStdString());
        }
        start = at + 1;
    }

    const tevro::CliMatches matches = tevro::parseCommandLine(tevro::programCliSettings(), arguments);
    if (!matches.error.empty()) {
        require(matches.args.empty());
        return 0;
    }
    bool optionLike = false;
    for (const std::string& argument : given)
        optionLike = optionLike || (!argument.empty() && argument[0] == '-');

    const auto file = matches.args.find("file");
    if (file == matches.args.end()) {
        require(optionLike || given.empty());
        return 0;
    }
    require((*file)["occurrences"] == 1);
    const std::string value = (*file)["value"].get<std::string>();
    bool isGiven = false;
    for (const std::string& argument : given)
        isGiven = isGiven || argument == value;
    require(isGiven);
    if (!optionLike)
        require(value == given.front());
    return 0;
}
