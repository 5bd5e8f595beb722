// Qt's own dialogs and buttons speak the interface language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "app/shell/QtTranslations.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

QString cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// The Japanese interface showed Qt's file dialogs and standard buttons in English.
TEST(QtTranslations, QtsOwnButtonsFollowTheInterfaceLanguage) {
    I18n::getInstance().setLanguage("ja");
    {
        QtTranslations texts;
        EXPECT_EQ(texts.installedLanguage(), "ja");
        EXPECT_EQ(cancelText(), QStringLiteral("キャンセル"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開く"));

        I18n::getInstance().setLanguage("en");
        EXPECT_EQ(texts.installedLanguage(), "");
        EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

        I18n::getInstance().setLanguage("ja");
        EXPECT_EQ(cancelText(), QStringLiteral("キャンセル"));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel")) << "gone with its owner";
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro
