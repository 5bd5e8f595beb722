// Arbitrary bytes as a paint shelf file: loaded at start-up as the user's
// shelf and read as an import. Nothing may throw; every paint that gets
// through has a text id, channels in 0..1, one of the five finishes and
// finite spec numbers of at least 0; what a save writes loads back the same;
// an import appended twice adds nothing the second time.
#include "require.h"

#include <cmath>
#include <map>
#include <string>

#include "core/geometry/paintedMaterial.h"
#include "core/paint/PaintShelfStore.h"
#include "core/paint/paintShelfFiles.h"
#include "core/project/FileSystem.h"

namespace {

using namespace tevro;
using fuzz::require;

// One file held in memory; writes replace it.
class MemoryFiles : public FileSystem {
  public:
    std::map<std::string, std::string> files;
    std::string createFolder(const std::filesystem::path&) override { return {}; }
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path&,
                                                       std::string*) override {
        return std::vector<std::string>{};
    }
    std::optional<FileStatus> status(const std::filesystem::path& path) override {
        const auto it = files.find(path.string());
        return it == files.end() ? std::nullopt
                                 : std::optional<FileStatus>(FileStatus{std::int64_t(it->second.size()), {}});
    }
    std::optional<std::string> readText(const std::filesystem::path& path) override {
        const auto it = files.find(path.string());
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::string writeText(const std::filesystem::path& path, std::string_view text) override {
        files[path.string()] = std::string(text);
        return {};
    }
    bool remove(const std::filesystem::path& path) override { return files.erase(path.string()) > 0; }
};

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
