// The pattern import dialog's layout and how its controls change the state.
#include "app/panels/PatternImportDialog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/OutlinePreview.h"
#include "app/panels/layoutProbes.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// Builds the import window and keeps its widgets in step with one shared state object. A control's
// handler writes its value into `_state` and calls `changed()`, which redraws the widgets from
// that state and then reports a new result through `onLiveChange`. Picking a file takes the same
// path, except that the answer arrives through a callback which may outlive the dialog. Cancel and
// confirm only call the owner's callbacks, so the window stays open until the owner calls
// `setOpen(false)`. Opening a closed window starts again from an empty state.
constexpr int PREVIEW_HEIGHT_PX = 224;
constexpr int CONTROLS_WIDTH_PX = 256;

QLabel* smallText(const QString& text, const char* token) {
    auto* label = new QLabel;
    label->setFont(uiFont(12));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor(token).name()));
    setPlainText(label, text);
    return label;
}

// `%1` stands twice in the style, so the one colour argument fills both the text and the border;
// `%2` takes the radius.
QLabel* messageBox(const QString& text, const QColor& colour) {
    auto* box = new QLabel;
    box->setObjectName("patternMessage");
    box->setFont(uiFont(12));
    box->setWordWrap(true);
    box->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
    box->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: %2px; }")
                           .arg(colour.name())
                           .arg(uiPx(4)));
    setPlainText(box, text);
    return box;
}

QLabel* importHeading(const QString& text) {
    auto* label = new QLabel;
    label->setFont(uiFont(12, QFont::DemiBold));
    setPlainText(label, text);
    return label;
}

// A click flips a checkable button by itself, so clicking the chosen one would switch it off. The
// handlers therefore end in `changed()`, whose `refresh()` sets the check mark again from the
// state.
QPushButton* toggleButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setFont(uiFont(12));
    button->setCheckable(true);
    return button;
}

// The field's value goes to and from the state unchanged, and the state counts in metres, so the
// lower bound of 0.001 is one millimetre.
NumberInput* lengthInput(double step, const QString& accessible) {
    auto* field = new NumberInput;
    field->setLengthMode(true);
    field->setStep(step);
    field->setLengthDecimals(1);
    field->setInteger(false);
    field->setRange(0.001, NO_UPPER_BOUND);
    field->setAccessibleLabel(accessible);
    return field;
}

}  // namespace

// The order of building matters: `arrangeColumns()` needs the probe and the controls column, and
// `refresh()` touches widgets of both columns as well as the import button, so it comes last.
PatternImportDialog::PatternImportDialog(QWidget* window, std::function<void(SvgFileAnswer)> openSvg)
    : QObject(window), _openSvg(std::move(openSvg)) {
    ModalOptions options;
    options.title = uiText("pattern.import.title");
    options.size = ModalOptions::Size::Lg;
    options.withFooter = true;
    _modal = new Modal(window, options);
    // Closing the modal itself counts as a cancel. `onCancel` is looked up at the time of the
    // call, so the owner can set it after construction.
    _modal->onClose = [this] {
        if (onCancel) {
            onCancel();
        }
    };
    auto* columns = new QWidget;
    _columns = new QBoxLayout(QBoxLayout::LeftToRight, columns);
    _columns->setContentsMargins(0, 0, 0, 0);
    _columns->setSpacing(uiPx(16));
    _columns->addWidget(makeLeftColumn(), 1);
    _columns->addWidget(makeRightColumn());
    _modal->bodyLayout()->addWidget(columns);
    _wideWindow = new WidthProbe(
        window, [](int width) { return width >= PATTERN_TWO_COLUMNS_MIN_WIDTH; }, this);
    _wideWindow->onChange = [this](bool) { arrangeColumns(); };
    // The probe's callback is attached only after the probe exists, so the first arrangement is
    // made by hand.
    arrangeColumns();

    auto* cancel = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel) {
            onCancel();
        }
    });
    _import = new Button(uiText("pattern.import.confirm"), Button::Variant::Primary);
    connect(_import, &QPushButton::clicked, this, [this] {
        // The state is asked again here and not only through the button's enabled look.
        // `canImport()` is stricter than `result()`: an outline with unrepaired diagnostics has a
        // result but must not be confirmed.
        if (const auto result = _state.result(); result && _state.canImport() && onConfirm) {
            onConfirm(*result);
        }
    });
    _modal->footerLayout()->addWidget(cancel);
    _modal->footerLayout()->addWidget(_import);
    refresh();
}

PatternImportDialog::~PatternImportDialog() {
    *_alive = false;
    // `_modal` is a QPointer and turns null if the modal was destroyed first, for instance along
    // with the window; deleting null then does nothing.
    delete _modal.data();
}

// Stacks the preview box, the file button and the texts about the file. The preview and the "no
// file" text share the box, and `refresh()` shows exactly one of them.
QWidget* PatternImportDialog::makeLeftColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(uiPx(8));
    auto* box = new QFrame;
    box->setObjectName("patternPreview");
    box->setFixedHeight(uiPx(PREVIEW_HEIGHT_PX));
    box->setStyleSheet(QStringLiteral("QFrame#patternPreview { border: 1px solid %1; border-radius: %2px; }")
                           .arg(uiColor("border").name())
                           .arg(uiPx(6)));
    auto* inBox = new QVBoxLayout(box);
    inBox->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
    _preview = new OutlinePreview(box);
    inBox->addWidget(_preview);
    _noFile = smallText(uiText("pattern.import.noFile"), "fg-muted");
    _noFile->setAlignment(Qt::AlignCenter);
    inBox->addWidget(_noFile);
    layout->addWidget(box);
    _pick = new Button(uiText("pattern.import.pickFile"));
    connect(_pick, &QPushButton::clicked, this, &PatternImportDialog::pickFile);
    layout->addWidget(_pick);
    _fileName = smallText({}, "fg-muted");
    layout->addWidget(_fileName);
    // The same missing callback keeps the pick button disabled in `refresh()`; this line tells the
    // user why.
    if (!_openSvg) {
        layout->addWidget(smallText(uiText("pattern.import.desktopOnly"), "fg-muted"));
    }
    // The messages get a layout of their own so that `refresh()` can empty and refill it without
    // disturbing the widgets above and below.
    _messages = new QVBoxLayout;
    _messages->setSpacing(uiPx(8));
    layout->addLayout(_messages);
    _vertexCount = smallText({}, "fg-muted");
    layout->addWidget(_vertexCount);
    layout->addStretch(1);
    return column;
}

// Everything here sits in `_controls`, so `refresh()` can lock size, thickness and name with one
// call until an import is ok.
QWidget* PatternImportDialog::makeRightColumn() {
    _controls = new QWidget;
    auto* layout = new QVBoxLayout(_controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(uiPx(12));
    layout->addWidget(importHeading(uiText("pattern.import.sizeSection")));
    auto* basis = new QHBoxLayout;
    _byWidth = toggleButton(uiText("pattern.import.basisWidth"));
    _byHeight = toggleButton(uiText("pattern.import.basisHeight"));
    // The two basis buttons belong to no button group; `refresh()` keeps exactly one of them
    // checked.
    connect(_byWidth, &QPushButton::clicked, this, [this] {
        _state.setBasis(SizeBasis::Width);
        changed();
    });
    connect(_byHeight, &QPushButton::clicked, this, [this] {
        _state.setBasis(SizeBasis::Height);
        changed();
    });
    basis->addWidget(_byWidth);
    basis->addWidget(_byHeight);
    layout->addLayout(basis);
    _size = lengthInput(1, uiText("pattern.import.sizeSection"));
    _size->onChange = [this](double v) {
        _state.setSize(v);
        changed();
    };
    layout->addWidget(_size);
    _derived = smallText({}, "fg-muted");
    layout->addWidget(_derived);

    layout->addWidget(importHeading(uiText("pattern.import.thicknessSection")));
    auto* presets = new QHBoxLayout;
    // The buttons are stored in the order of the preset array, because `refresh()` pairs both by
    // index.
    for (int mm : PATTERN_THICKNESS_PRESETS_MM) {
        QPushButton* button = toggleButton(QString::number(mm));
        connect(button, &QPushButton::clicked, this, [this, mm] {
            // The divisor must be a floating-point number: 18 / 1000.0 gives 0.018 m, while
            // whole-number division would give 0.
            _state.setThickness(mm / 1000.0);
            changed();
        });
        presets->addWidget(button);
        _presets.push_back(button);
    }
    layout->addLayout(presets);
    _thickness = lengthInput(0.5, uiText("pattern.import.thicknessSection"));
    _thickness->onChange = [this](double v) {
        _state.setThickness(v);
        changed();
    };
    layout->addWidget(_thickness);
    layout->addWidget(importHeading(uiText("pattern.import.labelField")));
    _name = new QLineEdit;
    _name->setFont(uiFont(12));
    // `textEdited` fires for the user's typing only, so the `setText` in `refresh()` does not come
    // back here as an edit.
    connect(_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state.setName(text.toStdString());
        changed();
    });
    layout->addWidget(_name);
    layout->addStretch(1);
    return _controls;
}

// Runs once at construction and again whenever the probe reports that the window has crossed the
// width limit.
void PatternImportDialog::arrangeColumns() {
    if (_wideWindow->value()) {
        _columns->setDirection(QBoxLayout::LeftToRight);
        _controls->setFixedWidth(uiPx(CONTROLS_WIDTH_PX));
    } else {
        _columns->setDirection(QBoxLayout::TopToBottom);
        // `setFixedWidth` sets both the minimum and the maximum width, so both must be released
        // for the controls to fill the stacked column.
        _controls->setMinimumWidth(0);
        _controls->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

bool PatternImportDialog::columnsSideBySide() const {
    return _columns->direction() == QBoxLayout::LeftToRight;
}

void PatternImportDialog::setOpen(bool open) {
    // Only the change from closed to open resets. Calling `setOpen(true)` on an open dialog keeps
    // what the user has entered.
    if (open && !_modal->isOpen()) {
        _state.reset();
        // Forgetting the last reported result lets the first result of the new session be reported
        // even when it equals the previous session's. `refresh()` is used instead of `changed()`,
        // so opening reports nothing.
        _lastLive.reset();
        refresh();
    }
    _modal->setOpen(open);
}

bool PatternImportDialog::isOpen() const { return _modal->isOpen(); }

// Asks for a file and returns without waiting for the answer. Until the answer comes, `_busy`
// turns away further calls and keeps the button disabled.
void PatternImportDialog::pickFile() {
    if (_busy || !_openSvg) {
        return;
    }
    _busy = true;
    _state.setError({});
    refresh();
    // The dialog holds the only lasting owner of `_alive`, so the weak pointer expires when the
    // dialog is destroyed. The callback must test it before touching `this`.
    std::weak_ptr<bool> alive = _alive;
    _openSvg([this, alive](std::optional<SvgFile> file, std::string error) {
        if (alive.expired()) {
            return;
        }
        _busy = false;
        // An answer with neither file nor error changes nothing in the state, so the previous
        // import stays. It also stays when only an error comes back.
        if (file) {
            _state.pickedFile(file->fileName, file->text);
        } else if (!error.empty()) {
            _state.setError(std::move(error));
        }
        changed();
    });
}

// Every change of the state by a control or a picked file ends here. The live result needs only an
// ok outline, so it may be reported while import is still disabled.
void PatternImportDialog::changed() {
    refresh();
    const auto result = _state.result();
    // Equal results are not repeated. With an aspect of 2, switching from width 0.1 m to height
    // turns the size into 0.05 m but leaves both dimensions as they were, so nothing is reported.
    if (isOpen() && result && result != _lastLive && onLiveChange) {
        onLiveChange(*result);
    }
    // Stored even when nothing was reported. After a failed import this becomes empty, so the same
    // result is reported again when it returns.
    _lastLive = result;
}

QStringList PatternImportDialog::messageTexts() const {
    QStringList out;
    for (int i = 0; i < _messages->count(); ++i) {
        // Items without a widget, or with one that is no label, give null in the cast and are
        // skipped.
        if (auto* label = qobject_cast<QLabel*>(_messages->itemAt(i)->widget())) {
            out << label->text();
        }
    }
    return out;
}

// Brings the widgets in line with `_state` and `_busy`. It can run at any time after construction,
// and the order of the calls that changed the state does not matter to it.
void PatternImportDialog::refresh() {
    const auto& imported = _state.imported();
    const bool ok = imported && imported->ok;
    _preview->setOutlines(ok ? imported->outlines : std::vector<Outline>{});
    _preview->setVisible(ok);
    _noFile->setVisible(!ok);
    _pick->setEnabled(!_busy && _openSvg);
    setPlainText(_fileName, QString::fromStdString(_state.fileName()));
    _fileName->setToolTip(plainToolTip(QString::fromStdString(_state.fileName())));
    _fileName->setVisible(!_state.fileName().empty());
    // `takeAt` hands the item over to the caller and does not delete its widget, so both are
    // deleted here; otherwise old boxes would remain in the window.
    while (QLayoutItem* item = _messages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!_state.error().empty()) {
        _messages->addWidget(messageBox(QString::fromStdString(_state.error()),
                                        uiColor("severity-error-bg")));
    }
    if (imported) {
        // Two passes over the same list put the problems that still block the import above those
        // already repaired, each group in its original order.
        for (bool fixed : {false, true}) {
            for (const SvgImportDiagnostic& d : imported->diagnostics) {
                if (d.autoFixed == fixed) {
                    _messages->addWidget(messageBox(
                        (fixed ? QStringLiteral("▲ ") : QStringLiteral("✕ ")) +
                            QString::fromStdString(d.message()),
                        uiColor(fixed ? "severity-warning-bg" : "severity-error-bg")));
                }
            }
        }
    }
    _vertexCount->setVisible(ok);
    if (ok) {
        _vertexCount->setText(uiText("pattern.import.vertexCount", {{"count", imported->vertexCount}}));
    }
    _controls->setEnabled(ok);
    const bool byWidth = _state.basis() == SizeBasis::Width;
    _byWidth->setChecked(byWidth);
    _byHeight->setChecked(!byWidth);
    _size->setValue(_state.size());
    // Shows the dimension the user does not enter, in millimetres with one decimal: width 0.1 m at
    // an aspect of 2 gives a height of 50.0.
    const double other = (byWidth ? _state.heightM() : _state.widthM()) * 1000;
    _derived->setText(uiText(byWidth ? "pattern.import.derivedHeight" : "pattern.import.derivedWidth",
                             {{"value", QString::number(other, 'f', 1).toStdString()}}));
    for (std::size_t i = 0; i < _presets.size(); ++i) {
        _presets[i]->setChecked(_state.isPresetActive(PATTERN_THICKNESS_PRESETS_MM[i]));
    }
    _thickness->setValue(_state.thickness());
    // The text is replaced only when it differs, because `setText` moves the cursor to the end and
    // would disturb typing in the middle of a name.
    if (_name->text().toStdString() != _state.name()) {
        _name->setText(QString::fromStdString(_state.name()));
    }
    _import->setEnabled(_state.canImport());
}

}  // namespace tevro
