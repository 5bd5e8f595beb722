// Credential Manager calls.
#include "host/WindowsCredentialBackend.h"

#ifdef _WIN32

#include <QString>

#include <wincred.h>
#include <windows.h>

namespace tevro {
namespace {

// Stores, reads and deletes secrets through the Windows Credential Manager. The three operations
// derive the same target name from service and account, which is what lets a read or removal find
// an earlier write. Text arrives as UTF-8 and is converted to UTF-16 for the system calls, then
// back again on reading. A missing entry is reported apart from other failures, which carry the
// system's own message.
std::wstring wide(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdWString();
}

// Service "com.example.app" with account "token" gives "token.com.example.app". Changing this form
// would make entries already stored unreachable.
std::wstring targetName(const std::string& service, const std::string& account) {
    return wide(account + "." + service);
}

// Must run directly after the failed call, because another system call in between may overwrite
// the thread's error code; the code is therefore fetched before anything else.
std::string lastError() {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // The system allocates the buffer, hence the LocalFree below. Inserts are ignored because no
    // arguments are passed for placeholders such as %1. The text ends in a line break, which
    // trimmed() removes; a code without a text, say 99999, becomes "error 99999".
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message = text ? QString::fromWCharArray(text).trimmed().toStdString()
                               : "error " + std::to_string(code);
    if (text)
        LocalFree(text);
    return message;
}

}  // namespace

SecretRead WindowsCredentialBackend::read(const std::string& service, const std::string& account) {
    PCREDENTIALW credential = nullptr;
    const std::wstring target = targetName(service, account);
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        if (GetLastError() == ERROR_NOT_FOUND)
            return {SecretStatus::NotFound, {}, {}};
        return {SecretStatus::Failed, {}, lastError()};
    }
    const auto* units = reinterpret_cast<const char16_t*>(credential->CredentialBlob);
    // The blob size is in bytes and there is no terminator, so the length must be given: 10 bytes
    // are 5 UTF-16 units. fromUtf16 copies them, which is why the credential can be freed right
    // after.
    const QString value = QString::fromUtf16(units, credential->CredentialBlobSize / 2);
    CredFree(credential);
    return {SecretStatus::Ok, value.toStdString(), {}};
}

SecretChange WindowsCredentialBackend::write(const std::string& service, const std::string& account,
                                             const std::string& secret) {
    // The structure takes non-const pointers and does not own them, so these strings are mutable
    // locals that live until CredWriteW has returned.
    std::wstring target = targetName(service, account);
    std::wstring user = wide(account);
    std::wstring comment = L"Tevrona secure store";
    const QString value = QString::fromStdString(secret);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.Comment = comment.data();
    // Two bytes per UTF-16 unit, terminator not counted: "abc" is stored as 6 bytes.
    credential.CredentialBlobSize = static_cast<DWORD>(value.size() * 2);
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<QChar*>(value.constData()));
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    // An existing credential with the same target and type is overwritten, so setting a key again
    // needs no removal first.
    if (!CredWriteW(&credential, 0))
        return {SecretStatus::Failed, lastError()};
    return {};
}

SecretChange WindowsCredentialBackend::remove(const std::string& service,
                                              const std::string& account) {
    const std::wstring target = targetName(service, account);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        if (GetLastError() == ERROR_NOT_FOUND)
            return {SecretStatus::NotFound, {}};
        return {SecretStatus::Failed, lastError()};
    }
    return {};
}

}  // namespace tevro

#endif
