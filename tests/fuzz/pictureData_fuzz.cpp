// Arbitrary bytes as a stored picture, as a picture file and as base64 text:
// every reader must answer, never crash, read past its input or grow unbounded.
#include "core/base/base64.h"
#include "core/geometry/pictureData.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tevro::decodeImageSize(bytes);
    tevro::encodeImageBytes(bytes, "image/png");
    if (auto decoded = tevro::decodeBase64(text)) {
        if (tevro::encodeBase64(*decoded).size() > size + 4) {
            __builtin_trap();  // re-encoding never grows past the text it came from
        }
    }
    // The bytes themselves as a zlib stream (through base64), within the bound
    // the program reads designs with.
    tevro::inflateStoredImage(tevro::encodeBase64(bytes), "image/png");
    return 0;
}
