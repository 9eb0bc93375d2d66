#pragma once
// PlotOpenGL: the one OpenGL rendering context of the plots, with the glyph font and the
// immediate-mode drawing primitives. The process-wide instance is the shared context's
// Ostrevant3DBase::mPlotOpenGL; tests make their own. The view sets it up once and
// presents every frame, the canvas begins every frame, the plots place their viewports
// and draw through it. Colours arrive as COLORREF values and become floats only here;
// no operation enables blending, depth testing or smoothing.
//
// Render type 1 (window) draws into the target's current context and hands the frame to
// the target. Render type 0 (off-screen) draws into a framebuffer of the frame's size in
// a context of its own and copies the finished frame to the target as an image.
//
// Display-list names: the glyph font reserves 286 consecutive names with glGenLists;
// glyph c is list mFontBase + c, and the 30 names after the glyphs are the plots' lists:
// the set-up points Ostrevant3DBase::mDisplayListBase at mFontBase + 255, so that the
// plots' lists (base + 1 .. base + 30) are reserved too and never meet a glyph. In a
// fresh context that is the customary base 256.
//
// Errors are shown through Ostrevant3DBase::mUserPrompts when one is installed and kept
// as the last error text in any case. User-interface thread only; Qt GUI needed for
// text and for the off-screen type.

#include <QImage>
#include <QSurfaceFormat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "render/Vec3.h"

class GlyphFont;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class RenderTarget;

enum RenderType { RenderTypeOffscreen = 0, RenderTypeWindow = 1 };

class PlotOpenGL {
public:
    PlotOpenGL();
    virtual ~PlotOpenGL();
    PlotOpenGL(const PlotOpenGL&) = delete;
    PlotOpenGL& operator=(const PlotOpenGL&) = delete;

    // Set-up and frames.
    // Type 1: pixel format, context and glyph font now; failures are shown and the
    // set-up goes on. Type 0: the framebuffer and its context come with the first frame.
    // -1 (nothing changed) for any other type.
    int SetupOpenGL(int type, RenderTarget* target);
    // -1 before set-up, for a width or height of 0 or below, or when the off-screen
    // framebuffer cannot be prepared; the off-screen framebuffer is bound after it.
    int BeginFrame(int width, int height);
    // Window: the target takes the frame; off-screen: the frame is copied to the target.
    // -1 before set-up, or when the frame cannot be handed over.
    int PresentFrame();
    // Leaves no context current and forgets the window context (the view owns it).
    int ReleaseContext();
    // Drops the off-screen framebuffer, context and surface; the application calls it
    // before its QGuiApplication ends (the destructor does it too while one exists).
    void ReleaseOffscreenRenderer();

    // Projections: viewport, then the projection matrix, then an identity model-view.
    void SetPerspectiveView(int x, int y, Vec3* cameraPos, Vec3* focalPos, float fovy, int width,
                            int height, int zNear, int zFar);
    void SetPerspectiveViewAspect(int x, int y, Vec3* cameraPos, Vec3* focalPos, float fovy,
                                  float aspect, int width, int height, int zNear, int zFar);
    void SetOrthoView(int x, int y, int width, int height, double left, double right,
                      double bottom, double top, double zNear, double zFar);

    // Where the window's origin lies in the framebuffer being drawn: a plot drawn into an
    // image of its own is placed with its window position and lands at the image's
    // origin. (0, 0) while drawing into the frame.
    void SetViewportOrigin(int x, int y);
    // Counts the frames begun.
    std::uint64_t FrameNumber() const { return mFrameNumber; }
    // The size of the frame begun last.
    int FrameWidth() const { return mBegunWidth; }
    int FrameHeight() const { return mBegunHeight; }
    // The current viewport in window pixels (GL_VIEWPORT with the origin put back).
    void GetViewport(int* viewport) const;

    // Moves the current model-view matrix by (x, y, z): a chart's step to its row.
    void Translate(float x, float y, float z);

    // Text, opaque, with its baseline origin at the raster position. Texts are
    // Windows-1252 bytes ("\xB5s"); UTF-8 text ("µs") is converted.
    void DrawText(std::string text, int x, int y, int z, COLORREF color);
    void DrawTextD(std::string text, double x, double y, double z, COLORREF color);
    // Width in pixels of the text as DrawText draws it.
    int GetTextWidth(const std::string& text);
    // The text as drawn in at most `width` pixels: whole, or cut with "..." at its end
    // (empty when not even that fits).
    std::string ElideText(const std::string& text, int width);
    // The text ending at x = right, elided to at most `width` pixels.
    void DrawTextRightAligned(const std::string& text, int right, int width, int y, int z, COLORREF color);

    // Primitives. Parallel vectors are walked as far as the shortest of them.
    void DrawPoint(int x, int y, int z, COLORREF color, int size, float alpha);
    void DrawPoints(const std::vector<int>& xs, const std::vector<std::int16_t>& ys, int z,
                    COLORREF color, int size, float alpha);
    void DrawShortPoints3D(const std::vector<std::int16_t>& xs, const std::vector<std::int16_t>& ys,
                           const std::vector<std::int16_t>& zs, COLORREF color, int size, float alpha);
    void DrawShortPoints(const std::vector<std::int16_t>& xs, const std::vector<std::int16_t>& ys, int z,
                         COLORREF color, int size, float alpha);
    void DrawLine(int x1, int y1, int z1, int x2, int y2, int z2, COLORREF color, int width, float alpha);
    void DrawLineD(double x1, double y1, double z1, double x2, double y2, double z2, COLORREF color,
                   int width, float alpha);
    void DrawLineStrip(const std::vector<int>& xs, const std::vector<std::int16_t>& ys, int z,
                       COLORREF color, int width, float alpha);
    void DrawVerticalLines(const std::vector<int>& xs, const std::vector<std::int16_t>& y1s,
                           const std::vector<std::int16_t>& y2s, int z, COLORREF color, int width,
                           float alpha);
    void FillRect(int x, int y, int z, int width, int height, COLORREF color, float alpha);
    void FillPolygon(const int* xs, const int* ys, int z, int count, COLORREF color, float alpha);
    // Each complete group of 32 samples as 31 segments (i, s[i])-(i+1, s[i+1]); a trailing
    // incomplete group is skipped.
    void DrawWaveforms(const std::vector<std::int16_t>& samples, int z, COLORREF color, int width,
                       float alpha);

    // Support.
    void Flush();
    static void ColorToFloats(COLORREF color, float* r, float* g, float* b);
    void ShowError(const std::string& text);
    void ShowLastError(const std::string& text, std::int64_t code);

    // State for the host and for tests.
    bool Ready() const { return mReady; }
    int RenderTypeInUse() const { return mRenderType; }
    unsigned int FontBase() const { return mFontBase; }
    const std::string& LastError() const { return mLastError; }
    // The surface format the pixel-format choice settled on among the display's
    // framebuffer configurations (a host may create its window context with it).
    const QSurfaceFormat& ChosenFormat() const { return mPixelFormat; }

    static constexpr int kReservedListCount = 286;
    static constexpr int kGlyphCount = 256;

private:
    int SetPixelFormatWindow();
    int CreateWindowContext();
    int CreateFontLists();
    int PrepareBitmap(int width, int height);
    int CreateDIBSectionOGL(int width, int height);
    void DeleteDIBSection();
    int SetupRenderer();
    int SetPixelFormatBitmap();
    int BltToScreen(RenderTarget* target, int width, int height, int x, int y);
    void CallGlyphs(const std::string& text);
    GlyphFont* Font();

    int mViewportOrigin[2] = {0, 0};
    std::uint64_t mFrameNumber = 0;
    int mBegunWidth = 0;
    int mBegunHeight = 0;
    int mRenderType = 0;
    RenderTarget* mTarget = nullptr;
    bool mReady = false;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    unsigned int mFontBase = 0;
    std::unique_ptr<QOpenGLFramebufferObject> mFramebuffer;   // the off-screen bitmap
    QImage mFrameImage;                                       // its pixels, copied out
    std::unique_ptr<QOffscreenSurface> mOffscreenSurface;
    std::unique_ptr<QOpenGLContext> mOffscreenContext;
    QOpenGLContext* mWindowContext = nullptr;                 // the view's, not owned
    std::unique_ptr<GlyphFont> mGlyphFont;
    QSurfaceFormat mPixelFormat;
    std::string mLastError;
};
