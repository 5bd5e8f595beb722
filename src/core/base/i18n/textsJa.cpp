// The Japanese interface texts (also the fallback for a key missing in English).
#include "core/base/i18n/textTables.h"

namespace tevro {

const std::string_view TEXTS_JA_JSON = R"texts({"common":{"ok":"OK"}})texts";

}  // namespace tevro
