// Stands in for libFuzzer's main when a fuzz target is linked with g++ only to
// learn which core sources it needs; the program is never run.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main() {
    return LLVMFuzzerTestOneInput(nullptr, 0);
}
