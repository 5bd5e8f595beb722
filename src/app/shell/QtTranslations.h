// Qt's own texts (file dialogs, standard buttons, context menus of fields) in
// the interface language, from the translations installed with Qt.
#pragma once

#include <QTranslator>

#include <memory>
#include <string>

#include "core/base/Subscription.h"

namespace tevro {

class QtTranslations {
  public:
    // Installs the translation of the current interface language and follows
    // its changes until destroyed.
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // The language whose translation is installed; empty for Qt's own English.
    const std::string& installedLanguage() const { return _installed; }

  private:
    void follow(const std::string& language);

    std::unique_ptr<QTranslator> _translator;
    std::string _installed;
    Subscription _languageChanged;
};

}  // namespace tevro
