/*
 * Single-precision vector helpers for the camera. Each function writes through its out pointer and
 * returns StatusOk or StatusFailed. ComputeCoordSystem builds its axes from Distance and
 * CrossProduct.
 */
#include "render/Math3D.h"

#include <cmath>

#include "context/StatusCode.h"

namespace {

Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scaled(Vec3 a, float factor) { return {a.x * factor, a.y * factor, a.z * factor}; }
float Dot(const float normal[3], Vec3 p) { return normal[0] * p.x + normal[1] * p.y + normal[2] * p.z; }

}  // namespace

int Math3D::ComputeCoordSystem(Vec3 cameraPos, Vec3 focalPos, Vec3* coordSysX, Vec3* coordSysY,
                               Vec3* coordSysZ) {
    const Vec3 upVector{0.0f, 1.0f, 0.0f};
    const Vec3 origin{};
    float dist = 0.0f;
    Distance(cameraPos, focalPos, &dist);
    // The negated test also fails a NaN distance; on any failure the outputs are left untouched.
    if (!(dist > 0.0f)) return StatusFailed;

    const Vec3 z = Scaled(Minus(focalPos, cameraPos), 1.0f / dist);
    Vec3 x;
    Vec3 y;
    // X = up × Z is zero when the view runs along up, which the length check catches. For example,
    // eye (0,0,4000) and focus at the origin give Z = (0,0,-1), X = (-1,0,0) and Y = (0,1,0).
    CrossProduct(upVector, z, &x);
    CrossProduct(z, x, &y);

    float lengthX = 0.0f;
    float lengthY = 0.0f;
    Distance(origin, x, &lengthX);
    Distance(origin, y, &lengthY);
    if (!(lengthX > 0.0f) || !(lengthY > 0.0f)) return StatusFailed;

    *coordSysX = Scaled(x, 1.0f / lengthX);
    *coordSysY = Scaled(y, 1.0f / lengthY);
    *coordSysZ = z;
    return StatusOk;
}

int Math3D::Distance(Vec3 p, Vec3 q, float* out) {
    const Vec3 d = Minus(p, q);
    *out = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return StatusOk;
}

int Math3D::CrossProduct(Vec3 a, Vec3 b, Vec3* out) {
    *out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return StatusOk;
}

int Math3D::PlaneFromPoints(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 q, Plane3D* out) {
    Vec3 normal;
    CrossProduct(Minus(p1, p2), Minus(p3, p2), &normal);
    out->normal[0] = normal.x;
    out->normal[1] = normal.y;
    out->normal[2] = normal.z;
    out->d = -Dot(out->normal, p1);
    // side is 1 only when q lies strictly on the normal's positive side; a q on the plane gives 0.
    out->side = (Dot(out->normal, q) + out->d > 0.0f) ? 1 : 0;
    return StatusOk;
}

int Math3D::PointPlaneDistance(Vec3 p, Plane3D plane, float* out) {
    // The normal's length; Dot takes an array and a Vec3, so the normal is passed in both forms.
    const float n = std::sqrt(Dot(plane.normal, Vec3{plane.normal[0], plane.normal[1], plane.normal[2]}));
    if (n == 0.0f) {
        *out = 0.0f;
        return StatusFailed;
    }
    *out = -(Dot(plane.normal, p) + plane.d) / n;
    return StatusOk;
}
