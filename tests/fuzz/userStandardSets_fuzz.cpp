// Arbitrary bytes as a set file in the user's standards folder, read as the
// program reads that folder at start-up. Nothing may throw; each set that loads
// is editable and holds only standards that pass the folder's own check
// unchanged; a loaded set saved back to the folder loads the same again.
#include "memoryFiles.h"
#include "require.h"

#include <string>

#include "core/catalog/standardSetFiles.h"
#include "core/catalog/validateStandard.h"

namespace {

using namespace tevro;
using fuzz::MemoryFiles;
using fuzz::require;

std::vector<StandardSet> loadAll(MemoryFiles& files) {
    SaveQueue queue([&files](const std::string& path, const std::string& body, SaveQueue::Done done) {
        done(files.writeText(path, body));
    });
    const LoadedStandardSets loaded = StandardSetFolder(&files, "/app", queue).loadUserStandardSets();
    require(loaded.error.empty());
    return loaded.sets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    MemoryFiles files;
    files.writeText("/app/standards/set.tevro_std.json",
                    std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<StandardSet> sets = loadAll(files);
    require(sets.size() <= 1);
    if (sets.empty()) {
        return 0;
    }
    const StandardSet& set = sets[0];
    require(set.editable);
    for (const Standard& standard : set.standards) {
        const auto again = validateStoredStandard(standardToJson(standard));
        require(again && *again == standard);
    }
    MemoryFiles saved;
    saved.writeText("/app/standards/set.tevro_std.json", serializeStandardSet(set));
    const std::vector<StandardSet> reloaded = loadAll(saved);
    require(reloaded.size() == 1 && reloaded[0] == set);
    return 0;
}
