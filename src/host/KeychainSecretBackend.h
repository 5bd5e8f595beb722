// Secrets in the operating system's credential store through QtKeychain
// (Secret Service on Linux, Keychain on macOS). Never falls back to a
// plain-text file.
#pragma once

#include <memory>

#include "host/SecretBackend.h"

namespace tevro {

class KeychainSecretBackend : public SecretBackend {
  public:
    SecretRead read(const std::string& service, const std::string& account) override;
    SecretChange write(const std::string& service, const std::string& account,
                       const std::string& secret) override;
    SecretChange remove(const std::string& service, const std::string& account) override;
};

// The store the program uses on this platform: Credential Manager on
// Windows, QtKeychain elsewhere.
std::unique_ptr<SecretBackend> makePlatformSecretBackend();

}  // namespace tevro
