// Stand-ins for the catalogue dialogs' tests: recorded toasts and recorded
// set-file writes, removals, open dialogs, save dialogs and browser opens.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/catalog/standardSetServices.h"
#include "app/panels/notify.h"

namespace tevro::test {

// Registers itself for its own lifetime, so a test only has to keep one in scope to collect the
// toasts shown meanwhile.
class RecordedToasts : public ToastTarget {
  public:
    struct Toast {
        std::string message;
        ToastSeverity severity = ToastSeverity::Info;
        int duration = 3500;
    };
    RecordedToasts() { registerToastTarget(this); }
    ~RecordedToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        // Options left unset are recorded as Info and 3500, the defaults of Toast itself. The
        // returned number is the count so far: 1 for the first toast, 2 for the second, never 0.
        toasts.push_back({message, options.severity.value_or(ToastSeverity::Info), options.duration.value_or(3500)});
        return static_cast<int>(toasts.size());
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Toast& t : toasts) {
            out.push_back(t.message);
        }
        return out;
    }
    std::vector<Toast> toasts;
};

// Each service records its call and answers at once, before it returns, from the fields a test has
// set. The services point back to this object, so it must outlive them and stay where it is.
struct RecordedSetFiles {
    std::vector<StandardSet> saved;
    std::vector<std::string> deleted;
    std::string saveError, deleteError;
    // Each import takes one entry from the front. With one file queued, the first import gets it
    // and the second gets nothing.
    std::deque<std::optional<ImportedSetFile>> toImport;
    std::string importError;
    struct Export {
        std::string text, name;
    };
    std::vector<Export> exported;
    // Handed to the callback of each export; no file is written there.
    std::optional<std::string> exportPath = "/tmp/out.tevro_std.json";
    std::vector<std::string> opened;
    bool openFails = false;

    int savesOf(const std::string& id) const {
        int n = 0;
        for (const StandardSet& s : saved) {
            // The comparison adds 1 for a match and 0 otherwise, so repeated saves of one id are
            // all counted.
            n += s.id == id;
        }
        return n;
    }

    StandardSetFileServices hooks() {
        StandardSetFileServices h;
        h.saveUserSet = [this](const StandardSet& set, std::function<void(const std::string&)> done) {
            // Recorded before the callback runs, so the callback already finds the set in the
            // list, and a save answered with an error counts too.
            saved.push_back(set);
            done(saveError);
        };
        h.deleteUserSetFile = [this](const std::string& id) {
            deleted.push_back(id);
            return deleteError;
        };
        h.importFile = [this](std::function<void(std::optional<ImportedSetFile>, std::string)> done) {
            std::optional<ImportedSetFile> next;
            if (!toImport.empty()) {
                next = toImport.front();
                toImport.pop_front();
            }
            // The error text goes along whether or not a file was queued, so a test that wants a
            // plain failure leaves the queue empty.
            done(next, importError);
        };
        h.exportFile = [this](const std::string& text, const std::string& name,
                              std::function<void(std::optional<std::string>, std::string)> done) {
            exported.push_back({text, name});
            done(exportPath, {});
        };
        h.openExternal = [this](const std::string& url) {
            opened.push_back(url);
            // The address is kept even when the opening is made to fail, so a test can check both
            // the attempt and the reaction.
            return !openFails;
        };
        return h;
    }
};

}  // namespace tevro::test
