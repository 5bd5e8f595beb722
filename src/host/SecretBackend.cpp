// The in-memory secret backend.
#include "host/SecretBackend.h"

namespace tevro {

// Keeps secrets in a map keyed by service and account together, and planted failures in another
// keyed by account alone. Each operation looks at the failures first, so a planted account fails
// for every service and its entries stay unchanged.
SecretRead MemorySecretBackend::read(const std::string& service, const std::string& account) {
    if (const auto f = _failures.find(account); f != _failures.end())
        return {SecretStatus::Failed, {}, f->second};
    const auto it = _entries.find({service, account});
    if (it == _entries.end())
        return {SecretStatus::NotFound, {}, {}};
    return {SecretStatus::Ok, it->second, {}};
}

SecretChange MemorySecretBackend::write(const std::string& service, const std::string& account,
                                        const std::string& secret) {
    if (const auto f = _failures.find(account); f != _failures.end())
        return {SecretStatus::Failed, f->second};
    // Adds the entry or overwrites the one there.
    _entries[{service, account}] = secret;
    return {};
}

SecretChange MemorySecretBackend::remove(const std::string& service, const std::string& account) {
    if (const auto f = _failures.find(account); f != _failures.end())
        return {SecretStatus::Failed, f->second};
    // erase() returns how many entries went, 0 or 1, so a second removal gives NotFound.
    return _entries.erase({service, account}) ? SecretChange{}
                                              : SecretChange{SecretStatus::NotFound, {}};
}

}  // namespace tevro
