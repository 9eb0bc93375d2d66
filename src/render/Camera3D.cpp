/*
 * Holds a camera as an eye position, a focal point and two angles. Pan, Dolly and Turn move it
 * along the axes that Math3DInterface::ComputeCoordSystem builds from eye and focus. Pan moves eye
 * and focus together, and Dolly moves only the eye but drops steps that end too close. Turn swings
 * the focus around the eye at constant distance, and Rotate only adds to the angles. Inputs are
 * first divided by a member divisor, and Reset puts the eye on the z axis at a distance scaled by
 * the AD maximum.
 */
#include "render/Camera3D.h"

#include <cstdint>

#include "context/StatusCode.h"
#include "render/Math3D.h"

namespace {

constexpr int kDefaultADMax = 2048;

// Returns p + a·x + b·y + c·z.
Vec3 Moved(Vec3 p, float a, Vec3 x, float b, Vec3 y, float c, Vec3 z) {
    return {p.x + a * x.x + b * y.x + c * z.x, p.y + a * x.y + b * y.y + c * z.y,
            p.z + a * x.z + b * y.z + c * z.z};
}

}  // namespace

int Camera3D::EffectiveADMax() { return mADMaxValue > 0 ? mADMaxValue : kDefaultADMax; }

Math3DInterface& Camera3D::Math() {
    // Math3D has no state, so a private instance behaves exactly like the context's.
    static Math3D fallback;
    return mMath3D != nullptr ? *mMath3D : fallback;
}

int Camera3D::SetCameraPosition(float x, float y, float z) {
    mCameraPosition = {x, y, z};
    return StatusOk;
}

int Camera3D::GetCameraPosition(Vec3* out) {
    *out = mCameraPosition;
    return StatusOk;
}

int Camera3D::SetFocalPoint(float x, float y, float z) {
    mFocalPoint = {x, y, z};
    return StatusOk;
}

int Camera3D::GetFocalPoint(Vec3* out) {
    *out = mFocalPoint;
    return StatusOk;
}

int Camera3D::Pan(float a, float b, float c) {
    a /= mPanDivisor;
    b /= mPanDivisor;
    c /= mPanDivisor;
    Vec3 x, y, z;
    if (Math().ComputeCoordSystem(mCameraPosition, mFocalPoint, &x, &y, &z) != StatusOk)
        return StatusFailed;
    // Eye and focus take the same offset, so the viewing direction is unchanged.
    mCameraPosition = Moved(mCameraPosition, a, x, b, y, c, z);
    mFocalPoint = Moved(mFocalPoint, a, x, b, y, c, z);
    return StatusOk;
}

int Camera3D::Dolly(float a, float b, float c) {
    const int adMax = EffectiveADMax();
    // 2096, not 2048: the step scale the plots were tuned with.
    mDollyDivisor = 2096.0f / static_cast<float>(adMax);
    // 500 applies only when the effective maximum is exactly 2048, including when the context's
    // value is not positive.
    const float minimumDistance = adMax == kDefaultADMax ? 500.0f : 2000.0f;

    a /= mDollyDivisor;
    b /= mDollyDivisor;
    c /= mDollyDivisor;
    Vec3 x, y, z;
    if (Math().ComputeCoordSystem(mCameraPosition, mFocalPoint, &x, &y, &z) != StatusOk)
        return StatusFailed;
    const Vec3 newCameraPos = Moved(mCameraPosition, a, x, b, y, c, z);
    float distance = 0.0f;
    Math().Distance(newCameraPos, mFocalPoint, &distance);
    // A step ending nearer than the minimum is dropped entirely, yet still returns StatusOk.
    if (distance >= minimumDistance) mCameraPosition = newCameraPos;
    return StatusOk;
}

int Camera3D::Turn(float a, float b, float c) {
    Vec3 x, y, z;
    if (Math().ComputeCoordSystem(mCameraPosition, mFocalPoint, &x, &y, &z) != StatusOk)
        return StatusFailed;
    float camFocusDist = 0.0f;
    Math().Distance(mCameraPosition, mFocalPoint, &camFocusDist);

    a /= mTurnDivisor;
    b /= mTurnDivisor;
    c /= mTurnDivisor;
    const Vec3 tempFocalPoint = Moved(mFocalPoint, a, x, b, y, c, z);
    float camTempFocusDist = 0.0f;
    Math().Distance(mCameraPosition, tempFocalPoint, &camTempFocusDist);
    // A step that lands the focus on the eye has no direction to swing to.
    if (!(camTempFocusDist > 0.0f)) return StatusFailed;

    // Scaling pulls the moved focus back along the eye's ray to the old distance: old 1000, moved
    // 1250, scale 0.8.
    const float scale = camFocusDist / camTempFocusDist;
    mFocalPoint = {mCameraPosition.x + (tempFocalPoint.x - mCameraPosition.x) * scale,
                   mCameraPosition.y + (tempFocalPoint.y - mCameraPosition.y) * scale,
                   mCameraPosition.z + (tempFocalPoint.z - mCameraPosition.z) * scale};
    return StatusOk;
}

int Camera3D::Rotate(float a, float b, float) {
    // The third input is ignored, and each angle takes half its scaled input.
    mAngleY += a / mRotateDivisor / 2.0f;
    mAngleX += b / mRotateDivisor / 2.0f;
    return StatusOk;
}

int Camera3D::GetAngles(float* angleY, float* angleX) {
    *angleY = mAngleY;
    *angleX = mAngleX;
    return StatusOk;
}

int Camera3D::SetAngles(float angleY, float angleX) {
    mAngleY = angleY;
    mAngleX = angleX;
    return StatusOk;
}

int Camera3D::Reset() {
    // 64-bit so that a large AD maximum cannot overflow on its way to the eye distance.
    const std::int64_t z = static_cast<std::int64_t>(EffectiveADMax()) * 4000 / 2048;
    // The eye sits at z = 4000 for 2048 and 16000 for 8192, looking at the origin.
    mCameraPosition = {0.0f, 0.0f, static_cast<float>(z)};
    mFocalPoint = {};
    mAngleY = 0.0f;
    mAngleX = 0.0f;
    return StatusOk;
}
