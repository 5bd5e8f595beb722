// Where a test finds its fixtures and leaves its artefacts.
#pragma once

#include <filesystem>
#include <string>

namespace tevro::test {

// The tests/ folder of the source tree.
std::filesystem::path sourceRoot();
// The build folder's tests/artifacts: screenshots, contact sheets, logs.
std::filesystem::path artifactDir();
// A fresh empty folder under the system temp folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tevro::test
