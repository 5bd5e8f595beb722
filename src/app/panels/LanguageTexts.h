// The texts a widget sets once, when it is made, that must follow the
// interface language: each setter runs now and again after every switch.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/base/Subscription.h"

class QLabel;
class QWidget;

namespace tevro {

class LanguageTexts {
  public:
    LanguageTexts();
    LanguageTexts(const LanguageTexts&) = delete;
    LanguageTexts& operator=(const LanguageTexts&) = delete;

    // Runs `apply` now and after each switch, after the setters added before it.
    void add(std::function<void()> apply);
    // The label shows the text of `key`.
    QLabel* text(QLabel* label, std::string key);
    // The widget's tooltip (its hover help, when it has one) is the text of `key`.
    void tooltip(QWidget* widget, std::string key);
    void accessibleName(QWidget* widget, std::string key);

  private:
    std::vector<std::function<void()>> _setters;
    Subscription _languageChanged;
};

// The hover help of a trigger widget, or its plain tooltip when it has none.
void setHelpText(QWidget* trigger, const QString& text);

}  // namespace tevro
