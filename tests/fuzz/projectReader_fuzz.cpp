// Arbitrary text as a project file: the reader must refuse it with a message or
// read it, never crash; what it reads must write a file that reads again, and
// saving that again must change nothing.
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = tevro::parseProjectJson(text);
    if (!first) {
        if (first.error.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = tevro::stringifyProject(*first.project);
    auto second = tevro::parseProjectJson(written);
    if (!second) {
        std::abort();
    }
    const std::string rewritten = tevro::stringifyProject(*second.project);
    auto third = tevro::parseProjectJson(rewritten);
    if (!third || tevro::stringifyProject(*third.project) != rewritten) {
        std::abort();
    }
    return 0;
}
