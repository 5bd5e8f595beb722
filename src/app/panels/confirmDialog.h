// The one question service. Questions never block: the answer arrives through a
// callback, exactly once. At most one question is pending; a newer one answers the
// older with its cancel value. Without a mounted host every question answers its
// neutral value at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tevro {

struct ConfirmOptions {
    std::string message{};
    // Shown in bold right before the message (a key's name, say); plain text too.
    std::string boldLead{};
    std::optional<std::string> title{};
    std::optional<std::string> confirmLabel{};
    // Absent: the default cancel label; present but null: no cancel button.
    std::optional<std::optional<std::string>> cancelLabel{};
    std::optional<std::string> discardLabel{};  // present (even empty): the save layout
    std::optional<std::string> extraLabel{};    // present without discardLabel: a third button
    std::optional<std::string> size{};          // "sm" (default), "md", "wide", "lg"
};

// What a host hands back: true/false, or "save", "discard", "extra", "cancel", "confirm".
using ConfirmAnswer = std::variant<bool, std::string>;

// The mounted dialog host draws the pending question and calls `answerPendingQuestion`.
class ConfirmHost {
  public:
    virtual ~ConfirmHost() = default;
    virtual void present(const ConfirmOptions& options) = 0;
    // The pending question was answered by someone else (a newer question replaces it
    // through `present`; this is called when nothing replaces it).
    virtual void clear() = 0;
};

void confirmDialog(const ConfirmOptions& options, std::function<void(bool)> answer);
// Answers "save", "discard" or "cancel".
void confirmSaveDialog(ConfirmOptions options, std::function<void(const std::string&)> answer);

struct FolderDeleteQuestion {
    std::string message{};
    // Shown in bold right before the message (a key's name, say); plain text too.
    std::string boldLead{};
    std::string title{};
    std::string withChildrenLabel{};
    std::optional<std::string> onlyFolderLabel{};
    std::optional<std::string> cancelLabel{};
};
// Answers "withChildren", "onlyFolder" or "cancel".
void confirmFolderDeleteDialog(const FolderDeleteQuestion& question,
                               std::function<void(const std::string&)> answer);

void registerConfirmHost(ConfirmHost* host);
// Unregisters `host` if it is the registered one and answers a pending question false.
void unregisterConfirmHost(ConfirmHost* host);

// Called by the host when the user answers; does nothing when nothing is pending.
void answerPendingQuestion(const ConfirmAnswer& answer);
bool hasPendingQuestion();

}  // namespace tevro
