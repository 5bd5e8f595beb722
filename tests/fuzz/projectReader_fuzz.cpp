// Arbitrary bytes as a file the user opens, through the program's own reader
// (byte-order mark, UTF-8 repair, the XML sniff and the legacy import, the
// guard around it all): it must refuse with a message or read, never crash or
// hang. What it reads becomes models and meshes that are safe to index; its
// first save must read back and save again to the same text.
#include "meshChecks.h"

#include "core/model/modelFromPlain.h"
#include "core/project/parseProjectFile.h"
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"

#include <cstdlib>
#include <string_view>

namespace {

// The first byte picks the name the file was opened under.
constexpr std::string_view NAMES[] = {"design.tevro4", "design.json", "design.tevro",
                                      "DESIGN.TEVRO4"};

void requireOrAbort(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view name = NAMES[data[0] % std::size(NAMES)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const tevro::ProjectFileReadResult read = tevro::parseProjectFile(text, name);
    if (!read) {
        requireOrAbort(!read.error.empty());
        return 0;
    }
    const tevro::ProjectFile& project = read.loaded->project;
    for (const tevro::ObjectRecord& record : project.objects) {
        requireOrAbort(tevro::modelFromPlain(record) != nullptr);
        tevro::fuzz::requireSceneTree(tevro::createMeshFromPlain(record));
    }
    const std::string saved = tevro::stringifyProject(project);
    const auto again = tevro::parseProjectJson(saved);
    requireOrAbort(static_cast<bool>(again));
    requireOrAbort(tevro::stringifyProject(*again.project) == saved);
    return 0;
}
