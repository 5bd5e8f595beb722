// Where the secure store keeps its entries: the OS credential store in the
// program, memory in tests. One service name, account = key, secret = value.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tevro {

constexpr const char* SECURE_STORE_SERVICE = "Ofmfprk-Vlarolb-e2-xkit";

enum class SecretStatus { Ok, NotFound, Failed };

struct SecretRead {
    SecretStatus status = SecretStatus::NotFound;
    std::string value;  // the secret when Ok
    std::string error;  // the store's words when Failed
};

struct SecretChange {
    SecretStatus status = SecretStatus::Ok;
    std::string error;
};

class SecretBackend {
  public:
    virtual ~SecretBackend() = default;
    virtual SecretRead read(const std::string& service, const std::string& account) = 0;
    virtual SecretChange write(const std::string& service, const std::string& account,
                               const std::string& secret) = 0;
    // NotFound when there was no entry.
    virtual SecretChange remove(const std::string& service, const std::string& account) = 0;
};

// Entries in memory; failures can be planted per account for tests.
class MemorySecretBackend : public SecretBackend {
  public:
    SecretRead read(const std::string& service, const std::string& account) override;
    SecretChange write(const std::string& service, const std::string& account,
                       const std::string& secret) override;
    SecretChange remove(const std::string& service, const std::string& account) override;

    // Every call for this account fails with the text.
    void failFor(const std::string& account, std::string error) {
        _failures[account] = std::move(error);
    }
    std::size_t size() const { return _entries.size(); }
    bool has(const std::string& service, const std::string& account) const {
        return _entries.count({service, account}) != 0;
    }

  private:
    std::map<std::pair<std::string, std::string>, std::string> _entries;
    std::map<std::string, std::string> _failures;
};

}  // namespace tevro
