// The setters run in the order they were added, so that a later one may read
// what an earlier one set.
#include "app/panels/LanguageTexts.h"

#include <QLabel>

#include "app/panels/Tooltip.h"
#include "app/panels/uiText.h"

namespace tevro {

LanguageTexts::LanguageTexts()
    : _languageChanged(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
          for (const auto& apply : _setters) {
              apply();
          }
      })) {}

void LanguageTexts::add(std::function<void()> apply) {
    apply();
    _setters.push_back(std::move(apply));
}

QLabel* LanguageTexts::text(QLabel* label, std::string key) {
    add([label, key = std::move(key)] { label->setText(uiText(key)); });
    return label;
}

void LanguageTexts::tooltip(QWidget* widget, std::string key) {
    add([widget, key = std::move(key)] { setHelpText(widget, uiText(key)); });
}

void LanguageTexts::accessibleName(QWidget* widget, std::string key) {
    add([widget, key = std::move(key)] { widget->setAccessibleName(uiText(key)); });
}

void setHelpText(QWidget* trigger, const QString& text) {
    if (auto* help = trigger->findChild<Tooltip*>(QString(), Qt::FindDirectChildrenOnly)) {
        help->setContent(text);
    } else {
        trigger->setToolTip(text);
    }
}

}  // namespace tevro
