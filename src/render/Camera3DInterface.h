#pragma once
// Camera3DInterface: a perspective camera driven by mouse and wheel steps: an eye point,
// a look-at point, two view angles (degrees) that the plot applies to its data, and
// pan, dolly, turn and rotate moves. Owned by the plot that creates it. Headless.
// User-interface thread only.

#include "render/Vec3.h"

class Camera3DInterface {
public:
    virtual ~Camera3DInterface() = default;

    virtual int SetCameraPosition(float x, float y, float z) = 0;
    virtual int GetCameraPosition(Vec3* out) = 0;
    virtual int SetFocalPoint(float x, float y, float z) = 0;
    virtual int GetFocalPoint(Vec3* out) = 0;
    // Moves eye and focus together along the camera's axes; -1 (nothing moved) when the
    // axes cannot be formed.
    virtual int Pan(float a, float b, float c) = 0;
    // Moves the eye only, never closer to the focus than a minimum distance.
    virtual int Dolly(float a, float b, float c) = 0;
    // Swings the focus around the eye, keeping their distance.
    virtual int Turn(float a, float b, float c) = 0;
    // Adds steps to the two view angles (c has no effect).
    virtual int Rotate(float a, float b, float c) = 0;
    virtual int GetAngles(float* angleY, float* angleX) = 0;
    virtual int SetAngles(float angleY, float angleX) = 0;
    // Eye back on the z axis at a distance that fits the AD range, focus at the origin,
    // angles 0; the step divisors stay.
    virtual int Reset() = 0;
};
