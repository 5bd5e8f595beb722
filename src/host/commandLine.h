// The program's arguments read against its command-line definitions.
#pragma once

#include <QStringList>

#include "config/AppConfig.h"
#include "host/CommandTypes.h"

namespace tevro {

struct CliMatches {
    Json args = Json::object();  // name -> {value, occurrences}
    std::string error;           // set when the command line did not parse
};

// The arguments after the program path, as QCoreApplication::arguments() gives them.
CliMatches parseCommandLine(const CliSettings& settings, const QStringList& arguments);

}  // namespace tevro
