#pragma once
// Projection: object coordinates to window pixels through an OpenGL model-view matrix,
// projection matrix and viewport, the arithmetic of gluProject done on the CPU so that
// the lasso needs no OpenGL context. Matrices are column-major, as OpenGL hands them
// out. Free function, any thread.

#include <array>

namespace Projection {

struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;  // depth, 0 at the near plane and 1 at the far plane
};

// False (and `out` unchanged) when the point projects to infinity (clip w of 0).
bool ProjectToWindow(double objX, double objY, double objZ, const std::array<double, 16>& modelview,
                     const std::array<double, 16>& projection, const std::array<int, 4>& viewport,
                     WindowPoint& out);

}  // namespace Projection
