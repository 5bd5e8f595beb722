// Arbitrary bytes as an STL or OBJ file (the first byte picks the format), read
// through Assimp.
#include "meshImportRun.h"

// Assimp 5.2's STL reader leaks the mesh it was building when a malformed file
// makes it give up; that is the library's, not a fault of ours. The suppression
// lives in this target only, so that the glTF target keeps its leak check.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const tevro::MeshFormat format = data[0] % 2 ? tevro::MeshFormat::Obj : tevro::MeshFormat::Stl;
    tevro::fuzz::importAndCheck(tevro::MeshBytes(data + 1, data + size), format);
    return 0;
}
