// Appending numbers to byte strings in a stated byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace tevro::bytes {

// Keeps only the low 16 bits: 0x1234 is written as 34 12.
inline void putLe16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
inline void putLe32(std::string& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}
inline void putBe32(std::string& out, std::uint32_t v) {
    // Starts with the shift by 24, so 0x01020304 is written as 01 02 03 04.
    for (int i = 3; i >= 0; --i) {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}
inline void putLeFloat(std::string& out, float v) {
    // Writes the float's bit pattern, not a converted integer: 1.0 is 0x3F800000 and gives 00 00
    // 80 3F.
    putLe32(out, std::bit_cast<std::uint32_t>(v));
}
inline void putBeFloat(std::string& out, float v) {
    putBe32(out, std::bit_cast<std::uint32_t>(v));
}

}  // namespace tevro::bytes
