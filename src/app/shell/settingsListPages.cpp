// The save, cut-list and language pages of the settings dialog.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/NumberInput.h"
#include "app/panels/OptionRow.h"
#include "app/panels/TruncatedText.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"
#include "app/shell/settingsPages.h"
#include "core/base/prefText.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Builds the save, cut-list and language pages, and the small card that adds a length preset. Each
// builder makes its controls with no value, points their onChange or click handlers at a store
// setter, and appends a function to c.syncers that copies the stored state back into the controls.
// Data thus runs from control to store and from store to control, and a page shows real values
// only once its syncers have run. The handlers and syncers hold references to the stores and raw
// widget pointers, so the stores must outlive the page and the syncers must not run after it is
// destroyed.
QLabel* hintLabel(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setProperty("optionDescription", true);
    label->setWordWrap(true);
    setPlainText(label, text);
    return label;
}

// The save page gives this text to the mode chooser, and the chooser's onChange looks ids up in
// the same table. The ids written out in buildSavePage therefore have to match the table's
// entries.
QString dirModeValue(DefaultDirMode mode) {
    return QString::fromUtf8(choiceToText(mode, DEFAULT_DIR_MODE_NAMES));
}

// An auto-save number: whole numbers between the bounds.
NumberInput* autoSaveField(SettingsPageServices& c, const char* objectName, const char* key,
                           const char* unitKey, double step, double max,
                           void (SettingsStore::*setter)(double), int SettingsState::*field) {
    // Taken as a reference to the store itself, because the lambdas below outlive this call and
    // must not depend on c.
    SettingsStore& settings = c.services.settings;
    auto* input = new NumberInput();
    input->setObjectName(objectName);
    input->setAccessibleLabel(settingsText(key));
    input->setFixedWidth(uiPx(128));
    input->setUnit(settingsText(unitKey));
    input->setStep(step);
    // The step doubles as the lower bound. An interval with step 1 and max 30 runs from 1 to 30,
    // and the size field with step 50 cannot go below 50.
    input->setRange(step, max);
    // The setter is a member pointer, so one function serves all the auto-save fields. It takes a
    // double although the state keeps an int.
    input->onChange = [&settings, setter](double v) { (settings.*setter)(v); };
    // The state is read again on each run through the member pointer; a value captured here would
    // go stale after the first change.
    c.syncers.push_back([input, &settings, field] { input->setValue(settings.state().*field); });
    return input;
}

// The card over the window that adds one length preset.
class AddPresetPanel : public QWidget {
  public:
    // The panel is a child of the overlay parent, not of the page that opens it, so it can cover
    // more than the page. It writes to the store only in add(); every other way out leaves the
    // presets as they were.
    AddPresetPanel(LengthPresetStore& presets, QWidget* overlayParent)
        : QWidget(overlayParent), _presets(presets) {
        setObjectName("addPresetPanel");
        // Filling the whole parent makes a press beside the card land on this widget, which is how
        // mousePressEvent learns that it should close.
        setGeometry(overlayParent->rect());
        _card = new QFrame(this);
        _card->setProperty("modalBox", true);
        _card->setFixedWidth(uiPx(288));
        auto* column = new QVBoxLayout(_card);
        column->setContentsMargins(uiPx(16), uiPx(16), uiPx(16), uiPx(16));
        column->setSpacing(uiPx(8));
        auto* title = new QLabel(_card);
        title->setProperty("modalTitle", true);
        setPlainText(title, settingsText("settings.cutlist.addDialogTitle"));
        column->addWidget(title);
        column->addWidget(fieldLabel("settings.cutlist.addDialogLabel"));
        _label = new QLineEdit(_card);
        _label->setObjectName("addPresetLabel");
        // sync() uses _length and _ok, which don't exist yet at this point. That holds only
        // because nothing changes the text before the end of the constructor, so a preset text
        // must not be set here.
        connect(_label, &QLineEdit::textChanged, this, [this] { sync(); });
        column->addWidget(_label);
        column->addWidget(fieldLabel("settings.cutlist.addDialogLength"));
        _length = new NumberInput(_card);
        _length->setObjectName("addPresetLength");
        _length->setAccessibleLabel(settingsText("settings.cutlist.addDialogLength"));
        // In this mode the field's numbers are metres, while the panel keeps millimetres. The
        // conversions are in onChange and in sync().
        _length->setLengthMode(true);
        // The least value is 0.001 m, which is 1 mm, the same floor that add() applies.
        _length->setRange(0.001, NO_UPPER_BOUND);
        _length->setStep(1);
        _length->onChange = [this](double metres) {
            // Rounds to whole millimetres at entry, so 0.75 m is kept as 750 and 1.2344 m as 1234.
            // The sync() that follows writes the rounded length back into the field.
            _lengthMm = roundHalfUp(metres * MM_PER_M);
            sync();
        };
        column->addWidget(_length);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        auto* cancel = new Button(settingsText("settings.cutlist.addDialogCancel"),
                                  Button::Variant::Ghost, Button::Size::Md, _card);
        cancel->setObjectName("addPresetCancel");
        // The sender is a child of this panel and is still emitting its signal, so the panel is
        // deleted later, from the event loop, and not on the spot.
        connect(cancel, &QPushButton::clicked, this, [this] { deleteLater(); });
        _ok = new Button(settingsText("settings.cutlist.addDialogOk"), Button::Variant::Primary,
                         Button::Size::Md, _card);
        _ok->setObjectName("addPresetOk");
        connect(_ok, &QPushButton::clicked, this, [this] { add(); });
        buttons->addWidget(cancel);
        buttons->addWidget(_ok);
        column->addLayout(buttons);
        // All the fields exist now, so this first call is allowed. It puts 1 m into the length
        // field and leaves the OK button disabled, since the label is still empty.
        sync();
        // The card needs its final height before it can be centred. With a parent 1000 wide and a
        // card 288 wide, the left edge falls at (1000 - 288) / 2 = 356.
        _card->adjustSize();
        _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
        // A child added to a parent that is already visible stays hidden until it is shown, and
        // raise() puts it above its siblings.
        show();
        raise();
        _label->setFocus();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Only the backdrop is painted here. The card is a child widget, so Qt draws it on top
        // afterwards.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 77));  // 30 % black
    }
    // A press that a label or the card itself ignores travels up to this handler too, so the
    // position decides: outside the card closes the panel, inside does nothing. Accepting the
    // event in both cases keeps it from going on to the widget underneath.
    void mousePressEvent(QMouseEvent* event) override {
        if (!_card->geometry().contains(event->pos())) {
            deleteLater();
        }
        event->accept();
    }

  private:
    // Parents the label to _card, so the constructor may call this only after the card has been
    // made.
    QLabel* fieldLabel(const char* key) {
        auto* label = new QLabel(_card);
        label->setProperty("fieldLabel", true);
        setPlainText(label, settingsText(key));
        return label;
    }
    QString trimmedLabel() const { return _label->text().trimmed(); }
    // Run after each edit. The length field is rewritten from _lengthMm, which is the value that
    // counts, and OK is enabled only for a label with more than blanks in it and a length above
    // zero.
    void sync() {
        _length->setValue(_lengthMm / MM_PER_M);
        _ok->setEnabled(!trimmedLabel().isEmpty() && _lengthMm > 0);
    }
    void add() {
        // The same test that enables the OK button, repeated so that the store gets no nameless or
        // zero-length preset however add() is reached.
        if (trimmedLabel().isEmpty() || _lengthMm <= 0) {
            return;
        }
        // The label is stored without surrounding blanks. The length is rounded and held to at
        // least 1 mm, so 0.4 would become 1.
        _presets.addPreset({newUserPresetId(),
                            trimmedLabel().toStdString(),
                            std::max(1.0, roundHalfUp(_lengthMm)),
                            {}});
        deleteLater();
    }

    LengthPresetStore& _presets;
    QFrame* _card;
    QLineEdit* _label;
    NumberInput* _length;
    Button* _ok;
    // The length in millimetres, and the source for what the field shows: 1000 appears as 1 m.
    double _lengthMm = 1000;
};

// One line of the preset list: label, length and a remove button. It keeps nothing of the preset
// but copies, because the syncer of the cut-list page throws the lines away and builds new ones.
QWidget* presetLine(const LengthPreset& preset, LengthPresetStore& presets, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setProperty("presetLine", QString::fromStdString(preset.id));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(uiPx(8), uiPx(2), uiPx(4), uiPx(2));
    auto* label = new QLabel(line);
    label->setMinimumWidth(0);
    // An ignored width hint together with a minimum of 0 stops a long label from widening the
    // list. The label gets what the length and the button leave over, and the tooltip carries the
    // full text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setPlainText(label, QString::fromStdString(preset.label));
    label->setToolTip(plainToolTip(QString::fromStdString(preset.label)));
    row->addWidget(label, 1);
    auto* length = new QLabel(line);
    setPlainText(length, QString::fromStdString(numberToText(preset.lengthMm)) + " mm");
    row->addWidget(length);
    auto* remove = new QPushButton(QStringLiteral("×"), line);
    remove->setObjectName(QString::fromStdString("removePreset_" + preset.id));
    remove->setProperty("modalClose", true);
    remove->setFixedSize(uiPx(24), uiPx(24));
    remove->setAccessibleName(settingsText("settings.cutlist.remove"));
    remove->setToolTip(settingsText("settings.cutlist.remove"));
    // Copied because preset refers to an element in the store's list, which may be gone by the
    // time of the click, and surely is no longer to be relied on once removal starts.
    const std::string id = preset.id;
    // With the line as context object, the connection ends when the line is destroyed.
    QObject::connect(remove, &QPushButton::clicked, line,
                     [&presets, id] { presets.removePreset(id); });
    row->addWidget(remove);
    return line;
}

}  // namespace

QWidget* buildSavePage(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    // settingsPage fills this pointer through a reference parameter. The page owns the layout.
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    column->addWidget(onOffRow(c, "save.overlapCheck", "overlapCheckChoice",
                               &SettingsState::overlapCheckOnSave,
                               &SettingsStore::setOverlapCheckOnSave));

    QVBoxLayout* dirRows = nullptr;
    column->addWidget(settingsSection(settingsText("settings.save.defaultDirSection"), dirRows));
    auto* modeBox = new QWidget();
    auto* modeColumn = new QVBoxLayout(modeBox);
    modeColumn->setContentsMargins(0, 0, 0, 0);
    // No choice is set here; the syncer at the end of this function does it. The ids are storage
    // names, not texts for the user.
    auto* mode = new ChoiceGroup({{"last", settingsText("settings.save.defaultDirModeLast")},
                                  {"appDir", settingsText("settings.save.defaultDirModeAppDir")},
                                  {"custom", settingsText("settings.save.defaultDirModeCustom")}},
                                 {});
    mode->setObjectName("defaultDirModeChoice");
    mode->setAccessibleName(settingsText("settings.save.defaultDirModeAria"));
    mode->onChange = [&settings](const QString& v) {
        // An id that is not in the name table gives no mode, and the setting then stays as it is.
        if (const auto m =
                choiceFromText<DefaultDirMode>(v.toStdString(), DEFAULT_DIR_MODE_NAMES)) {
            settings.setDefaultDirMode(*m);
        }
    };
    modeColumn->addWidget(mode);
    // Starts empty, because its text depends on the chosen mode and is set by the syncer.
    QLabel* modeHint = hintLabel({}, modeBox);
    modeColumn->addWidget(modeHint);
    dirRows->addWidget(settingsRow(settingsText("settings.save.defaultDirMode"),
                                   settingsText("settings.save.defaultDirModeDesc"), modeBox));
    // The folder text and its button share one box, so that the whole row can be disabled together
    // when the mode is not custom.
    auto* folderBox = new QWidget();
    auto* folderRow = new QHBoxLayout(folderBox);
    folderRow->setContentsMargins(0, 0, 0, 0);
    auto* folder =
        new TruncatedText({}, settingsText("settings.save.customDefaultDirEmpty"), folderBox);
    folder->setObjectName("customDefaultDir");
    folder->setFont(uiFont(12));
    folderRow->addWidget(folder, 1);
    auto* browse = new Button(settingsText("settings.save.customDefaultDirBrowse"),
                              Button::Variant::Default, Button::Size::Sm, folderBox);
    browse->setObjectName("customDefaultDirBrowse");
    QObject::connect(browse, &QPushButton::clicked, page,
                     [&settings, pick = c.services.pickFolder] {
                         // The folder picker is an optional service. Without one the button does
                         // nothing.
                         if (!pick) {
                             return;
                         }
                         // The answer comes through a callback, possibly after the page has gone.
                         // It therefore captures only the store and no widget; the syncer brings
                         // the new folder into view.
                         pick([&settings](std::optional<std::string> chosen) {
                             // No value or an empty path keeps the folder that was stored before.
                             if (chosen && !chosen->empty()) {
                                 settings.setCustomDefaultDir(*chosen);
                             }
                         });
                     });
    folderRow->addWidget(browse);
    OptionRow* folderOption =
        settingsRow(settingsText("settings.save.customDefaultDir"), {}, folderBox, true);
    folderOption->setObjectName("customDefaultDirRow");
    dirRows->addWidget(folderOption);

    QVBoxLayout* autoRows = nullptr;
    column->addWidget(settingsSection(settingsText("settings.save.autoSaveSection"), autoRows));
    autoRows->addWidget(onOffRow(c, "save.autoSaveEnabled", "autoSaveChoice",
                                 &SettingsState::autoSaveEnabled,
                                 &SettingsStore::setAutoSaveEnabled));
    // The numeric rows sit in a widget of their own so that one setInert call covers them. The
    // on/off row stays outside, or it could not be used to switch auto-save on again.
    auto* fields = new QWidget();
    fields->setObjectName("autoSaveFields");
    auto* fieldRows = new QVBoxLayout(fields);
    fieldRows->setContentsMargins(0, 0, 0, 0);
    fieldRows->setSpacing(uiPx(16));
    fieldRows->addWidget(settingsRow(
        settingsText("settings.save.autoSaveInterval"),
        settingsText("settings.save.autoSaveIntervalDesc"),
        autoSaveField(c, "autoSaveInterval", "settings.save.autoSaveInterval",
                      "settings.save.unitMinutes", 1, 30, &SettingsStore::setAutoSaveIntervalMin,
                      &SettingsState::autoSaveIntervalMin)));
    fieldRows->addWidget(
        settingsRow(settingsText("settings.save.autoSaveMaxGenerations"),
                    settingsText("settings.save.autoSaveMaxGenerationsDesc"),
                    autoSaveField(c, "autoSaveGenerations", "settings.save.autoSaveMaxGenerations",
                                  "settings.save.unitGenerations", 1, 20,
                                  &SettingsStore::setAutoSaveMaxGenerations,
                                  &SettingsState::autoSaveMaxGenerations)));
    fieldRows->addWidget(settingsRow(
        settingsText("settings.save.autoSaveMaxSize"),
        settingsText("settings.save.autoSaveMaxSizeDesc"),
        autoSaveField(c, "autoSaveSize", "settings.save.autoSaveMaxSize", "settings.save.unitMb",
                      50, AUTOSAVE_MAX_SIZE_MB, &SettingsStore::setAutoSaveMaxSizeMb,
                      &SettingsState::autoSaveMaxSizeMb)));
    autoRows->addWidget(fields);
    column->addStretch();

    // The copy capture takes widget pointers, while settings is held by reference so that each run
    // reads the current state.
    c.syncers.push_back([=, &settings] {
        const SettingsState& s = settings.state();
        mode->setValue(dirModeValue(s.defaultDirMode));
        const char* hints[] = {"settings.save.defaultDirModeLastHint",
                               "settings.save.defaultDirModeAppDirHint",
                               "settings.save.defaultDirModeCustomHint"};
        // The enum's number is the index, so the hints must stand in the order of the enum's
        // members. A new mode needs a hint here as well, or the index runs past the array.
        setPlainText(modeHint, settingsText(hints[int(s.defaultDirMode)]));
        folder->setValue(QString::fromStdString(s.customDefaultDir));
        // The stored folder stays visible but cannot be changed while another mode is chosen.
        setInert(folderOption, s.defaultDirMode != DefaultDirMode::Custom);
        setInert(fields, !s.autoSaveEnabled);
    });
    return page;
}

QWidget* buildCutListPage(SettingsPageServices& c) {
    LengthPresetStore& presets = c.services.lengthPresets;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    // Overrides the wider spacing that settingsPage sets, as the title, hint and list belong
    // together here.
    column->setSpacing(uiPx(8));
    auto* title = new QLabel(page);
    title->setProperty("optionLabel", true);
    setPlainText(title, settingsText("settings.cutlist.presets"));
    column->addWidget(title);
    column->addWidget(hintLabel(settingsText("settings.cutlist.presetsDesc"), page));
    auto* list = new QFrame(page);
    list->setObjectName("presetList");
    list->setProperty("settingsList", true);
    auto* lines = new QVBoxLayout(list);
    // Keeps the lines one pixel clear of the frame's edge, so they don't cover it.
    lines->setContentsMargins(1, 1, 1, 1);
    lines->setSpacing(0);
    column->addWidget(list);
    auto* buttons = new QHBoxLayout();
    auto* add = new Button(settingsText("settings.cutlist.add"), Button::Variant::Default,
                           Button::Size::Sm, page);
    add->setObjectName("presetAdd");
    auto* reset = new Button(settingsText("settings.cutlist.reset"), Button::Variant::Ghost,
                             Button::Size::Sm, page);
    reset->setObjectName("presetReset");
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(reset);
    column->addLayout(buttons);
    column->addStretch();

    // Shared by the two lambdas below, so both see the same panel. The QPointer turns null when
    // the panel deletes itself, which lets the next click open a new one; a raw pointer would
    // dangle.
    auto panel = std::make_shared<QPointer<QWidget>>();
    QObject::connect(add, &QPushButton::clicked, page,
                     [panel, &presets, overlay = c.overlayParent] {
                         // While a panel is open, further clicks don't stack a second one on top.
                         if (!*panel) {
                             *panel = new AddPresetPanel(presets, overlay);
                         }
                     });
    // The panel belongs to the page: leaving the tab or the dialog closes it.
    QObject::connect(page, &QObject::destroyed, [panel] { delete panel->data(); });
    QObject::connect(reset, &QPushButton::clicked, page, [&presets, confirm = c.services.confirm] {
        const QString question = settingsText("settings.cutlist.resetConfirm");
        // A supplied confirm service answers at once with a bool and replaces the dialog below.
        if (confirm) {
            if (confirm(question)) {
                presets.resetToBuiltin();
            }
            return;
        }
        // This dialog answers through a callback, so the reset happens there and not after the
        // call.
        confirmDialog({.message = question.toStdString()}, [&presets](bool yes) {
            if (yes) {
                presets.resetToBuiltin();
            }
        });
    });
    // Rebuilds the whole list on each run instead of patching it, so additions, removals, a reset
    // and a change of language take the same path.
    c.syncers.push_back([list, lines, &presets] {
        // Later: the click that removed a preset came from one of these lines.
        while (QLayoutItem* item = lines->takeAt(0)) {
            // deleteLater leaves the old widget in place until the event loop runs, so it is
            // hidden first; otherwise old and new lines would show together. This loop expects
            // only widgets in the layout: a stretch or nested layout has no widget() to call.
            item->widget()->hide();
            item->widget()->deleteLater();
            // takeAt hands over the layout item, which is separate from its widget and has to be
            // freed here.
            delete item;
        }
        // Read on each run, since the language decides which presets are shown.
        const std::string language = currentLanguage();
        bool any = false;
        for (const LengthPreset& preset : presets.state().presets) {
            if (lengthPresetShownFor(preset, language)) {
                lines->addWidget(presetLine(preset, presets, list));
                any = true;
            }
        }
        // Tests what was shown, not what is stored: presets that are all filtered out for this
        // language also lead to the empty text.
        if (!any) {
            auto* empty = hintLabel(settingsText("settings.cutlist.empty"), list);
            empty->setObjectName("presetEmpty");
            empty->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
            lines->addWidget(empty);
        }
    });
    return page;
}

QWidget* buildLanguagePage(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    std::vector<Choice> languages;
    for (const char* language : SUPPORTED_LANGUAGES) {
        languages.push_back({language, QString::fromUtf8(languageDisplayName(language))});
    }
    auto* language = new ChoiceGroup(languages, {});
    language->setObjectName("languageChoice");
    language->setAccessibleName(settingsText("settings.language.labelAria"));
    // The language goes to the I18n singleton and not to the settings store, which is why the
    // syncer reads currentLanguage().
    language->onChange = [](const QString& v) { I18n::getInstance().setLanguage(v.toStdString()); };
    column->addWidget(settingsRow(settingsText("settings.language.label"),
                                  settingsText("settings.language.labelDesc"), language));
    auto* hint = hintLabel(settingsText("settings.language.hint"), page);
    // hintLabel has already set this property. An invalid QVariant removes a dynamic property in
    // Qt, so only settingsHint is left for styling.
    hint->setProperty("optionDescription", QVariant());
    hint->setProperty("settingsHint", true);
    column->addWidget(hint);

    auto* units = new QWidget();
    auto* unitColumn = new QVBoxLayout(units);
    unitColumn->setContentsMargins(0, 0, 0, 0);
    unitColumn->setSpacing(uiPx(8));
    auto* mode = new ChoiceGroup({{"auto", settingsText("settings.language.displayUnitsAuto")},
                                  {"manual", settingsText("settings.language.displayUnitsManual")}},
                                 {});
    mode->setObjectName("unitModeChoice");
    mode->setAccessibleName(settingsText("settings.language.displayUnitsModeAria"));
    unitColumn->addWidget(mode);
    auto* block = new QFrame(units);
    block->setObjectName("unitChoices");
    block->setProperty("settingsUnitBlock", true);
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(uiPx(12), 0, 0, 0);
    blockColumn->setSpacing(uiPx(6));
    // Describes one kind of unit by its name, setter, resolver and state field, so that length,
    // weight and volume share the loop and lambdas below.
    struct UnitRow {
        // Part of the text keys and object names: "length" gives settings.language.lengthUnitChip
        // and lengthUnitChoice.
        const char* name;
        void (SettingsStore::*setter)(UnitMode);
        UnitSystem (*resolve)(std::optional<UnitMode>, std::optional<std::string>);
        UnitMode SettingsState::*field;
    };
    const UnitRow rows[] = {
        {"length", &SettingsStore::setLengthUnit, &resolveLengthUnit, &SettingsState::lengthUnit},
        {"weight", &SettingsStore::setWeightUnit, &resolveWeightUnit, &SettingsState::weightUnit},
        {"volume", &SettingsStore::setVolumeUnit, &resolveVolumeUnit, &SettingsState::volumeUnit},
    };
    // The unit in force: the stored one, or what auto gives in the interface language.
    auto shown = [&settings](const UnitRow& row) {
        // Passes the stored mode and the current language to the row's own resolver, so a mode of
        // Auto also ends up as metric or imperial.
        return row.resolve(settings.state().*row.field, currentLanguage());
    };
    // Holds copies of the rows, because the lambdas that capture this vector live longer than the
    // local array.
    std::vector<std::pair<UnitRow, ChoiceGroup*>> choices;
    for (const UnitRow& row : rows) {
        const std::string base = std::string("settings.language.") + row.name + "UnitChip";
        auto* caption = new QLabel(block);
        caption->setProperty("optionLabel", true);
        setPlainText(caption, settingsText(base));
        blockColumn->addWidget(caption);
        blockColumn->addWidget(hintLabel(settingsText(base + "Hint"), block));
        const std::string unitBase = std::string("settings.language.") + row.name + "Unit";
        auto* choice = new ChoiceGroup({{"metric", settingsText(unitBase + "Metric")},
                                        {"imperial", settingsText(unitBase + "Imperial")}},
                                       {}, block);
        choice->setObjectName(QString(row.name) + "UnitChoice");
        choice->setAccessibleName(settingsText(unitBase + "ValueAria"));
        // Captures row by value; a reference would point into the local array after this function
        // returns. A choice here always stores a fixed unit, never Auto.
        choice->onChange = [&settings, row](const QString& v) {
            (settings.*row.setter)(v == "imperial" ? UnitMode::Imperial : UnitMode::Metric);
        };
        blockColumn->addWidget(choice);
        choices.emplace_back(row, choice);
    }
    unitColumn->addWidget(block);
    mode->onChange = [&settings, choices, shown](const QString& v) {
        // Manual keeps the units in force; they only stop following the language.
        std::vector<std::pair<const UnitRow*, UnitMode>> next;
        // All new modes are worked out before the first is stored, so they come from one state
        // even if a setter sets off a sync. For example, weight on Auto that resolves to imperial
        // is stored as Imperial when v is "manual".
        for (const auto& [row, choice] : choices) {
            const UnitMode m = v == "auto"                          ? UnitMode::Auto
                               : shown(row) == UnitSystem::Imperial ? UnitMode::Imperial
                                                                    : UnitMode::Metric;
            next.emplace_back(&row, m);
        }
        // The row pointers lead into the vector captured by this lambda, so they are valid for as
        // long as the handler runs.
        for (const auto& [row, m] : next) {
            (settings.*(row->setter))(m);
        }
    };
    column->addWidget(settingsRow(settingsText("settings.language.displayUnits"),
                                  settingsText("settings.language.displayUnitsDesc"), units));
    column->addStretch();
    c.syncers.push_back([language, mode, block, choices, shown, &settings] {
        const SettingsState& s = settings.state();
        // The chooser gets "ja" for any language other than "en".
        language->setValue(currentLanguage() == "en" ? "en" : "ja");
        // The chooser shows "auto" only if all three units are Auto. With length on Metric and the
        // other two on Auto it shows "manual", and those two still follow the language.
        const bool allAuto = s.lengthUnit == UnitMode::Auto && s.weightUnit == UnitMode::Auto &&
                             s.volumeUnit == UnitMode::Auto;
        mode->setValue(allAuto ? "auto" : "manual");
        setInert(block, allAuto);
        for (const auto& [row, choice] : choices) {
            // Set in auto mode as well, so the disabled block shows which units are in force.
            choice->setValue(shown(row) == UnitSystem::Imperial ? "imperial" : "metric");
        }
    });
    return page;
}

}  // namespace tevro
