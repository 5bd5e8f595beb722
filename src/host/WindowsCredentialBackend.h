// Secrets as Windows generic credentials, laid out so that entries of
// earlier versions are found again: target name key + "." + service, user
// name the key, the value as UTF-16LE without terminator, enterprise
// persistence. Built on Windows only.
#pragma once

#ifdef _WIN32

#include "host/SecretBackend.h"

namespace tevro {

class WindowsCredentialBackend : public SecretBackend {
  public:
    SecretRead read(const std::string& service, const std::string& account) override;
    SecretChange write(const std::string& service, const std::string& account,
                       const std::string& secret) override;
    SecretChange remove(const std::string& service, const std::string& account) override;
};

}  // namespace tevro

#endif
