// Interface texts as Qt strings, for widgets.
#pragma once

#include <QString>

#include "core/base/i18n/I18n.h"

namespace tevro {

inline QString uiText(std::string_view key, const TextValues& values = {}) {
    return QString::fromStdString(t(key, values));
}

}  // namespace tevro
