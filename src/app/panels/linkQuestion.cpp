// The link question.
#include "app/panels/linkQuestion.h"

#include "app/panels/confirmDialog.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

void openLinkAfterQuestion(const std::string& url,
                           std::function<bool(const std::string&)> open) {
    ConfirmOptions question;
    question.message = t("panel.property.openLinkConfirm") + "\n\n" + url;
    question.title = t("panel.property.openLink");
    question.confirmLabel = t("panel.property.openLink");
    // The callback holds its own copies of the address and of `open`, so it does not depend on the
    // caller's objects when the answer comes. An empty `open` turns a yes into nothing.
    confirmDialog(question, [url, open = std::move(open)](bool yes) {
        if (yes && open) {
            open(url);
        }
    });
}

}  // namespace tevro
