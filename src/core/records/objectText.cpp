// The default names of new objects in Japanese and English, read from the
// interface texts so that there is one place for them.
#include "core/records/objectText.h"

#include "core/base/i18n/I18n.h"
#include "core/records/ModelEnvironment.h"

namespace tevro {

std::string objectText(std::string_view key, std::string_view language) {
    return I18n::getInstance().tIn(language == "en" ? "en" : "ja", key);
}

std::string objectText(std::string_view key) {
    return objectText(key, textLanguage());
}

}  // namespace tevro
