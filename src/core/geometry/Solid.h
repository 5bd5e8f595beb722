// A closed triangle solid and its booleans (union, difference, intersection),
// its volume and its triangles. The solid kernel lives behind this header so that
// nothing else compiles it.
#pragma once

#include "core/geometry/BoundingBox.h"
#include "core/records/vectorMath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tevro {

// Raised when a mesh is not a closed solid or a boolean cannot be formed.
class SolidError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class BooleanOperation { Union, Difference, Intersection };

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

    // After every boolean, the triangles of one flat face are joined into one
    // polygon and filled anew, so cuts leave no strips of split triangles behind.
    Solid add(const Solid& other) const;
    Solid subtract(const Solid& other) const;  // this minus other
    Solid intersect(const Solid& other) const;
    // The union of solids that lie apart (boxes that do not touch): the shells
    // side by side, with no boolean.
    Solid addApart(const Solid& other) const;
    // When every solid is a box along the axes: the union of all, the first
    // minus the others or the part all share, worked out on the grid of their
    // coordinates (exact, and much quicker than cutting faces that lie in one
    // plane everywhere). Nothing otherwise, for a grid too large, or where the
    // result's cells meet only along an edge or at a corner.
    static std::optional<Solid> ofAxisBoxes(const std::vector<const Solid*>& solids,
                                            BooleanOperation operation);
    Solid translate(const Vec3& offset) const;
    double volume() const;
    bool isEmpty() const;
    std::size_t triangleCount() const;
    SolidMesh getMesh() const;
    BoundingBox bounds() const;  // empty for the empty solid

  private:
    friend class SolidOverlapTest;
    struct Impl;
    explicit Solid(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Whether moving solids, shifted by an offset, overlap fixed ones by more than
// `emptyVolume`. Triangles are tested against triangles through bounding-volume
// trees built once, so solids whose surfaces stay apart (and neither holds the
// other) are told apart without a boolean; where they meet, the common volume
// decides, so faces that only touch do not count.
class SolidOverlapTest {
  public:
    SolidOverlapTest(const std::vector<const Solid*>& moving,
                     const std::vector<const Solid*>& fixed, double emptyVolume);
    ~SolidOverlapTest();
    SolidOverlapTest(const SolidOverlapTest&) = delete;
    SolidOverlapTest& operator=(const SolidOverlapTest&) = delete;

    bool overlapsAt(const Vec3& offset) const;

    // Says that the coming offsets move the solids down by `lo` to `hi`: the
    // volumes are then measured on the parts of the moving solids that can
    // reach the fixed ones there (the answers stay the same, only quicker).
    void expectDropsBetween(double lo, double hi) const;

    // How far the moving solids may go along -y before any triangle's box meets
    // one of the fixed solids' (0 when some already meet, infinity when none
    // ever does): up to there no surface touches another.
    double freeFallBound() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace tevro
