/*
 * Asks for the first value of a shape, a length or a text, in a modal that holds one input of each
 * sort. open() picks the sort from the shape, shows the matching input and reports the starting
 * value; after that, edits, Return in the text field and the OK and add buttons go through
 * report(), which hands the current value() to the owner's callback. Neither the OK nor the Cancel
 * button closes the modal here, so that is left to the owner through close(). onAddToDrawing has
 * to be set before open(), which decides then whether its button shows.
 */
#include "app/catalog/ExtrudeInitDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>
#include <map>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {

namespace {

constexpr double MIN_FIRST_SIZE_M = 0.001;
const char* const EMPTY_TEXT_VALUE = "Text";

// The suffix of the title and message keys of each shape.
const std::map<std::string, std::string>& keySuffixes() {
    // Needs an entry for each shape that extrudeInitInputKind() accepts: open() looks the suffix
    // up with at(), which throws on a missing key.
    static const std::map<std::string, std::string> suffixes = {
        {"panel", "Panel"},     {"roundHole", "RoundHole"}, {"hexagonalHole", "HexagonalHole"},
        {"pipe", "Pipe"},       {"frustum", "Frustum"},     {"text", "Text"},
    };
    return suffixes;
}

}  // namespace

ExtrudeInitDialog::ExtrudeInitDialog(QWidget* window) : QObject(window) {
    ModalOptions options;
    options.title = QString();
    options.size = ModalOptions::Size::Sm;
    options.withFooter = true;
    _modal = new Modal(window, options);
    _modal->setObjectName("extrudeInitDialog");
    // onCancel is read when this runs, so the owner can set it after construction.
    _modal->onClose = [this] {
        if (onCancel) {
            onCancel();
        }
    };
    _message = new QLabel;
    _message->setWordWrap(true);
    _message->setFont(uiFont(13));
    _modal->bodyLayout()->addWidget(_message);

    _number = new NumberInput;
    _number->setLengthMode(true);
    _number->setInteger(false);
    _number->setStep(0.1);
    _number->setLengthDecimals(1);
    _number->setRange(MIN_FIRST_SIZE_M, std::numeric_limits<double>::infinity());
    _number->onChange = [this](double metres) {
        // Stored first, because report() reads the value back from the input.
        _number->setValue(metres);
        report(onLiveChange);
    };
    _modal->bodyLayout()->addWidget(_number);

    _text = new QLineEdit;
    _text->setPlaceholderText(QStringLiteral("Text"));
    // textEdited fires for typing but not for setText(), so filling the field in open() sends no
    // report of its own.
    connect(_text, &QLineEdit::textEdited, this, [this] { report(onLiveChange); });
    connect(_text, &QLineEdit::returnPressed, this, [this] { report(onConfirm); });
    _modal->bodyLayout()->addWidget(_text);

    _cancel = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (onCancel) {
            onCancel();
        }
    });
    _ok = new Button(uiText("common.ok"), Button::Variant::Primary);
    connect(_ok, &QPushButton::clicked, this, [this] { report(onConfirm); });
    _add = new Button(uiText("panel.extrudeInit.addToDrawing"), Button::Variant::Primary);
    connect(_add, &QPushButton::clicked, this, [this] { report(onAddToDrawing); });
    _modal->footerLayout()->addWidget(_cancel);
    _modal->footerLayout()->addWidget(_ok);
    _modal->footerLayout()->addWidget(_add);
}

ExtrudeInitDialog::~ExtrudeInitDialog() { delete _modal.data(); }

void ExtrudeInitDialog::open(const std::string& shape, double initialNumber,
                             const std::string& initialText) {
    // Compared before _shape is overwritten. Opening again with the same shape while the modal is
    // up refreshes the labels and the add button but keeps what the user entered and sends no
    // report.
    const bool reset = !isOpen() || shape != _shape;
    _shape = shape;
    _kind = extrudeInitInputKind(shape);
    // A shape without an input kind closes the dialog, and the empty _kind then keeps report()
    // silent.
    if (!_kind) {
        return close();
    }
    const std::string suffix = keySuffixes().at(shape);
    _modal->setTitle(uiText("panel.extrudeInit.title" + suffix));
    _message->setText(uiText("panel.extrudeInit.message" + suffix));
    const bool numeric = *_kind == ExtrudeInputKind::Number;
    _number->setVisible(numeric);
    _text->setVisible(!numeric);
    _number->setAccessibleLabel(_message->text());
    _text->setAccessibleName(_message->text());
    _add->setVisible(static_cast<bool>(onAddToDrawing));
    if (!reset) {
        return;
    }
    _number->setValue(numeric ? initialNumber : 0);
    _text->setText(numeric ? QString() : QString::fromStdString(initialText));
    _modal->setOpen(true);
    if (!numeric) {
        _text->setFocus();
    }
    report(onLiveChange);
}

void ExtrudeInitDialog::close() {
    if (_modal) {
        _modal->setOpen(false);
    }
}

bool ExtrudeInitDialog::isOpen() const { return _modal && _modal->isOpen(); }

ExtrudeInitValue ExtrudeInitDialog::value() const {
    // Just the member for the current kind is filled. A number input without a value gives 0, an
    // empty text field gives EMPTY_TEXT_VALUE.
    ExtrudeInitValue v;
    if (_kind == ExtrudeInputKind::Number) {
        v.number = _number->value().value_or(0);
    } else {
        const std::string text = _text->text().toStdString();
        v.text = text.empty() ? std::string(EMPTY_TEXT_VALUE) : text;
    }
    return v;
}

void ExtrudeInitDialog::report(const std::function<void(const ExtrudeInitValue&)>& callback) const {
    if (callback && _kind) {
        callback(value());
    }
}

}  // namespace tevro
