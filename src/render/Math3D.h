#pragma once
// Math3D: the implementation of Math3DInterface, in single precision. No data; one
// process-wide instance in the shared context, tests make their own. Headless.
// User-interface thread only (stateless, so in fact any thread).

#include "render/Math3DInterface.h"

class Math3D : public Math3DInterface {
public:
    int ComputeCoordSystem(Vec3 cameraPos, Vec3 focalPos, Vec3* coordSysX, Vec3* coordSysY,
                           Vec3* coordSysZ) override;
    int Distance(Vec3 p, Vec3 q, float* out) override;
    int CrossProduct(Vec3 a, Vec3 b, Vec3* out) override;
    int PlaneFromPoints(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 q, Plane3D* out) override;
    int PointPlaneDistance(Vec3 p, Plane3D plane, float* out) override;
};
