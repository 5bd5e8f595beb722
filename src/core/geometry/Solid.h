// A closed triangle solid and its booleans (union, difference, intersection),
// its volume and its triangles. The solid kernel lives behind this header so that
// nothing else compiles it.
#pragma once

#include "core/records/vectorMath.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tevro {

// Raised when a mesh is not a closed solid or a boolean cannot be formed.
class SolidError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Positions (numProp floats per vertex, x y z first) and triangles as indices.
struct SolidMesh {
    int numProp = 3;
    std::vector<float> vertProperties;
    std::vector<std::uint32_t> triVerts;
};

class Solid {
  public:
    Solid();  // the empty solid
    ~Solid();
    Solid(Solid&&) noexcept;
    Solid& operator=(Solid&&) noexcept;
    Solid(const Solid&) = delete;
    Solid& operator=(const Solid&) = delete;

    // Throws SolidError when the triangles do not bound a closed volume without
    // self-intersections. No triangle at all is the empty solid.
    static Solid fromMesh(const SolidMesh& mesh);

    Solid add(const Solid& other) const;
    Solid subtract(const Solid& other) const;  // this minus other
    Solid intersect(const Solid& other) const;
    Solid translate(const Vec3& offset) const;
    double volume() const;
    bool isEmpty() const;
    std::size_t triangleCount() const;
    SolidMesh getMesh() const;

  private:
    struct Impl;
    explicit Solid(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace tevro
