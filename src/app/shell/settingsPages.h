// The pages of the settings dialog, one builder per tab, and the small pieces
// they are made of (a labelled row, a section, an on/off choice).
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/shell/SettingsDialog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"

class QVBoxLayout;

namespace tevro {

class ChoiceGroup;
class OptionRow;

struct SettingsPageServices {
    SettingsDialogServices& services;
    // Run after any store change: each puts a store value into a control.
    std::vector<std::function<void()>>& syncers;
    // Covers the whole window (the add-preset panel goes over it).
    QWidget* overlayParent;
    std::function<void()> openFontPicker;
};

QWidget* buildThemePage(SettingsPageServices& context);
QWidget* buildDisplayPage(SettingsPageServices& context);
QWidget* buildGridPage(SettingsPageServices& context);
QWidget* buildEditPage(SettingsPageServices& context);
QWidget* buildSavePage(SettingsPageServices& context);
QWidget* buildCutListPage(SettingsPageServices& context);
QWidget* buildLanguagePage(SettingsPageServices& context);

// The pieces.
QString settingsText(std::string_view key, const TextValues& values = {});
// A page: a column of rows 16 px apart.
QWidget* settingsPage(QVBoxLayout*& column);
// Label, description and the control right-aligned in a 320 px column (the full width when asked).
OptionRow* settingsRow(const QString& label, const QString& description, QWidget* control,
                       bool fullWidth = false);
// A titled block with a top border whose rows are indented.
QWidget* settingsSection(const QString& title, QVBoxLayout*& rows);
// An on/off row bound to a boolean of the settings; `key` below "settings." names
// its label, description ("Desc") and accessible name ("Aria").
OptionRow* onOffRow(SettingsPageServices& context, const char* key, const char* objectName,
                    bool SettingsState::*field, void (SettingsStore::*setter)(bool));
// Half opacity and no pointer input while `off`.
void setInert(QWidget* widget, bool off);

}  // namespace tevro
