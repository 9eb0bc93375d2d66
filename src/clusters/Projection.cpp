/*
 * Carries an object point through the model-view matrix and then the projection matrix to clip
 * coordinates, divides by the clip w, and scales the result onto the viewport rectangle and the
 * 0..1 depth range.
 */
#include "clusters/Projection.h"

namespace Projection {
namespace {

// Column-major product: element (row, col) sits at m[col * 4 + row], so output row r sums m[r],
// m[4 + r], m[8 + r], m[12 + r] against v; the nested call applies the model-view first.
std::array<double, 4> Multiply(const std::array<double, 16>& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return out;
}

}  // namespace

bool ProjectToWindow(double objX, double objY, double objZ, const std::array<double, 16>& modelview,
                     const std::array<double, 16>& projection, const std::array<int, 4>& viewport,
                     WindowPoint& out) {
    const std::array<double, 4> clip = Multiply(projection, Multiply(modelview, {objX, objY, objZ, 1.0}));
    if (clip[3] == 0.0) return false;
    // Normalised device coordinates -1..1 mapped onto the viewport and the depth range 0..1.
    const double ndcX = clip[0] / clip[3];
    const double ndcY = clip[1] / clip[3];
    const double ndcZ = clip[2] / clip[3];
    // Example: ndcX of -1 lands on viewport[0], 0 on its middle, 1 on viewport[0] + viewport[2]; y
    // is mapped the same way from viewport[1] and viewport[3].
    out.x = viewport[0] + (ndcX * 0.5 + 0.5) * viewport[2];
    out.y = viewport[1] + (ndcY * 0.5 + 0.5) * viewport[3];
    out.z = ndcZ * 0.5 + 0.5;
    return true;
}

}  // namespace Projection
