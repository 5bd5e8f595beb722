// Without a GUI application there is no clipboard: both calls then fail.
#include "app/panels/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tevro {

std::optional<std::string> QtClipboard::readText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return std::nullopt;
    }
    return clipboard->text().toStdString();
}

bool QtClipboard::writeText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(QString::fromStdString(text));
    return true;
}

}  // namespace tevro
