/*
 * Orders pick hits by truncated distance, then puts objects of zero volume first, then prefers the
 * smaller one. Flat objects are compared by their largest face, since their volumes are all 0.
 */
#include "app/manipulators/pickOrdering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tevro::manipulators {

namespace {

constexpr double NO_SIZE = std::numeric_limits<double>::infinity();

// An unknown size counts as infinite, so it loses a distance tie to a known finite one.
double volumeKey(const std::optional<Vec3>& s) {
    return s ? s->x * s->y * s->z : NO_SIZE;
}

double largestFaceArea(const std::optional<Vec3>& s) {
    if (!s) {
        return NO_SIZE;
    }
    double best = 0;
    // A size of 2 x 0 x 3 gives 6; a line or a point gives 0.
    const auto face = [&best](double a, double b) {
        if (a > 0 && b > 0) {
            best = std::max(best, a * b);
        }
    };
    face(s->x, s->y);
    face(s->y, s->z);
    face(s->x, s->z);
    return best;
}

}  // namespace

void sortPickCandidates(std::vector<PickCandidate>& candidates) {
    // Whole steps keep the order transitive, which a tolerance would not: 1.00004 and 1.00009 both
    // become 10000 and tie, while 1.00011 becomes 10001.
    const auto truncated = [](double d) { return std::trunc(d * PICK_DISTANCE_SCALE); };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const PickCandidate& a, const PickCandidate& b) {
                         const double da = truncated(a.distance);
                         const double db = truncated(b.distance);
                         if (da != db) {
                             return da < db;
                         }
                         const double va = volumeKey(a.objectSize);
                         const double vb = volumeKey(b.objectSize);
                         if ((va == 0) != (vb == 0)) {
                             return va == 0;
                         }
                         if (va == 0) {
                             return largestFaceArea(a.objectSize) < largestFaceArea(b.objectSize);
                         }
                         return va < vb;
                     });
}

}  // namespace tevro::manipulators
