#pragma once
// Vec3 and Plane3D: plain value types of the perspective plots' vector math. Vec3 is a
// point or a direction; Plane3D a plane with the side on which a test point lay.
// No owner, no behaviour; any thread.

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Plane3D {
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float d = 0.0f;
    unsigned char side = 0;   // 1 when the test point lies on the positive side
};
