/*
 * Gives tests their folders and reads and writes whole files. The source and artefact folders come
 * from macros set at compile time. Files are opened in binary mode, so bytes pass without line end
 * conversion, and a file that cannot be opened for reading throws.
 */
#include "support/core/testPaths.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tevro::test {

std::filesystem::path sourceRoot() { return TEVRO_TEST_ROOT; }

std::filesystem::path artifactDir() {
    std::filesystem::path dir = TEVRO_TEST_OUT;
    std::filesystem::create_directories(dir);
    return dir;
}

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("tevro-test-" + std::to_string(rd()) + std::to_string(attempt));
        // Returns false when the folder already exists, so a name in use leads to another try and
        // never to a shared folder.
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
    throw std::runtime_error("no temp folder could be made");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own rights to the folder, which could stop the removal. The
    // error_code forms keep the destructor from throwing.
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(_path, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace tevro::test
