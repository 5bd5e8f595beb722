// Arbitrary text as the update manifest, a minisign signature or key, a
// release-notes answer and the stored change-notes record: no reader throws or
// crashes, and whatever a reader accepts holds the shape it promises.
#include "require.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/online/notesReaders.h"
#include "config/AppConfig.h"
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

void checkNotes(const std::string& text) {
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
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
    checkNotes(text);
    return 0;
}
