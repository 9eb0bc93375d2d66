/*
 * Checks Projection::ProjectToWindow against the fixed-function OpenGL path: modelview, then
 * projection, then division by w, then viewport mapping with window depth in 0..1. Each table row
 * gives an object point, the matrices and viewport, and the expected window point. A last check
 * shows that w = 0 makes the call fail and leave its output alone.
 */
#include "clusters/Projection.h"

#include <gtest/gtest.h>

namespace {

using Matrix = std::array<double, 16>;
constexpr Matrix Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// glOrtho(left, right, bottom, top, near, far), column-major.
Matrix Ortho(double l, double r, double b, double t, double n, double f) {
    // Column-major storage, so the translation terms sit at indices 12, 13 and 14.
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
            -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
}

TEST(Projection, MatchesTheFixedPipeline) {
    Matrix translate = Identity;
    translate[12] = 10;  // x + 10, stored in the last column
    translate[13] = -5;
    // Column-major index 11 is row 3 of column 2, so w = -z, and index 10 makes z' = -z. For (1,
    // -1, -2), clip is (1, -1, 2, 2) and NDC is (0.5, -0.5, 1), which gives window (75, 25, 1) on
    // a 100 x 100 viewport.
    Matrix perspective{};  // a frustum-like matrix: w = -z
    perspective[0] = perspective[5] = 1;
    perspective[10] = -1;
    perspective[11] = -1;

    struct Case {
        const char* name;
        double x, y, z;
        Matrix modelview, projection;
        std::array<int, 4> viewport;
        double winX, winY, winZ;
    };
    const Case cases[] = {
        {"identity centre", 0, 0, 0, Identity, Identity, {0, 0, 100, 200}, 50, 100, 0.5},
        {"identity corner", 1, 1, 1, Identity, Identity, {0, 0, 100, 200}, 100, 200, 1},
        {"viewport offset", -1, -1, -1, Identity, Identity, {20, 30, 100, 200}, 20, 30, 0},
        {"ortho pixels", 25, 75, 0, Identity, Ortho(0, 100, 0, 100, -1, 1), {0, 0, 100, 100}, 25, 75, 0.5},
        {"translated", 15, 80, 0, translate, Ortho(0, 100, 0, 100, -1, 1), {0, 0, 100, 100}, 25, 75, 0.5},
        {"perspective divide", 1, -1, -2, Identity, perspective, {0, 0, 100, 100}, 75, 25, 1},
    };
    // Identity centre: NDC 0 maps to the middle of a 100 x 200 viewport, (50, 100), with depth
    // 0.5. Translated: 15 + 10 = 25 and 80 - 5 = 75.
    for (const Case& c : cases) {
        Projection::WindowPoint out;
        ASSERT_TRUE(Projection::ProjectToWindow(c.x, c.y, c.z, c.modelview, c.projection, c.viewport, out)) << c.name;
        EXPECT_NEAR(out.x, c.winX, 1e-9) << c.name;
        EXPECT_NEAR(out.y, c.winY, 1e-9) << c.name;
        EXPECT_NEAR(out.z, c.winZ, 1e-9) << c.name;
    }
    Projection::WindowPoint untouched{1, 2, 3};
    // The origin under the w = -z matrix has w = 0, so projection fails and untouched.x keeps its
    // 1.
    EXPECT_FALSE(Projection::ProjectToWindow(0, 0, 0, Identity, perspective, {0, 0, 100, 100}, untouched));
    EXPECT_EQ(untouched.x, 1);
}

}  // namespace
