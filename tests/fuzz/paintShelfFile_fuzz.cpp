// Arbitrary bytes as a paint shelf file: loaded at start-up as the user's
// shelf and read as an import. Nothing may throw; every paint that gets
// through has a text id, channels in 0..1, one of the five finishes and
// finite spec numbers of at least 0; what a save writes loads back the same;
// an import appended twice adds nothing the second time.
#include "memoryFiles.h"
#include "require.h"

#include <cmath>
#include <string>

#include "core/geometry/paintedMaterial.h"
#include "core/paint/PaintShelfStore.h"
#include "core/paint/paintShelfFiles.h"

namespace {

using namespace tevro;
using fuzz::MemoryFiles;
using fuzz::require;

bool inUnit(double c) { return std::isfinite(c) && c >= 0 && c <= 1; }

void requireUsable(const PaintShelf& shelf) {
    for (const Paint& p : shelf.paints) {
        require(inUnit(p.color.r) && inUnit(p.color.g) && inUnit(p.color.b));
        require(std::string(findPaintFinish(p.finish).finish) == p.finish);
        for (const PaintSpec& s : p.specs) {
            for (double v : {s.capacity, s.area, s.price}) {
                require(std::isfinite(v) && v >= 0);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    SaveQueue queue([&files](const std::string& path, const std::string& body, SaveQueue::Done done) {
        done(files.writeText(path, body));
    });
    PaintShelfFolder folder(&files, "/app", queue, [](const std::string&) {});
    files.writeText(folder.paintShelfPath(), text);

    const std::optional<PaintShelf> loaded = folder.loadPaintShelf();
    const PaintShelfFileReading reading = readPaintShelfFileText(text);
    require(loaded.has_value() == (reading.problem == PaintShelfFileReading::Problem::None));
    if (!loaded) {
        require(*files.readText(folder.paintShelfPath()) == text);  // left as it was
        return 0;
    }
    require(loaded->id == USER_SHELF_ID && !loaded->isPreset);
    requireUsable(*loaded);

    // Saved and loaded again: the same shelf.
    folder.saveShelf(*loaded, [](std::optional<std::string>, const std::string& error) {
        require(error.empty());
    });
    const std::optional<PaintShelf> again = folder.loadPaintShelf();
    require(again && *again == *loaded);

    // Read as an import and appended twice: the second adds nothing.
    PaintShelfStore store([] {}, [] { return std::string("2026-01-01T00:00:00.000Z"); });
    const PaintShelf incoming = paintShelfFromJson(reading.shelf, {});
    const ImportAppendCounts first = store.appendImportedPaints(incoming.paints);
    require(first.added + first.skipped == int(incoming.paints.size()));
    require(store.appendImportedPaints(incoming.paints).added == 0);
    for (const Paint& p : store.state().shelf.paints) {
        require(store.resolvePaint(p.id).has_value());
    }
    return 0;
}
