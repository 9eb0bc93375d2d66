/*
 * Checks Camera3D against the context's AD maximum and Math3D: Reset puts the eye on the Z axis at
 * a distance scaled from that maximum, and Pan, Dolly and Turn move eye and focus along the axes
 * built from them. A fresh camera has its eye at (0, 0, 4000) and its focus at the origin, so its
 * view axes are X = (-1, 0, 0), Y = (0, 1, 0) and Z = (0, 0, -1). The fixture swaps the shared
 * statics in for each test and puts them back afterwards, so a failing test leaves none of them
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Camera3D.h"
#include "render/Math3D.h"

namespace {

// Installs a context AD maximum and Math3D for one test, and puts the old ones back.
class CameraContext : public testing::Test {
protected:
    // Both statics are process-wide. Saving them first lets TearDown restore whatever another test
    // or the application had set.
    void SetUp() override {
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        mSavedMath = Ostrevant3DBase::mMath3D;
        Ostrevant3DBase::mADMaxValue = 2048;
        Ostrevant3DBase::mMath3D = &mMath;
    }
    void TearDown() override {
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
        Ostrevant3DBase::mMath3D = mSavedMath;
    }

    // Eye and Focus read the camera through its out-parameter getters, so the tests can compare
    // whole vectors.
    static Vec3 Eye(Camera3D& camera) {
        Vec3 v;
        camera.GetCameraPosition(&v);
        return v;
    }
    static Vec3 Focus(Camera3D& camera) {
        Vec3 v;
        camera.GetFocalPoint(&v);
        return v;
    }

    Math3D mMath;
    int mSavedADMax = 0;
    Math3DInterface* mSavedMath = nullptr;
};

// A tolerance of a thousandth absorbs the float rounding of scaled and normalised steps.
void ExpectVec(Vec3 v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

}  // namespace

TEST_F(CameraContext, ResetPlacesTheEyeByTheADRange) {
    // An AD maximum of 0 or below is the default 2048, not an eye on the focus.
    const struct {
        int adMax;
        float eyeZ;
    } cases[] = {{32768, 64000}, {1000, 1953}, {2048, 4000}, {0, 4000}, {-7, 4000}, {1000000000, 1953125000.0f}};
    // The eye lands at adMax * 4000 / 2048 on Z: 32768 gives 64000 and 1000 gives 1953.125. The
    // earlier position, focus and angles are all discarded.
    for (const auto& c : cases) {
        Ostrevant3DBase::mADMaxValue = c.adMax;
        Camera3D camera;
        camera.SetCameraPosition(1, 2, 3);
        camera.SetFocalPoint(4, 5, 6);
        camera.SetAngles(10, 20);
        EXPECT_EQ(camera.Reset(), 0);
        ExpectVec(Eye(camera), 0, 0, c.eyeZ);
        ExpectVec(Focus(camera), 0, 0, 0);
        float angleY = 1, angleX = 1;
        camera.GetAngles(&angleY, &angleX);
        EXPECT_EQ(angleY, 0.0f);
        EXPECT_EQ(angleX, 0.0f);
    }
}

// From angles (3, 4), steps of 40 and -20 give 4 and 3.5. Each step therefore adds a fortieth of
// itself, +1 and -0.5, and the third argument, 7, leaves no trace in this case.
TEST_F(CameraContext, RotateAddsHalfTheDividedSteps) {
    Camera3D camera;
    camera.SetAngles(3, 4);
    EXPECT_EQ(camera.Rotate(40, -20, 7), 0);
    float angleY = 0, angleX = 0;
    camera.GetAngles(&angleY, &angleX);
    EXPECT_FLOAT_EQ(angleY, 4.0f);
    EXPECT_FLOAT_EQ(angleX, 3.5f);
}

// With AD maximum 2048 each pan argument is divided by 4 and applied along the view axes. 4 along
// X = (-1, 0, 0) moves both points to x = -1. Then 8 along Y lifts them 2, and -4 along Z = (0, 0,
// -1) moves them 1 toward +z.
TEST_F(CameraContext, PanMovesEyeAndFocusTogether) {
    Camera3D camera;
    EXPECT_EQ(camera.Pan(4, 0, 0), 0);
    ExpectVec(Eye(camera), -1, 0, 4000);
    ExpectVec(Focus(camera), -1, 0, 0);
    EXPECT_EQ(camera.Pan(0, 8, -4), 0);   // up by 2, one step back along the view
    ExpectVec(Eye(camera), -1, 2, 4001);
    ExpectVec(Focus(camera), -1, 2, 1);
}

TEST_F(CameraContext, DollyKeepsAMinimumDistanceFromTheFocus) {
    // The step is divided by 2096 / AD maximum; a step along the view direction (c)
    // brings the eye closer to the focus.
    const struct {
        int adMax;
        float startZ;
        float travel;   // wanted movement toward the focus
        bool moves;
    } cases[] = {
        {2048, 600, 100.1f, false}, {2048, 600, 100, true},      {0, 600, 100.1f, false},
        {0, 600, 100, true},        {32768, 2500, 500.5f, false}, {32768, 2500, 499, true},
    };
    for (const auto& c : cases) {
        Ostrevant3DBase::mADMaxValue = c.adMax;
        // An AD maximum of 0 or below behaves as 2048, so the step is scaled the same way.
        const int effective = c.adMax > 0 ? c.adMax : 2048;
        Camera3D camera;
        camera.SetCameraPosition(0, 0, c.startZ);
        // Multiplying the travel by 2096 / AD maximum cancels the camera's division, so the eye
        // should move exactly that travel toward the focus. At 2048, a travel of 100 from 600
        // lands at 500 and is kept. A travel of 100.1 would go nearer and is refused whole rather
        // than clamped.
        EXPECT_EQ(camera.Dolly(0, 0, c.travel * 2096.0f / static_cast<float>(effective)), 0);
        const float expected = c.moves ? c.startZ - c.travel : c.startZ;
        EXPECT_NEAR(Eye(camera).z, expected, 1e-2f) << "AD maximum " << c.adMax << ", travel " << c.travel;
        ExpectVec(Focus(camera), 0, 0, 0);
    }
}

// The expected focus is (4000, 0, 0) brought back to distance 4000 from the eye along (4000, 0,
// -4000). That gives x = 4000/√2 ≈ 2828 and z ≈ 1172, a 45 degree swing about the eye.
TEST_F(CameraContext, TurnSwingsTheFocusAtAFixedDistance) {
    Camera3D camera;
    EXPECT_EQ(camera.Turn(-8000, 0, 0), 0);   // 4000 along X = (-1, 0, 0): toward +x
    const Vec3 focus = Focus(camera);
    ExpectVec(Eye(camera), 0, 0, 4000);
    EXPECT_NEAR(focus.x, 4000.0f / std::sqrt(2.0f), 0.5f);
    EXPECT_NEAR(focus.z, 4000.0f - 4000.0f / std::sqrt(2.0f), 0.5f);
    float distance = 0;
    Math3D().Distance(Eye(camera), focus, &distance);
    EXPECT_NEAR(distance, 4000.0f, 0.5f);
}

// Coincident eye and focus give no view direction, and an eye straight above the focus looks along
// the up vector. In both cases all three moves return -1 and neither point moves.
TEST_F(CameraContext, MovesFailAndChangeNothingWhenTheAxesCannotBeFormed) {
    const struct {
        Vec3 eye, focus;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{0, 900, 0}, {0, 0, 0}}};
    for (const auto& c : cases) {
        Camera3D camera;
        camera.SetCameraPosition(c.eye.x, c.eye.y, c.eye.z);
        camera.SetFocalPoint(c.focus.x, c.focus.y, c.focus.z);
        EXPECT_EQ(camera.Pan(4, 4, 4), -1);
        EXPECT_EQ(camera.Dolly(4, 4, 4), -1);
        EXPECT_EQ(camera.Turn(4, 4, 4), -1);
        ExpectVec(Eye(camera), c.eye.x, c.eye.y, c.eye.z);
        ExpectVec(Focus(camera), c.focus.x, c.focus.y, c.focus.z);
    }
}

TEST_F(CameraContext, TurnOntoTheEyeIsRefused) {
    Camera3D camera;   // eye (0, 0, 4000), focus at the origin, Z = (0, 0, -1)
    EXPECT_EQ(camera.Turn(0, 0, -8000), -1);   // would put the focus on the eye
    ExpectVec(Focus(camera), 0, 0, 0);
}

// With the context's Math3D pointer cleared, the camera still builds its axes and gives the same
// pan result as with one installed.
TEST_F(CameraContext, WorksWithoutAContextMath) {
    Ostrevant3DBase::mMath3D = nullptr;
    Camera3D camera;
    EXPECT_EQ(camera.Pan(4, 0, 0), 0);
    ExpectVec(Eye(camera), -1, 0, 4000);
}
