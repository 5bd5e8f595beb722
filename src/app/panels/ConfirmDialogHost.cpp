// The layout table of a question and its dialog.
#include "app/panels/ConfirmDialogHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/plainText.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Any other name gives the small size, as "sm" does.
ModalOptions::Size modalSize(const std::string& size) {
    if (size == "md")
        return ModalOptions::Size::Md;
    if (size == "wide")
        return ModalOptions::Size::Wide;
    if (size == "lg")
        return ModalOptions::Size::Lg;
    return ModalOptions::Size::Sm;
}

}  // namespace

// The labels present pick the form. discardLabel makes it a save question and wins over
// extraLabel; with neither, the question is two-way. The three-way forms answer with strings, the
// two-way one with true or false. An empty discardLabel still counts as present: it gives discard,
// cancel and save, in that order, with the stock discard text.
ConfirmLayout confirmLayout(const ConfirmOptions& options) {
    ConfirmLayout layout;
    layout.saveLayout = options.discardLabel.has_value();
    layout.extraLayout = !layout.saveLayout && options.extraLabel.has_value();
    const bool threeWay = layout.saveLayout || layout.extraLayout;
    layout.title = options.title       ? *options.title
                   : layout.saveLayout ? t("confirm.saveTitle")
                                       : t("confirm.titleDefault");
    const std::string primary = options.confirmLabel ? *options.confirmLabel
                                : layout.saveLayout  ? t("confirm.saveSave")
                                                     : t("common.ok");
    const std::optional<std::string> cancel =
        options.cancelLabel ? *options.cancelLabel : std::optional<std::string>(t("common.cancel"));
    layout.size = options.size.value_or("sm");
    layout.cancelValue = threeWay ? ConfirmAnswer(std::string("cancel")) : ConfirmAnswer(false);

    if (layout.saveLayout) {
        const std::string discard =
            options.discardLabel->empty() ? t("confirm.saveDiscard") : *options.discardLabel;
        layout.buttons.push_back({discard, "ghost", std::string("discard")});
    }
    if (layout.extraLayout) {
        layout.buttons.push_back({*options.extraLabel, "ghost", std::string("extra")});
    }
    // A cancel without a value drops the button only from a two-way question; a three-way one
    // still gets it, with the default text.
    if (threeWay || cancel) {
        layout.buttons.push_back(
            {cancel.value_or(t("common.cancel")), "ghost", layout.cancelValue});
    }
    layout.buttons.push_back({primary, "primary",
                              layout.saveLayout    ? ConfirmAnswer(std::string("save"))
                              : layout.extraLayout ? ConfirmAnswer(std::string("confirm"))
                                                   : ConfirmAnswer(true)});
    return layout;
}

ConfirmDialogHost::ConfirmDialogHost(QWidget* window) : QObject(window), _window(window) {
    registerConfirmHost(this);
}

ConfirmDialogHost::~ConfirmDialogHost() {
    unregisterConfirmHost(this);
    clear();
}

void ConfirmDialogHost::present(const ConfirmOptions& options) {
    // Has to come first, as it resets _layout and drops the dialog of an earlier question.
    clear();
    _layout = confirmLayout(options);
    ModalOptions modalOptions;
    modalOptions.title = QString::fromStdString(_layout->title);
    modalOptions.size = modalSize(_layout->size);
    modalOptions.withFooter = true;
    // Every dialog is a layer of the window: the question goes over them all.
    auto* modal = new Modal(_window, modalOptions);
    // A copy for the handler, which must not depend on _layout: clear() resets that.
    const ConfirmAnswer cancelValue = _layout->cancelValue;
    modal->onClose = [cancelValue] { answerPendingQuestion(cancelValue); };

    auto* message = new QLabel(modal->body());
    message->setProperty("modalMessage", true);
    message->setWordWrap(true);
    if (options.boldLead.empty()) {
        message->setTextFormat(Qt::PlainText);
        message->setText(breakableText(QString::fromStdString(options.message)));
    } else {
        // Both parts escaped: the rich text only adds the bold.
        const auto html = [](const std::string& text) {
            // Escaping comes before the line breaks are put in; the other way round, the break
            // tags would be escaped too and shown as text.
            return breakableText(QString::fromStdString(text))
                .toHtmlEscaped()
                .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        };
        message->setTextFormat(Qt::RichText);
        // The two-argument arg fills both places in one pass, so a "%2" inside boldLead stays
        // text. With two chained calls the message would land there.
        message->setText(QStringLiteral("<b>%1</b>%2").arg(html(options.boldLead),
                                                          html(options.message)));
    }
    message->setTextInteractionFlags(Qt::NoTextInteraction);
    modal->bodyLayout()->addWidget(message);

    for (const ConfirmLayout::FooterButton& spec : _layout->buttons) {
        auto* button = new Button(
            QString::fromStdString(spec.label),
            spec.variant == "primary" ? Button::Variant::Primary : Button::Variant::Ghost,
            Button::Size::Md);
        // The question leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // spec refers into _layout, so the answer is copied as well. With the modal as its
        // context, the connection below ends when the modal is deleted.
        const ConfirmAnswer answer = spec.answer;
        QObject::connect(button, &QPushButton::clicked, modal,
                         [answer] { answerPendingQuestion(answer); });
        // The button was made without a parent; adding it to the footer's layout gives it one, and
        // with it an owner.
        modal->footerLayout()->addWidget(button);
    }
    // Set before opening, so that dialog() already gives the modal while it opens.
    _modal = modal;
    modal->setOpen(true);
}

// Also runs before the first question, when _modal is still null. Afterwards shownLayout() is
// empty until the next present.
void ConfirmDialogHost::clear() {
    _layout.reset();
    dropModalLater(_modal);
}

}  // namespace tevro
