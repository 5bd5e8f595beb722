// The update dialog over the window's Modal frame.
#include "app/online/UpdateAvailableDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "app/online/MarkdownView.h"
#include "app/online/noticeBox.h"
#include "app/panels/Button.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/Modal.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Presents one found update and carries the user's choice to the services. The dialog itself is a
// widget of no size; what is seen is a Modal made on the same window, which setVisible() opens and
// closes along with the widget. installNow() sets _installing, which disables Later and mutes
// closing, then waits for the service's callback. A successful install replaces the running
// program, so any answer at all is shown as a failure and unlocks the dialog for another try.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

UpdateAvailableDialog::UpdateAvailableDialog(UpdateInfo update, UpdateDialogServices services,
                                             QWidget* window)
    : QWidget(window), _update(std::move(update)), _services(std::move(services)) {
    setObjectName("updateAvailableDialog");
    // Takes no room and catches no clicks in the window; the Modal does the drawing.
    setFixedSize(0, 0);
    ModalOptions options;
    options.title = uiText("appUpdate.title");
    options.size = ModalOptions::Size::Wide;
    options.withFooter = true;
    _modal = new Modal(window, options);
    // Closing means Later, except while installing.
    _modal->onClose = [this] {
        if (!_installing && _services.onLater) {
            _services.onLater();
        }
    };
    build();
}

UpdateAvailableDialog::~UpdateAvailableDialog() {
    // The modal was given the window, not this dialog, so it has to be deleted here. If the window
    // destroyed it first, the QPointer is null and the delete does nothing.
    delete _modal.data();
}

Modal* UpdateAvailableDialog::modal() const {
    return _modal.data();
}

// Qt's show() and hide() come through here as well, so the modal follows whichever call is used.
void UpdateAvailableDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && parentWidget()) {
        // Long notes may take half the window's height but at least 120: a height of 900 gives
        // 450, a height of 200 gives 120. It is measured at each showing, so it follows a resized
        // window.
        _notes->setMaximumHeight(std::max(120, parentWidget()->height() / 2));
    }
    _modal->setOpen(visible);
}

void UpdateAvailableDialog::build() {
    QWidget* body = _modal->body();
    QVBoxLayout* column = _modal->bodyLayout();
    column->addWidget(wrappedLabel(uiText("appUpdate.versionSummary",
                                          {{"current", _update.currentVersion}, {"next", _update.version}}),
                                   body));
    auto* heading = wrappedLabel(uiText("appUpdate.releaseNotesHeading"), body);
    heading->setStyleSheet("font-weight: 600;");
    column->addWidget(heading);

    _notes = new MarkdownView(_services.client, body);
    _notes->setObjectName("updateNotes");
    _noNotes = wrappedLabel(uiText("appUpdate.noReleaseNotes"), body);
    _noNotes->setObjectName("updateNoNotes");
    // Absent and empty notes are treated alike; exactly one of the two widgets below is visible.
    const bool hasNotes = _update.notes && !_update.notes->empty();
    if (hasNotes) {
        _notes->setMarkdownText(QString::fromStdString(*_update.notes));
    }
    _notes->setVisible(hasNotes);
    _noNotes->setVisible(!hasNotes);
    column->addWidget(_notes);
    column->addWidget(_noNotes);

    _locationWarning = makeNoticeBox(NoticeTone::Warning, body);
    if (_update.locationIssue) {
        _locationWarning->setText(uiText(locationIssueTextKey(*_update.locationIssue)));
        _locationWarning->show();
    }
    column->addWidget(_locationWarning);
    _installError = makeNoticeBox(NoticeTone::Error, body);
    column->addWidget(_installError);
    auto* note = wrappedLabel(uiText("appUpdate.installNote"), body);
    note->setStyleSheet("color: palette(mid); font-size: 11px;");
    column->addWidget(note);

    _laterButton = new Button(uiText("appUpdate.later"), Button::Variant::Default);
    _laterButton->setObjectName("updateLater");
    // Later only tells the owner; the dialog does not hide itself.
    connect(_laterButton, &QPushButton::clicked, this, [this] {
        if (_services.onLater) {
            _services.onLater();
        }
    });
    _installButton = new LoadingButton(uiText("appUpdate.installNow"), Button::Variant::Primary);
    _installButton->setObjectName("updateInstallNow");
    _installButton->setLoadingLabel(uiText("appUpdate.installing"));
    // A location issue is fixed for the life of the dialog, so the button stays disabled
    // throughout.
    _installButton->setDisabledByCaller(_update.locationIssue.has_value());
    connect(_installButton, &QPushButton::clicked, this, [this] { installNow(); });
    // The buttons were made without a parent; adding them to the footer's layout gives them one.
    _modal->footerLayout()->addWidget(_laterButton);
    _modal->footerLayout()->addWidget(_installButton);
}

void UpdateAvailableDialog::installNow() {
    // Tested here too because installNow() is public and can be called without the button; a
    // second call during an install is ignored.
    if (_installing || _update.locationIssue) {
        return;
    }
    _installError->hide();
    setInstalling(true);
    // The install may outlast the dialog, so the callback checks that it still exists.
    QPointer<UpdateAvailableDialog> self = this;
    _services.install([self](std::optional<std::string> error) {
        if (!self) {
            return;
        }
        if (error) {
            consoleWarn("[UpdateAvailableDialog] installAndRelaunch failed: " + *error);
        }
        // No error means the installer returned without the program being replaced, which gets a
        // reason of its own. Only a real error is logged.
        self->showError(QString::fromStdString(error.value_or("app did not relaunch")));
        self->setInstalling(false);
    });
}

// The flag also decides whether closing the modal counts as Later, so it must change together with
// the two buttons.
void UpdateAvailableDialog::setInstalling(bool installing) {
    _installing = installing;
    _installButton->setLoading(installing);
    _laterButton->setEnabled(!installing);
}

void UpdateAvailableDialog::showError(const QString& reason) {
    _installError->setText(uiText("appUpdate.installFailed", {{"reason", reason.toStdString()}}));
    _installError->show();
}

}  // namespace tevro
