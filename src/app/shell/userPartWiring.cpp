// Joining the user-part store to the root's start-up.
#include "app/shell/userPartWiring.h"

namespace tevro {

void wireUserParts(AppSeams& seams, UserPartStore& store, const UserPartFolder& folder) {
    UserPartStore* parts = &store;
    const UserPartFolder* files = &folder;
    seams.loadUserParts = [parts, files](std::function<void(const std::string&)> done) {
        LoadedUserParts loaded = files->loadUserParts();
        if (!loaded.error.empty()) {
            return done(loaded.error);  // the store stays empty
        }
        if (!loaded.parts.empty()) {
            parts->restoreParts(std::move(loaded.parts));
        }
        done({});
    };
}

}  // namespace tevro
