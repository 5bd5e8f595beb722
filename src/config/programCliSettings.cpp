// Apart from the rest of the configuration so that the command-line fuzz
// target reads the program's own definitions without its build settings.
#include "config/AppConfig.h"

namespace tevro {

CliSettings programCliSettings() {
    CliSettings cli;
    cli.description = "Tevrona V4 - DIY 設計支援ソフト";
    cli.args.push_back(CliArg{"file", 1, true, "起動時に開く .tevro / .tevro4 ファイルのパス"});
    return cli;
}

}  // namespace tevro
