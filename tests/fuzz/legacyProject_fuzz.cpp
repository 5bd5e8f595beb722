// Arbitrary text as a legacy project: the import must refuse it with a message
// or succeed, never crash; an accepted design must save as a project file that
// the project reader reads back with equal objects, and its ids are unique.
// The text is valid UTF-8, as every text file the program reads becomes.
#include "core/catalog/decodeStandardSetFileBytes.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"

#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text = tevro::sanitizeUtf8(data, size);
    tevro::LegacyImportOptions options;
    options.dmeshResolver =
        [](const std::string& name) -> std::optional<tevro::legacy::ResolvedModel> {
        if (name.size() % 2 == 0) {
            return std::nullopt;
        }
        tevro::PolygonFace face;
        face.indices = {0, 1, 2};
        return tevro::legacy::ResolvedModel{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {face}, 10, 5, {}};
    };
    const auto imported = tevro::importLegacyProjectXml(text, options);
    if (!imported) {
        if (imported.error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::set<std::string> ids;
    for (const auto& object : imported.result->project.objects) {
        if (!ids.insert(object.id).second) {
            std::abort();
        }
    }
    const tevro::ProjectFile document = tevro::legacyProjectDocument(*imported.result);
    const auto read = tevro::parseProjectJson(tevro::stringifyProject(document));
    if (!read || read.project->objects != document.objects) {
        std::abort();
    }
    if (imported.result->legacyThumbnailBase64) {
        (void)tevro::legacy::legacyThumbnailImage(*imported.result->legacyThumbnailBase64);
    }
    return 0;
}
