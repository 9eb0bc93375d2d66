#pragma once
// Math3DInterface: the stateless vector-math service of the 3D camera. The single
// implementation lives in the shared context (Ostrevant3DBase::mMath3D). Every result
// is 0 for success or -1. Headless: no GL. User-interface thread only.

#include "render/Vec3.h"

class Math3DInterface {
public:
    virtual ~Math3DInterface() = default;

    // The camera's unit axes: Z along the view, X = up x Z, Y = Z x X (up is +y).
    // -1 when the eye sits on the focus or looks straight along the up vector.
    virtual int ComputeCoordSystem(Vec3 cameraPos, Vec3 focalPos, Vec3* coordSysX,
                                   Vec3* coordSysY, Vec3* coordSysZ) = 0;
    virtual int Distance(Vec3 p, Vec3 q, float* out) = 0;
    virtual int CrossProduct(Vec3 a, Vec3 b, Vec3* out) = 0;
    // Plane through p1..p3 with the (unnormalised) normal (p1 - p2) x (p3 - p2); side tells
    // whether q lies on its positive side.
    virtual int PlaneFromPoints(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 q, Plane3D* out) = 0;
    // Signed distance of p from the plane, positive behind the normal; -1 for a null normal.
    virtual int PointPlaneDistance(Vec3 p, Plane3D plane, float* out) = 0;
};
