#pragma once
// Camera3D: the camera of the 3D plot and the time plot; each creates and owns one.
// Step sizes follow the shared context's AD maximum (an AD maximum of 0 or below counts
// as the default 2048). Vector math goes through the context's Math3DInterface, or a
// private Math3D when none is installed. Headless. User-interface thread only.

#include "context/Ostrevant3DBase.h"
#include "render/Camera3DInterface.h"

class Math3DInterface;

class Camera3D : public Camera3DInterface, public Ostrevant3DBase {
public:
    int SetCameraPosition(float x, float y, float z) override;
    int GetCameraPosition(Vec3* out) override;
    int SetFocalPoint(float x, float y, float z) override;
    int GetFocalPoint(Vec3* out) override;
    int Pan(float a, float b, float c) override;
    int Dolly(float a, float b, float c) override;
    int Turn(float a, float b, float c) override;
    int Rotate(float a, float b, float c) override;
    int GetAngles(float* angleY, float* angleX) override;
    int SetAngles(float angleY, float angleX) override;
    int Reset() override;

    // The AD maximum the camera works with: the context's, or 2048 when that is not positive.
    static int EffectiveADMax();

private:
    static Math3DInterface& Math();

    Vec3 mCameraPosition{0.0f, 0.0f, 4000.0f};
    Vec3 mFocalPoint{};
    float mAngleY = 0.0f;
    float mAngleX = 0.0f;
    float mPanDivisor = 4.0f;
    float mDollyDivisor = 2.0f;
    float mTurnDivisor = 2.0f;
    float mRotateDivisor = 20.0f;
};
