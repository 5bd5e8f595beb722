// Random ids from a generator seeded once per thread.
#include "core/records/newUuid.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace tevro {

// Makes random ids and UTC time stamps as text. Each thread seeds its own generator on first use,
// so calls from several threads share no generator and need no lock. An id is sixteen random bytes
// with a few fixed bits, written as hex.
std::string newUuid() {
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t v = engine();
        for (int k = 0; k < 8; ++k) {
            bytes[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
    }
    // Only the upper half of byte 6 is fixed: 0xAB becomes 0x4B. Byte 8 keeps its lower six bits.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(HEX[bytes[i] >> 4]);
        out.push_back(HEX[bytes[i] & 0x0F]);
    }
    return out;
}

std::string isoTimeNow() {
    using namespace std::chrono;
    // Seconds and milliseconds come from one reading, so they belong to the same instant.
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms));
    return text;
}

}  // namespace tevro
