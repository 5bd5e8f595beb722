/*
 * Builds the delete question and the import choice as modals with a text body and a row of footer
 * buttons. Opening stores the paint or the pending import as the dialog's state, and closing drops
 * both modal and state. The deciding buttons take that state out first, close the dialog and then
 * call the owner's callback, so the callback runs with the dialog already closed.
 */
#include "app/paint/PaintPanelDialogs.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// The footer is switched on here because paintFooterButton adds its buttons to the footer layout.
Modal* openPaintModal(QWidget* anchor, const QString& title, ModalOptions::Size size) {
    ModalOptions options;
    options.title = title;
    options.size = size;
    options.withFooter = true;
    return new Modal(anchor->window(), options);
}

// Paint and file names come from the user, so the value is set as plain text and markup in it is
// not interpreted.
QLabel* dialogText(QWidget* parent, const QString& value, bool muted = false) {
    auto* label = new QLabel(parent);
    setPlainText(label, value);
    label->setWordWrap(true);
    label->setFont(uiFont(muted ? 12 : 13));
    if (muted) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    }
    return label;
}

// The text key doubles as the object name, which lets a button be found whatever the language. The
// connection is tied to `context`, so the action is no longer called once that object is gone.
Button* paintFooterButton(Modal* modal, const char* key, bool primary, QObject* context,
                     std::function<void()> action) {
    auto* button = new Button(uiText(key), primary ? Button::Variant::Primary : Button::Variant::Ghost,
                              Button::Size::Md);
    button->setObjectName(QString::fromLatin1(key));
    QObject::connect(button, &QPushButton::clicked, context, std::move(action));
    modal->footerLayout()->addWidget(button);
    return button;
}

}  // namespace

PaintDeleteDialog::PaintDeleteDialog(QWidget* anchor) : QObject(anchor), _anchor(anchor) {}

PaintDeleteDialog::~PaintDeleteDialog() { dropModalLater(_modal); }

// Closing first removes a modal that is still open along with its paint. It has to come before
// _paint is set, since close() resets that field.
void PaintDeleteDialog::openFor(const Paint& paint) {
    close();
    _paint = paint;
    _modal = openPaintModal(_anchor, uiText("paint.deleteModalTitle"), ModalOptions::Size::Sm);
    // Dismissing the modal itself takes the same path as the cancel button, so the stored paint is
    // cleared either way.
    _modal->onClose = [this] { close(); };
    _modal->bodyLayout()->addWidget(
        dialogText(_modal->body(), uiText("paint.deleteModalMsg", {{"name", paint.name}})));
    _modal->bodyLayout()->addWidget(dialogText(_modal->body(), uiText("paint.deleteModalSub"), true));
    paintFooterButton(_modal, "common.cancel", false, this, [this] { close(); });
    paintFooterButton(_modal, "paint.delete", true, this, [this] { confirm(); });
    _modal->setOpen(true);
}

void PaintDeleteDialog::close() {
    // This also runs from clicks on the modal's own buttons, hence a later drop instead of a
    // direct delete.
    dropModalLater(_modal);
    _paint.reset();
}

void PaintDeleteDialog::confirm() {
    // The copy is needed because close() resets _paint. A call with no paint stored does nothing
    // beyond closing.
    const std::optional<Paint> paint = _paint;
    close();
    if (paint && onConfirm) {
        onConfirm(*paint);
    }
}

PaintImportDialog::PaintImportDialog(QWidget* anchor) : QObject(anchor), _anchor(anchor) {}

PaintImportDialog::~PaintImportDialog() { dropModalLater(_modal); }

// The previous modal is dropped and the old pending import overwritten, so a second import takes
// the place of the first.
void PaintImportDialog::openFor(PendingPaintImport pending, int shelfCount) {
    dropModalLater(_modal);
    _pending = std::move(pending);
    _modal = openPaintModal(_anchor, uiText("paint.importModalTitle"), ModalOptions::Size::Md);
    _modal->onClose = [this] { close(); };
    QWidget* body = _modal->body();
    // Two counts are shown: with 12 paints in the file and 30 on the shelf, this line says 12 and
    // the muted one below says 30.
    _modal->bodyLayout()->addWidget(
        dialogText(body, uiText("paint.importModalMsg", {{"file", _pending->fileName},
                                                   {"count", int(_pending->incoming.paints.size())}})));
    _modal->bodyLayout()->addWidget(
        dialogText(body, uiText("paint.importModalCurrent", {{"count", shelfCount}}), true));
    for (const char* key : {"paint.importHintAppend", "paint.importHintReplace",
                            "paint.importHintExportFirst"}) {
        _modal->bodyLayout()->addWidget(dialogText(body, QStringLiteral("• ") + uiText(key), true));
    }
    paintFooterButton(_modal, "common.cancel", false, this, [this] { close(); });
    paintFooterButton(_modal, "paint.importBtnExportFirst", false, this, [this] { exportFirst(); });
    paintFooterButton(_modal, "paint.importBtnReplace", false, this, [this] { replace(); });
    paintFooterButton(_modal, "paint.importBtnAppend", true, this, [this] { append(); });
    _modal->setOpen(true);
}

void PaintImportDialog::close() {
    dropModalLater(_modal);
    _pending.reset();
}

// Leaves the dialog open and the pending import in place, so the user can still replace or append
// after exporting.
void PaintImportDialog::exportFirst() {
    if (onExportFirst) {
        onExportFirst();
    }
}

void PaintImportDialog::replace() {
    // Moved out before close() resets the field. The local keeps the paints alive while the
    // callback reads them by reference.
    std::optional<PendingPaintImport> pending = std::move(_pending);
    close();
    if (pending && onReplace) {
        onReplace(pending->incoming);
    }
}

void PaintImportDialog::append() {
    std::optional<PendingPaintImport> pending = std::move(_pending);
    close();
    if (pending && onAppend) {
        onAppend(pending->incoming);
    }
}

}  // namespace tevro
