// The English interface texts.
#include "core/base/i18n/textTables.h"

namespace tevro {

const std::string_view TEXTS_EN_JSON = R"texts({"common":{"ok":"OK"}})texts";

}  // namespace tevro
