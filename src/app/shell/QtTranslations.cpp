// Qt ships its texts in English; the installed "qtbase" catalogue holds the others.
#include "app/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

// Keeps one Qt translator in step with the interface language. The constructor loads the current
// language's texts through follow(), then subscribes so that a later change runs follow() again.
// The destructor takes the translator out of the application before the object goes.
QtTranslations::QtTranslations() {
    follow(I18n::getInstance().currentLanguage());
    _languageChanged = I18n::getInstance().subscribeLanguageChanged(
        [this](const std::string& language) { follow(language); });
}

QtTranslations::~QtTranslations() {
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
    }
}

void QtTranslations::follow(const std::string& language) {
    // The old translator goes first, so English, or a language whose catalogue fails to load,
    // leaves Qt with its built-in texts and _installed empty.
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
        _translator.reset();
        _installed.clear();
    }
    if (language == "en") {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QString::fromStdString(language)), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        consoleWarn("[App] Qt translation not found for " + language + " in " +
                    folder.toStdString());
        return;
    }
    // Qt keeps only the pointer, so _translator must hold the object until it is removed.
    QCoreApplication::installTranslator(translator.get());
    _translator = std::move(translator);
    _installed = language;
}

}  // namespace tevro
