// While loading, the button's own text gives way to a spinner and a label.
#include "app/panels/LoadingButton.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/panels/Spinner.h"
#include "app/panels/plainText.h"

namespace tevro {

// The spinner and label lie in a layout over the button's own face, centred by the two stretches.
// Hidden widgets take no room in it, so the closing refresh() leaves an idle button bare.
LoadingButton::LoadingButton(const QString& label, Variant variant, Size size, QWidget* parent)
    : Button(label, variant, size, parent),
      _spinner(new Spinner(14, {}, this)),
      _busyText(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch();
    row->addWidget(_spinner);
    row->addWidget(_busyText);
    row->addStretch();
    _busyText->setTextFormat(Qt::PlainText);
    _busyText->setAttribute(Qt::WA_TransparentForMouseEvents);
    _busyText->setStyleSheet("background: transparent; color: palette(button-text);");
    refresh();
}

void LoadingButton::setLoading(bool loading) {
    _loading = loading;
    refresh();
}

void LoadingButton::setLoadingLabel(const QString& label) {
    _loadingLabel = label;
    refresh();
}

void LoadingButton::setDisabledByCaller(bool disabled) {
    _callerDisabled = disabled;
    refresh();
}

QSize LoadingButton::sizeHint() const {
    QSize hint = Button::sizeHint();
    if (_loading) {
        const QSize busy = layout()->sizeHint();
        // While loading, the base hint is measured on a blank text, so the row sets the width if
        // it is wider: a 90 px row asks for 114.
        hint.setWidth(std::max(hint.width(), busy.width() + 24));
    }
    return hint;
}

void LoadingButton::refresh() {
    // The two reasons are kept apart, so the end of loading does not enable a button its caller
    // has disabled.
    setEnabled(!_loading && !_callerDisabled);
    _spinner->setVisible(_loading);
    _busyText->setVisible(_loading);
    if (_loading) {
        _busyText->setText(_loadingLabel.isEmpty() ? label() : _loadingLabel);
        // Blanked so that it is not painted beneath the row; label() still supplies the text to
        // restore.
        setText(QString());
    } else {
        setText(literalButtonText(label()));
    }
    updateGeometry();
}

}  // namespace tevro
