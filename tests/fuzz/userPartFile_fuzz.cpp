// Arbitrary bytes as a user-part file in the parts folder, loaded as the
// program loads them at start: never a crash, a file either gives its part or
// is skipped, and a part read is written and read back unchanged.
#include "require.h"

#include "core/catalog/userPartFiles.h"
#include "core/project/FileSystem.h"

#include <map>

namespace {

using namespace tevro;
using fuzz::require;

// One folder in memory holding the file under test.
class OneFile : public FileSystem {
  public:
    explicit OneFile(std::string text) : _text(std::move(text)) {}
    std::string createFolder(const std::filesystem::path&) override { return {}; }
    std::optional<std::vector<std::string>> listFolder(const std::filesystem::path&, std::string*) override {
        return std::vector<std::string>{"part.json"};
    }
    std::optional<FileStatus> status(const std::filesystem::path&) override { return FileStatus{}; }
    std::optional<std::string> readText(const std::filesystem::path&) override { return _text; }
    std::string writeText(const std::filesystem::path&, std::string_view) override { return "read only"; }
    bool remove(const std::filesystem::path&) override { return false; }

  private:
    std::string _text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    OneFile files(std::string(reinterpret_cast<const char*>(data), size));
    SaveQueue queue{[](const std::string&, const std::string&, SaveQueue::Done done) { done("read only"); }};
    const UserPartFolder folder(&files, "/app", queue);
    const LoadedUserParts loaded = folder.loadUserParts();
    require(loaded.error.empty());
    require(loaded.parts.size() <= 1);
    for (const UserPart& part : loaded.parts) {
        require(!part.id.empty() && !part.mesh.vertices.empty() && !part.mesh.faces.empty());
        const auto file = nlohmann::ordered_json::parse(serializeUserPart(part));
        std::string problem;
        const auto again = userPartFromJson(file["part"], &problem);
        require(again && *again == part);
    }
    return 0;
}
