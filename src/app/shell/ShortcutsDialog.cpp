// The shortcuts dialog.
#include "app/shell/ShortcutsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/panels/Modal.h"
#include "app/panels/uiText.h"
#include "app/shell/assignShortcut.h"
#include "app/shell/keymap.h"
#include "app/shell/physicalKeyCode.h"
#include "app/shell/shortcutRows.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {
namespace {

// The window it had before it was drawn as the other dialogs are.
constexpr int DIALOG_WIDTH_PX = 720;
constexpr int DIALOG_HEIGHT_PX = 640;

// Shows the text as written; by default a QLabel guesses the format and could take a label with
// tags in it as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Joins all bindings of one action into a single button text. The caps of a binding are parted by
// a space, or by " + " for a mouse text, and the bindings by a middle dot: the caps Ctrl and S
// with a second binding F2 give "Ctrl S・F2". An empty list gives an empty string.
QString keyCapsText(const std::vector<std::string>& keyTexts) {
    QStringList texts;
    for (const std::string& text : keyTexts) {
        const std::vector<std::string> caps =
            isMouseKeyText(text) ? mouseKeyCaps(text) : splitShortcutForPlatform(text);
        QStringList joined;
        for (const std::string& cap : caps) {
            joined << QString::fromStdString(cap);
        }
        texts << joined.join(isMouseKeyText(text) ? QStringLiteral(" + ") : QStringLiteral(" "));
    }
    return texts.join(QStringLiteral("\u30FB"));
}

}  // namespace

// Sets up the fixed parts once: the search field, the reset button, the hint and the scroll area
// inside the modal. The rows come from rebuild(), which runs again on each search edit, settings
// change and language change, so a button only has to write to the settings and its row follows.
// The last two calls fill the list and take over the open state the dialog store already has.
ShortcutsDialog::ShortcutsDialog(SettingsStore& settings, AppDialogStore& dialogs, QWidget* window)
    : QWidget(window), _settings(settings), _dialogs(dialogs) {
    setObjectName("shortcutsDialog");
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("shortcuts.title");
    options.size = ModalOptions::Size::Lg;
    options.widthPx = DIALOG_WIDTH_PX;
    options.heightPx = DIALOG_HEIGHT_PX;
    _modal = new Modal(window, options);
    _modal->onClose = [this] { reject(); };
    _modal->closeButton()->setObjectName("shortcutsClose");

    QWidget* body = _modal->body();
    QVBoxLayout* column = _modal->bodyLayout();
    auto* top = new QHBoxLayout;
    _search = new QLineEdit(body);
    _resetAll = new QPushButton(body);
    _resetAll->setFlat(true);
    top->addWidget(_search, 1);
    top->addWidget(_resetAll);
    column->addLayout(top);
    _hint = plainLabel({}, body);
    _hint->setWordWrap(true);
    column->addWidget(_hint);
    _noResults = plainLabel({}, body);
    column->addWidget(_noResults);
    _scroll = new QScrollArea(body);
    _scroll->setObjectName("shortcutsList");
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The rows fit the dialog's width; only the list scrolls, downwards.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(_scroll, 1);

    // Connected once all the widgets exist, since rebuild() writes to each of them.
    connect(_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(_resetAll, &QPushButton::clicked, this, [this] { resetAllShortcuts(_settings); });
    _subscriptions.push_back(_settings.subscribe([this](const SettingsState&) { rebuild(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { rebuild(); }));
    _subscriptions.push_back(_dialogs.subscribe([this](const AppDialogState&) { followDialogStore(); }));
    rebuild();
    followDialogStore();
}

ShortcutsDialog::~ShortcutsDialog() {
    // The order matters: ending a capture redraws the rows inside the modal, so it has to come
    // before the modal is deleted.
    stopCapture();
    delete _modal.data();
}

Modal* ShortcutsDialog::modal() const {
    return _modal.data();
}

// Runs on any change of the dialog store, also one that concerns another dialog; setVisible()
// drops the calls that change nothing.
void ShortcutsDialog::followDialogStore() {
    setVisible(_dialogs.state().shortcutsOpen);
}

void ShortcutsDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Compared with the modal, which is what the user sees. Without this test, any store change
    // while the dialog is open would clear the search.
    if (visible == _modal->isOpen()) {
        return;
    }
    if (visible) {
        _search->clear();
        // Clearing a field that is already empty sends no textChanged, so the list is rebuilt here
        // in any case.
        rebuild();
    } else {
        // The capture filter sits on the whole application; left on, it would go on swallowing
        // keys with the dialog closed.
        stopCapture();
    }
    _modal->setOpen(visible);
}

// Closes from the user's side: the store is told, so that its state agrees with the window. If its
// notice has already hidden the dialog, the last call finds the modal closed and returns early.
void ShortcutsDialog::reject() {
    stopCapture();
    _dialogs.closeShortcuts();
    setVisible(false);
}

void ShortcutsDialog::setSearchText(const QString& text) {
    _search->setText(text);
}

// Makes the next key press the binding of this action. Unknown ids and fixed actions are refused.
// A call while another row is waiting just moves the capture to the new row.
void ShortcutsDialog::startCapture(const std::string& actionId) {
    const ShortcutAction* action = shortcutActionById(actionId);
    if (!action || action->fixed) {
        return;
    }
    // A non-empty _capturing means the filter is already installed, so it goes in once per capture
    // and stopCapture() takes it out once.
    if (_capturing.empty()) {
        // On the application and not on the dialog, so that presses are seen before the focused
        // widget, such as the search field, gets them.
        qApp->installEventFilter(this);
    }
    _capturing = actionId;
    rebuild();
}

// Does nothing when no capture runs, so callers need not check. The id is cleared before
// rebuild(), which reads it to choose the hint and to mark the waiting row.
void ShortcutsDialog::stopCapture() {
    if (_capturing.empty()) {
        return;
    }
    _capturing.clear();
    qApp->removeEventFilter(this);
    rebuild();
}

bool ShortcutsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (_capturing.empty()) {
        return QWidget::eventFilter(watched, event);
    }
    // While capturing every key press is ours, before any widget sees it.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) {
        // An accepted ShortcutOverride keeps Qt from firing a shortcut that matches; the key then
        // arrives as an ordinary KeyPress and is captured below.
        event->accept();
        return true;
    }
    // Mouse and other events pass through, so another row or the close button can be clicked while
    // a key is awaited.
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const KeyPress press = keyPressFromEvent(*key);
    // Escape cancels, with or without modifiers held, and therefore cannot be assigned by capture.
    if (press.code == "Escape") {
        stopCapture();
        return true;
    }
    // A modifier alone is only the start of a combination: for Ctrl+K the Ctrl press is swallowed
    // and the wait goes on until K arrives with Ctrl held.
    if (press.code.empty() || isModifierCode(press.code)) {
        return true;
    }
    // Copied because stopCapture() clears _capturing. Stopping first also takes the filter off the
    // application before the assignment runs.
    const std::string actionId = _capturing;
    stopCapture();
    assignCapturedShortcut(_settings, actionId, bindingFromKeyPress(press));
    return true;
}

// Makes the box that places an action in a slot of the radial menu. Row 0 means no slot and
// carries -1; row i + 1 carries slot i, so an action in slot 2 shows row 3. A slot held by another
// action is listed with that action's name and can still be chosen.
QWidget* ShortcutsDialog::stampPickerFor(const std::string& actionId, QWidget* parent) {
    const std::vector<RadialSlot>& slots = _settings.state().radialMenuSlots;
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QString::fromStdString("stamp:" + actionId));
    // Its longest entry names another command: the closed box stays narrow,
    // the open list as wide as its entries.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(8);
    picker->setToolTip(uiText("settings.shortcuts.stampTip"));
    picker->addItem(uiText("settings.shortcuts.stampUnset"), -1);
    for (int i = 0; i < int(RADIAL_SLOT_COUNT); ++i) {
        // Indexed without a check: the settings must hold at least RADIAL_SLOT_COUNT slots.
        const std::optional<std::string>& holder = slots[std::size_t(i)].actionId;
        if (holder && *holder != actionId) {
            const std::optional<std::string> labelKey = radialSlotLabelKey(*holder);
            const ShortcutAction* other = shortcutActionById(*holder);
            const std::string label = other ? t(other->labelKey) : labelKey.value_or(*holder);
            picker->addItem(uiText("settings.shortcuts.stampPositionTaken", {{"n", i}, {"label", label}}), i);
        } else {
            picker->addItem(uiText("settings.shortcuts.stampPosition", {{"n", i}}), i);
        }
    }
    picker->view()->setMinimumWidth(picker->view()->sizeHintForColumn(0));
    const std::optional<int> index = radialSlotIndexOf(slots, actionId);
    picker->setCurrentIndex(index ? *index + 1 : 0);
    // The activated signal comes only from the user's choice, so filling the box and setting its
    // row above write nothing back to the settings.
    connect(picker, &QComboBox::activated, this, [this, actionId, picker](int row) {
        const int position = picker->itemData(row).toInt();
        // Read again at the moment of the choice, since the slots may have changed after the box
        // was made.
        const std::vector<RadialSlot> current = _settings.state().radialMenuSlots;
        _settings.setRadialMenuSlots(position < 0 ? clearRadialSlotsForAction(current, actionId)
                                                  : assignRadialSlot(current, position, actionId));
    });
    return picker;
}

// Renews the fixed texts and makes all rows afresh from the search text, the overrides and the
// capture state. Rows are not updated in place, so a pointer to a row's widget is good only until
// the next settings change, language change, search edit or capture.
void ShortcutsDialog::rebuild() {
    _modal->setTitle(uiText("shortcuts.title"));
    _modal->closeButton()->setAccessibleName(uiText("common.close"));
    _search->setPlaceholderText(uiText("settings.shortcuts.searchPlaceholder"));
    _resetAll->setText(uiText("settings.shortcuts.resetAll"));
    _hint->setText(uiText(_capturing.empty() ? "shortcuts.editHint" : "settings.shortcuts.capturing"));

    const auto sections =
        buildShortcutSections(_search->text().toStdString(), _settings.state().shortcutOverrides);
    _noResults->setText(uiText("settings.shortcuts.noResults"));
    _noResults->setVisible(sections.empty());
    // Filled in the same pass as the grid, so shownRows() gives the rows in the order they are
    // displayed.
    _shownRows.clear();

    // Has no parent yet; setWidget() at the end gives it to the scroll area.
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    // The columns hold the name, the keys, the same-key warning, the reset button and the slot
    // box. The first two share the spare width 58 to 42. Column 3 keeps the 24 pixels of a reset
    // button even when no row has one, so the layout does not shift when the first appears.
    grid->setColumnStretch(0, 58);
    grid->setColumnStretch(1, 42);
    grid->setColumnMinimumWidth(3, 24);
    grid->setColumnMinimumWidth(4, 110);
    int r = 0;
    if (!sections.empty()) {
        grid->addWidget(plainLabel(uiText("settings.shortcuts.stampColumn"), content), r++, 4);
    }
    for (const ShortcutSection& section : sections) {
        QLabel* title = plainLabel(uiText(section.titleKey), content);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grid->addWidget(title, r++, 0, 1, 5);
        for (const ShortcutRow& row : section.rows) {
            _shownRows.emplace_back(row.actionId, row.label);
            QString label = QString::fromStdString(row.label);
            if (!row.editable) {
                label += QStringLiteral("  [") + uiText("settings.shortcuts.fixed") + QStringLiteral("]");
            }
            auto* cell = new QWidget(content);
            auto* cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            QLabel* name = plainLabel(label, cell);
            name->setWordWrap(true);
            cellRow->addWidget(name, 1);
            if (!row.scope.empty()) {
                // The scope tells keys of every mode from keys of one mode.
                QLabel* scope = plainLabel(uiText(scopeLabelKey(row.scope)), cell);
                scope->setObjectName(QString::fromStdString("scope:" + row.actionId));
                scope->setProperty("optionDescription", true);
                cellRow->addWidget(scope);
            }
            cellRow->addStretch(1);
            grid->addWidget(cell, r, 0);

            auto* keys = new QPushButton(content);
            keys->setObjectName(QString::fromStdString("keys:" + row.actionId));
            keys->setEnabled(row.editable);
            // The click on this button leads to a rebuild that replaces it, so it does not take
            // the focus from the widget that has it.
            keys->setFocusPolicy(Qt::NoFocus);
            // A row may have no id, and _capturing is empty when nothing is awaited; without the
            // first test such rows would all ask for a key.
            if (!row.actionId.empty() && row.actionId == _capturing) {
                keys->setText(uiText("settings.shortcuts.pressKey"));
                keys->setStyleSheet(QStringLiteral("QPushButton{border:2px solid palette(highlight);}"));
            } else if (row.keyTexts.empty()) {
                keys->setText(uiText("settings.shortcuts.unassigned"));
            } else {
                keys->setText(keyCapsText(row.keyTexts));
            }
            // Copied for the handlers, which outlive the row: the sections end with this call.
            const std::string id = row.actionId;
            connect(keys, &QPushButton::clicked, this, [this, id] { startCapture(id); });
            grid->addWidget(keys, r, 1);

            if (!row.sameKeyLines.empty()) {
                QLabel* warning = plainLabel(QStringLiteral("\u26A0"), content);
                QStringList lines;
                for (const std::string& line : row.sameKeyLines) {
                    lines << QString::fromStdString(line);
                }
                warning->setToolTip(lines.join(QLatin1Char('\n')));
                warning->setObjectName(QString::fromStdString("warning:" + row.actionId));
                grid->addWidget(warning, r, 2);
            }
            if (row.canReset) {
                auto* reset = new QPushButton(QStringLiteral("\u2715"), content);
                reset->setFlat(true);
                reset->setFixedWidth(24);
                reset->setObjectName(QString::fromStdString("reset:" + row.actionId));
                reset->setToolTip(uiText("settings.shortcuts.resetOne"));
                // Only the settings are written; their notice runs rebuild(), which replaces this
                // very button while its click is still being handled.
                connect(reset, &QPushButton::clicked, this,
                        [this, id] { _settings.setShortcutOverride(id, std::nullopt); });
                grid->addWidget(reset, r, 3);
            }
            if (row.editable) {
                grid->addWidget(stampPickerFor(row.actionId, content), r, 4);
            } else {
                grid->addWidget(plainLabel(uiText("settings.shortcuts.stampNone"), content), r, 4);
            }
            ++r;
        }
    }
    // The empty row below the last one takes the spare height, so a short list stays together at
    // the top.
    grid->setRowStretch(r, 1);
    // The old rows may be running the click that led here: let them go later.
    if (QWidget* old = _scroll->takeWidget()) {
        // takeWidget() gives up ownership, so setWidget() below does not delete the old rows on
        // the spot. They stay alive until the event loop runs again, hidden until then. The first
        // call finds no old widget.
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(content);
}

// A row without an id is given by its label in brackets, so the label Zoom becomes "(Zoom)" and
// cannot be mistaken for an id.
std::vector<std::string> ShortcutsDialog::shownRows() const {
    std::vector<std::string> ids;
    for (const auto& [id, label] : _shownRows) {
        ids.push_back(id.empty() ? "(" + label + ")" : id);
    }
    return ids;
}

QPushButton* ShortcutsDialog::keyButton(const std::string& actionId) const {
    // Found by the object name that rebuild() sets; null when the search has left the row out.
    return _scroll->widget()->findChild<QPushButton*>(QString::fromStdString("keys:" + actionId));
}

QPushButton* ShortcutsDialog::resetButton(const std::string& actionId) const {
    // Null as well for a row that is shown but has nothing to reset.
    return _scroll->widget()->findChild<QPushButton*>(QString::fromStdString("reset:" + actionId));
}

QComboBox* ShortcutsDialog::stampPicker(const std::string& actionId) const {
    // Null for fixed rows too, which have a plain label in that column.
    return _scroll->widget()->findChild<QComboBox*>(QString::fromStdString("stamp:" + actionId));
}

}  // namespace tevro
