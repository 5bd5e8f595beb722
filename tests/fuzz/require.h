// A failed invariant of a fuzz target: a crash the fuzzer reports with its input.
#pragma once

namespace tevro::fuzz {

inline void require(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

}  // namespace tevro::fuzz
