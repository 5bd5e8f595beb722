// Arbitrary text as the update manifest, a minisign signature or key, a
// release-notes answer and the stored change-notes record: no reader throws or
// crashes, and whatever a reader accepts holds the shape it promises. A key and
// a signature read from the text are put to the check of a downloaded file,
// which must refuse it: nobody forges Ed25519 by chance.
#include "require.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/online/notesReaders.h"
#include "config/AppConfig.h"
#include "core/base/orderedJson.h"
#include "host/minisignVerify.h"
#include "host/updateManifest.h"

using tevro::fuzz::require;

namespace {

void checkManifest(const std::string& text) {
    const tevro::ManifestRead read = tevro::readUpdateManifest(text);
    require(read.manifest.has_value() != !read.error.empty());
    if (read.manifest) {
        require(tevro::parseSemVer(read.manifest->version).has_value());
    }
}

void checkSignature(const std::string& text) {
    const auto signature = tevro::readMinisignSignature(text);
    require(signature.value.has_value() != !signature.error.empty());
    const auto key = tevro::readMinisignPublicKey(text);
    require(key.value.has_value() != !key.error.empty());
}

// The key before the first NUL, the signature after it; the file is the whole input.
void checkVerification(const std::string& text) {
    const std::size_t split = text.find('\0');
    if (split == std::string::npos) {
        return;
    }
    const auto key = tevro::readMinisignPublicKey(std::string_view(text).substr(0, split));
    const auto signature = tevro::readMinisignSignature(std::string_view(text).substr(split + 1));
    if (!key.value || !signature.value) {
        return;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tevro-fuzz-update-" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary) << text;
    require(!tevro::verifyMinisignFile(*key.value, *signature.value, file.string()).empty());
    std::filesystem::remove(file);
}

void checkNotes(const std::string& text) {
    const auto json = tevro::OrderedJson::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        const auto notes = tevro::readReleaseNotes(json);
        const auto picked = tevro::pickNotesForLanguage(notes, "ja");
        if (picked) {
            require(notes && std::any_of(notes->begin(), notes->end(),
                                         [&](const auto& entry) { return entry.second == *picked; }));
        }
    }
    std::string error;
    const auto record = tevro::readChangeNotesRecord(text, error);
    require(record.has_value() == error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkManifest(text);
    checkSignature(text);
    checkVerification(text);
    checkNotes(text);
    return 0;
}
