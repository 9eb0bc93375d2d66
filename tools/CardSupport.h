#pragma once
// The common start and end of the off-screen card tools, which draw one picture and
// write it as a PNG. Main thread only.

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "GlDriverPin.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

// StartCard: checks for the one OUTPUT.png argument (printing the usage when it is
// missing) and chooses the xcb platform ("offscreen" has no OpenGL); call it before the
// QGuiApplication is made. False means main should return 2.
inline bool StartCard(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// FinishCard: releases the off-screen renderer, pins the GL drivers, then reports a
// drawing failure or writes the frame as a PNG. Returns the program's exit status
// (0 when the PNG was written, else 1).
inline int FinishCard(const char* program, PlotOpenGL& gl, ImageRenderTarget& target, int result, const char* path) {
    gl.ReleaseOffscreenRenderer();
    PinGlDrivers();
    if (result != 0) {
        std::fprintf(stderr, "%s: %s\n", program, gl.LastError().c_str());
        return 1;
    }
    if (!target.Frame().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path);
        return 1;
    }
    return 0;
}
