/*
 * Checks Math3D's vector helpers: view axes from an eye and a focus, distance, cross product, and
 * planes through three points with point-to-plane distance. Each returns 0 on success and -1 on
 * failure.
 */
#include <gtest/gtest.h>

#include "render/Math3D.h"

namespace {

void ExpectVec(Vec3 v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

}  // namespace

TEST(Math3D, CoordinateSystemOfTheDefaultCamera) {
    Math3D math;
    Vec3 x, y, z;
    // Z is the unit direction from eye to focus. X matches up (0, 1, 0) × Z = (-1, 0, 0), and Y
    // matches Z × X = (0, 1, 0).
    ASSERT_EQ(math.ComputeCoordSystem({0, 0, 4000}, {0, 0, 0}, &x, &y, &z), 0);
    ExpectVec(z, 0, 0, -1);
    ExpectVec(x, -1, 0, 0);
    ExpectVec(y, 0, 1, 0);
}

TEST(Math3D, CoordinateSystemFailsWithoutAViewDirectionAcrossTheUpVector) {
    Math3D math;
    const struct {
        Vec3 eye, focus;
    } cases[] = {{{5, 5, 5}, {5, 5, 5}}, {{0, 100, 0}, {0, 0, 0}}, {{3, -50, 2}, {3, 10, 2}}};
    // Each case gives a null view direction or one parallel to the up vector, so no X can be
    // formed.
    for (const auto& c : cases) {
        Vec3 x{9, 9, 9}, y{9, 9, 9}, z{9, 9, 9};
        EXPECT_EQ(math.ComputeCoordSystem(c.eye, c.focus, &x, &y, &z), -1);
        ExpectVec(x, 9, 9, 9);   // outputs untouched on failure
    }
}

TEST(Math3D, DistanceAndCrossProduct) {
    Math3D math;
    float d = 0;
    EXPECT_EQ(math.Distance({1, 2, 3}, {4, 6, 3}, &d), 0);
    EXPECT_FLOAT_EQ(d, 5.0f);
    Vec3 out;
    EXPECT_EQ(math.CrossProduct({1, 0, 0}, {0, 1, 0}, &out), 0);
    ExpectVec(out, 0, 0, 1);
    // (3·7 − 4·6, 4·5 − 2·7, 2·6 − 3·5) = (−3, 6, −3).
    math.CrossProduct({2, 3, 4}, {5, 6, 7}, &out);
    ExpectVec(out, -3, 6, -3);
}

TEST(Math3D, PlaneFromPointsAndDistance) {
    Math3D math;
    Plane3D plane;
    // The three points span z = 0, and the fourth point lies below that plane. The plane comes out
    // with normal (0, 0, −1) and side 1.
    ASSERT_EQ(math.PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, -1}, &plane), 0);
    EXPECT_FLOAT_EQ(plane.normal[0], 0.0f);
    EXPECT_FLOAT_EQ(plane.normal[1], 0.0f);
    EXPECT_FLOAT_EQ(plane.normal[2], -1.0f);
    EXPECT_FLOAT_EQ(plane.d, 0.0f);
    EXPECT_EQ(plane.side, 1);

    float distance = 0;
    EXPECT_EQ(math.PointPlaneDistance({7, 7, 3}, plane, &distance), 0);
    EXPECT_FLOAT_EQ(distance, 3.0f);

    Plane3D flat;   // null normal
    distance = 42;
    // A zero normal gives -1 and resets the distance to 0 instead of leaving 42.
    EXPECT_EQ(math.PointPlaneDistance({1, 1, 1}, flat, &distance), -1);
    EXPECT_EQ(distance, 0.0f);
}
