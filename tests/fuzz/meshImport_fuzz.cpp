// Arbitrary bytes as a glTF or GLB file: the reader is ours and tinygltf's, so
// libFuzzer's leak check after every input stays on (the Assimp formats have a
// target of their own, meshImportAssimp).
#include "meshImportRun.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    tevro::fuzz::importAndCheck(tevro::MeshBytes(data, data + size), tevro::MeshFormat::Gltf);
    return 0;
}
