// Render and pick layers: a 32-bit mask; a node is drawn by a camera, and hit
// by a ray caster, when their masks share a bit. Layer 0 is the default.
#pragma once

#include <cstdint>

namespace tevro::render {

struct Layers {
    std::uint32_t mask = 1;

    void set(int layer) { mask = 1u << layer; }
    void enable(int layer) { mask |= 1u << layer; }
    void disable(int layer) { mask &= ~(1u << layer); }
    void enableAll() { mask = 0xFFFFFFFFu; }
    bool isEnabled(int layer) const { return (mask & (1u << layer)) != 0; }
    bool test(const Layers& other) const { return (mask & other.mask) != 0; }
};

}  // namespace tevro::render
