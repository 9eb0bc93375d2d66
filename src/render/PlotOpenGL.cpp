/*
 * Draws the plots with fixed-function OpenGL on one of two paths. In window mode the RenderTarget
 * makes its context current and frames are swapped through it. Off screen, a private
 * QOffscreenSurface and context render into a QOpenGLFramebufferObject whose pixels are read back
 * and handed to the target. SetupOpenGL picks the path, then BeginFrame and PresentFrame bracket
 * each frame. Text is drawn with display lists compiled from GlyphFont bitmaps from mFontBase. The
 * viewport origin set by PlotImageCache offsets every projection. Errors are kept in mLastError
 * and shown through the shared context's prompts when installed.
 */
#include "render/PlotOpenGL.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <GL/glu.h>
#include <algorithm>
#include <cerrno>

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "platform/UserPrompts.h"
#include "render/GlxPixelFormats.h"
#include "render/GlyphFont.h"
#include "render/RenderTarget.h"

namespace {

// The single colour path of every primitive below, with alpha.
void SetColor(COLORREF color, float alpha) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    PlotOpenGL::ColorToFloats(color, &r, &g, &b);
    glColor4f(r, g, b, alpha);
}

// Drains every pending error flag, so a later glGetError reports only the steps after this call.
void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Leaves the projection matrix current and reset, ready for gluPerspective or glOrtho.
void LoadProjection(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}


void LookAt(const Vec3* cameraPos, const Vec3* focalPos) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Up is +y, as in Math3D's camera axes.
    gluLookAt(cameraPos->x, cameraPos->y, cameraPos->z, focalPos->x, focalPos->y, focalPos->z, 0.0, 1.0, 0.0);
}

}  // namespace

PlotOpenGL::PlotOpenGL() = default;

PlotOpenGL::~PlotOpenGL() {
    // While the application exists, the GL objects are released normally.
    if (QCoreApplication::instance() != nullptr) {
        ReleaseOffscreenRenderer();
        return;
    }
    // Past the end of the GUI application its windowing objects can no longer be torn
    // down; the process is ending and takes them along.
    (void)mFramebuffer.release();
    (void)mOffscreenContext.release();
    (void)mOffscreenSurface.release();
}

// ---- set-up and frames ----

int PlotOpenGL::SetupOpenGL(int type, RenderTarget* target) {
    // Any other type is refused before any member changes.
    if (type != RenderTypeOffscreen && type != RenderTypeWindow) {
        ShowError("Invalid Rendering Type, Unable to Setup OpenGL");
        return StatusFailed;
    }
    mRenderType = type;
    mTarget = target;
    if (type == RenderTypeWindow) {
        // Each step reports its own failure; the next one is still tried.
        SetPixelFormatWindow();
        CreateWindowContext();
        CreateFontLists();
    }
    // Set even when a window step failed; only an invalid type keeps the renderer unready.
    mReady = true;
    return StatusOk;
}

int PlotOpenGL::BeginFrame(int width, int height) {
    // Bad sizes are refused before the frame counter moves.
    if (!mReady || width <= 0 || height <= 0) return StatusFailed;
    mBegunWidth = width;
    mBegunHeight = height;
    // Counts every begun frame, including one whose bitmap then fails.
    ++mFrameNumber;
    // Off screen, each frame makes the private context current and binds a framebuffer of this
    // size.
    if (mRenderType == RenderTypeOffscreen) return PrepareBitmap(width, height);
    return StatusOk;
}

int PlotOpenGL::PresentFrame() {
    if (!mReady) return StatusFailed;
    if (mRenderType == RenderTypeOffscreen) {
        if (!mFramebuffer) return StatusFailed;   // no frame was begun
        // Hands the whole framebuffer to the target at its origin.
        return BltToScreen(mTarget, mFrameWidth, mFrameHeight, 0, 0);
    }
    // With no target, a window frame counts as presented.
    if (mTarget != nullptr && !mTarget->SwapFrame()) return StatusFailed;
    return StatusOk;
}

int PlotOpenGL::ReleaseContext() {
    // Releases whatever context is current, which need not be the one this plot made current.
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    mWindowContext = nullptr;
    return StatusOk;
}

void PlotOpenGL::ReleaseOffscreenRenderer() {
    // The framebuffer goes first, while DeleteDIBSection can still make its context current.
    DeleteDIBSection();
    if (mOffscreenContext) {
        // The glyph lists go with the context.
        mOffscreenContext.reset();
        mFontBase = 0;
    }
    mOffscreenSurface.reset();
}

int PlotOpenGL::SetPixelFormatWindow() {
    // The window format is only recorded here; the context itself comes from the target.
    const std::optional<QSurfaceFormat> format = BestWindowFormat();
    if (!format) {
        ShowError("Error setting pixel format");
        return StatusFailed;
    }
    mPixelFormat = *format;
    return StatusOk;
}

int PlotOpenGL::CreateWindowContext() {
    int result = StatusOk;
    // On failure the current context is still read below, so one already current is picked up.
    if (mTarget == nullptr || !mTarget->MakeCurrent()) {
        ShowLastError("Error setting current Context, Last Error Code = ", errno);
        result = StatusFailed;
    }
    mWindowContext = QOpenGLContext::currentContext();
    if (mWindowContext == nullptr) {
        ShowLastError("Error creating OGL Context, Last Error Code = ", errno);
        result = StatusFailed;
    }
    return result;
}

int PlotOpenGL::CreateFontLists() {
    // Cleared first, so any failure below leaves text disabled.
    mFontBase = 0;
    // Without a current context there is nowhere to keep glyphs: text stays invisible.
    if (QOpenGLContext::currentContext() == nullptr) return StatusFailed;
    // glGenLists returns 0 when it cannot reserve the names.
    const GLuint base = glGenLists(kReservedListCount);
    if (base == 0) return StatusFailed;
    // The names after the glyphs are the plots'; see the class comment.
    Ostrevant3DBase::mDisplayListBase = static_cast<int>(base) + kGlyphCount - 1;

    GlyphFont* font = Font();
    if (font == nullptr) {
        // No glyph font exists without a GUI application.
        glDeleteLists(base, kGlyphCount);
        return StatusFailed;
    }
    ClearGlErrors();
    // Unpacking state is saved and set to match Rasterise's bits: byte-aligned, tightly packed
    // rows with the most significant bit first.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    for (int code = 0; code < kGlyphCount; ++code) {
        const GlyphFont::Glyph& glyph = font->GlyphOf(static_cast<unsigned char>(code));
        // List base + code draws that code's glyph, which CallGlyphs relies on.
        glNewList(base + static_cast<GLuint>(code), GL_COMPILE);
        // glBitmap also moves the raster position by xmove, so calling consecutive lists lays out
        // a line of text.
        glBitmap(glyph.width, glyph.height, glyph.xorig, glyph.yorig, glyph.xmove, 0.0f, glyph.bits.data());
        glEndList();
    }
    glPopClientAttrib();
    // Any error while compiling discards the glyph lists and leaves text off.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteLists(base, kGlyphCount);
        return StatusFailed;
    }
    mFontBase = base;
    return StatusOk;
}

GlyphFont* PlotOpenGL::Font() {
    // Made on first use and only under a QGuiApplication; otherwise it stays null, which callers
    // treat as no text.
    if (!mGlyphFont && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        mGlyphFont = std::make_unique<GlyphFont>();
    return mGlyphFont.get();
}

// ---- the off-screen path ----

int PlotOpenGL::PrepareBitmap(int width, int height) {
    // One context for the life of the renderer: the plots' display lists live in it and
    // must survive from frame to frame.
    if (SetupRenderer() != StatusOk) return StatusFailed;
    // A new framebuffer is made only for a new size or after the old one was dropped.
    if (width != mFrameWidth || height != mFrameHeight || !mFramebuffer) {
        DeleteDIBSection();
        if (CreateDIBSectionOGL(width, height) != StatusOk) return StatusFailed;
        mFrameWidth = width;
        mFrameHeight = height;
    }
    // Bound every frame so drawing lands in it.
    mFramebuffer->bind();
    return StatusOk;
}

int PlotOpenGL::CreateDIBSectionOGL(int width, int height) {
    GLint largest = 0;
    // Sizes beyond the texture limit are refused before allocation and reported with
    // GL_INVALID_VALUE.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > largest || height > largest) {
        ShowLastError("Invalid Parameter(s) passed to QOpenGLFramebufferObject(), function returned a NULL Section, error = ",
                      GL_INVALID_VALUE);
        return StatusFailed;
    }
    ClearGlErrors();
    // RGBA8 colour with combined depth and stencil; BltToScreen reads the colour back.
    auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(
        width, height, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, GL_RGBA8);
    if (!framebuffer->isValid()) {
        // The earlier errors were cleared, so the reported code comes from the construction.
        ShowLastError("QOpenGLFramebufferObject() return a Null Section, error = ", glGetError());
        return StatusFailed;
    }
    mFramebuffer = std::move(framebuffer);
    // The rows hold 4 bytes per pixel and take glReadPixels' BGRA bytes row for row at pack
    // alignment 4.
    mFrameImage = QImage(width, height, QImage::Format_RGB32);
    mFrameImage.fill(0);
    return StatusOk;
}

void PlotOpenGL::DeleteDIBSection() {
    if (mFramebuffer) {
        // The framebuffer belongs to the off-screen context.
        if (mOffscreenContext && mOffscreenSurface) mOffscreenContext->makeCurrent(mOffscreenSurface.get());
        mFramebuffer.reset();
    }
    // Sizes go back to 0, so the next PrepareBitmap always makes a new framebuffer.
    mFrameImage = QImage();
    mFrameWidth = 0;
    mFrameHeight = 0;
}

int PlotOpenGL::SetupRenderer() {
    // After the first success, each call only makes the context current again.
    if (mOffscreenContext) {
        if (!mOffscreenContext->makeCurrent(mOffscreenSurface.get())) {
            ShowLastError("QOpenGLContext::makeCurrent() failed in SetupRenderer(), Last Error = ", errno);
            return StatusFailed;
        }
        return StatusOk;
    }
    if (SetPixelFormatBitmap() != StatusOk) return StatusFailed;

    auto surface = std::make_unique<QOffscreenSurface>();
    // Surface and context take the chosen format. They are kept only when creation and makeCurrent
    // succeed; otherwise they are destroyed on return and the next frame tries again.
    surface->setFormat(mPixelFormat);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(mPixelFormat);
    if (!context->create()) {
        ShowLastError("QOpenGLContext::create() failed in SetupRenderer(), Last Error = ", errno);
        return StatusFailed;
    }
    // This also catches a surface whose creation failed.
    if (!surface->isValid() || !context->makeCurrent(surface.get())) {
        ShowLastError("QOpenGLContext::makeCurrent() failed in SetupRenderer(), Last Error = ", errno);
        return StatusFailed;
    }
    mOffscreenSurface = std::move(surface);
    mOffscreenContext = std::move(context);
    // Glyph lists are built once, in the new context. Their failure leaves text invisible but the
    // renderer usable.
    CreateFontLists();
    return StatusOk;
}

int PlotOpenGL::SetPixelFormatBitmap() {
    const std::vector<PixelFormatDescriptor> formats = DisplayPixelFormats();
    if (formats.empty()) {
        ShowLastError("glXGetFBConfigs() failed in SetPixelFormatBitmap(), Last Error = ", errno);
        return StatusFailed;
    }
    // Same wishes as BestWindowFormat.
    int colorBits = -1, depthBits = -1, doubleBuffer = 1, accelerated = 1;
    if (FindBestPixelFormat(formats, &colorBits, &depthBits, &doubleBuffer, &accelerated) == 0) {
        ShowLastError("FindBestPixelFormat() failed in SetPixelFormatBitmap(), Last Error = ", errno);
        return StatusFailed;
    }
    mPixelFormat = SurfaceFormatFor(colorBits, depthBits, doubleBuffer == 1);
    return StatusOk;
}

int PlotOpenGL::BltToScreen(RenderTarget* target, int width, int height, int x, int y) {
    // Flushes queued commands before the read-back.
    glFlush();
    ClearGlErrors();
    mFramebuffer->bind();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 4 matches the image's rows of 4 bytes per pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Reads the whole framebuffer straight into the image's own memory.
    glReadPixels(0, 0, mFrameImage.width(), mFrameImage.height(), GL_BGRA, GL_UNSIGNED_BYTE, mFrameImage.bits());
    glPopClientAttrib();
    if (glGetError() != GL_NO_ERROR) {
        ShowError("glReadPixels() failed in BltToScreen(), not all functions could be completed before drawing.");
        return StatusFailed;
    }
    // GL rows run bottom-up, image rows top-down. The part handed over is the top-left
    // width x height of the frame, never more than the frame holds.
    mFrameImage = std::move(mFrameImage).mirrored(false, true);
    // For example, a 300 × 200 frame asked for 400 × 100 hands over 300 × 100.
    const QImage part = mFrameImage.copy(0, 0, std::min(width, mFrameImage.width()), std::min(height, mFrameImage.height()));
    // A null target counts as a failed copy.
    if (target == nullptr || !target->CopyFrame(part, x, y)) {
        ShowError("RenderTarget::CopyFrame() failed in BltToScreen()");
        return StatusFailed;
    }
    return StatusOk;
}

// ---- projections ----

void PlotOpenGL::SetPerspectiveView(int x, int y, Vec3* cameraPos, Vec3* focalPos, float fovy, int width,
                                    int height, int zNear, int zFar) {
    // A collapsed viewport keeps a finite projection.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    SetPerspectiveViewAspect(x, y, cameraPos, focalPos, fovy, aspect, width, height, zNear, zFar);
}

void PlotOpenGL::SetPerspectiveViewAspect(int x, int y, Vec3* cameraPos, Vec3* focalPos, float fovy,
                                          float aspect, int width, int height, int zNear, int zFar) {
    // Subtracting the origin set by PlotImageCache moves the plot's viewport into the capture
    // image; the origin is 0 outside a capture.
    LoadProjection(x - mViewportOrigin[0], y - mViewportOrigin[1], width, height);
    gluPerspective(fovy, aspect, zNear, zFar);
    LookAt(cameraPos, focalPos);
}

void PlotOpenGL::SetOrthoView(int x, int y, int width, int height, double left, double right, double bottom,
                              double top, double zNear, double zFar) {
    LoadProjection(x - mViewportOrigin[0], y - mViewportOrigin[1], width, height);
    // Orthographic volume in the plot's own units; the modelview is reset so vertices go in
    // unchanged.
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void PlotOpenGL::SetViewportOrigin(int x, int y) {
    mViewportOrigin[0] = x;
    mViewportOrigin[1] = y;
}

void PlotOpenGL::GetViewport(int* viewport) const {
    // Adds the origin back, so callers see their own window placement even during a capture; for
    // example, origin (100, 50) and GL viewport (0, 0) read as (100, 50).
    glGetIntegerv(GL_VIEWPORT, viewport);
    viewport[0] += mViewportOrigin[0];
    viewport[1] += mViewportOrigin[1];
}

void PlotOpenGL::Translate(float x, float y, float z) { glTranslatef(x, y, z); }

// ---- text ----

void PlotOpenGL::DrawText(std::string text, int x, int y, int z, COLORREF color) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    ColorToFloats(color, &r, &g, &b);
    glColor3f(r, g, b);   // before the raster position, which takes the colour along
    // An empty text still sets the colour.
    if (text.empty()) return;
    // The position goes through the current matrices; an invalid raster position makes glBitmap
    // draw nothing.
    glRasterPos3i(x, y, z);
    CallGlyphs(text);
}

void PlotOpenGL::DrawTextD(std::string text, double x, double y, double z, COLORREF color) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    ColorToFloats(color, &r, &g, &b);
    glColor3f(r, g, b);
    if (text.empty()) return;
    glRasterPos3d(x, y, z);
    CallGlyphs(text);
}

void PlotOpenGL::CallGlyphs(const std::string& text) {
    // Without glyphs the codes would name other lists (the plots' among them).
    if (mFontBase == 0) return;
    // Converted to the code page the lists were compiled for.
    const std::string codes = GlyphFont::ToGlyphCodes(text);
    // The list bit saves the list base, so later glCallLists calls are not offset by mFontBase.
    glPushAttrib(GL_LIST_BIT);
    glListBase(mFontBase);
    glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glPopAttrib();
}

int PlotOpenGL::GetTextWidth(const std::string& text) {
    GlyphFont* font = Font();
    // Measures the same codes that CallGlyphs draws; 0 without a font.
    return font != nullptr ? font->TextWidth(GlyphFont::ToGlyphCodes(text)) : 0;
}

std::string PlotOpenGL::ElideText(const std::string& text, int width) {
    // Text that already fits is returned unchanged.
    if (GetTextWidth(text) <= width) return text;
    static const std::string kEllipsis = "...";
    std::string kept = text;
    // Each pass drops one character and then any trailing blanks. It measures the whole candidate
    // again, so the work grows with the square of the length.
    while (!kept.empty()) {
        kept.pop_back();
        // No blank before the dots: "selected" becomes "sel...", "No clusters" "No..."
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        if (GetTextWidth(kept + kEllipsis) <= width) return kept + kEllipsis;
    }
    // When no prefix fits, the dots alone are returned if they fit, otherwise an empty string.
    return GetTextWidth(kEllipsis) <= width ? kEllipsis : std::string();
}

void PlotOpenGL::DrawTextRightAligned(const std::string& text, int right, int width, int y, int z, COLORREF color) {
    const std::string shown = ElideText(text, width);
    // The right edge is fixed: the text starts at right minus the width actually shown.
    DrawText(shown, right - GetTextWidth(shown), y, z, color);
}

// ---- primitives ----

void PlotOpenGL::DrawPoint(int x, int y, int z, COLORREF color, int size, float alpha) {
    SetColor(color, alpha);
    // One point size for the whole call.
    glPointSize(static_cast<GLfloat>(size));
    glBegin(GL_POINTS);
    glVertex3i(x, y, z);
    glEnd();
}

void PlotOpenGL::DrawPoints(const std::vector<int>& xs, const std::vector<std::int16_t>& ys, int z,
                            COLORREF color, int size, float alpha) {
    SetColor(color, alpha);
    glPointSize(static_cast<GLfloat>(size));
    // Only indices present in both vectors are drawn; the extra entries of the longer one are
    // ignored.
    const std::size_t count = std::min(xs.size(), ys.size());
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < count; ++i) glVertex3i(xs[i], ys[i], z);
    glEnd();
}

void PlotOpenGL::DrawShortPoints3D(const std::vector<std::int16_t>& xs, const std::vector<std::int16_t>& ys,
                                   const std::vector<std::int16_t>& zs, COLORREF color, int size, float alpha) {
    SetColor(color, alpha);
    glPointSize(static_cast<GLfloat>(size));
    // The shortest of the three vectors sets the count.
    const std::size_t count = std::min({xs.size(), ys.size(), zs.size()});
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < count; ++i) glVertex3s(xs[i], ys[i], zs[i]);
    glEnd();
}

void PlotOpenGL::DrawShortPoints(const std::vector<std::int16_t>& xs, const std::vector<std::int16_t>& ys,
                                 int z, COLORREF color, int size, float alpha) {
    SetColor(color, alpha);
    glPointSize(static_cast<GLfloat>(size));
    const std::size_t count = std::min(xs.size(), ys.size());
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < count; ++i) glVertex3i(xs[i], ys[i], z);
    glEnd();
}

void PlotOpenGL::DrawLine(int x1, int y1, int z1, int x2, int y2, int z2, COLORREF color, int width,
                          float alpha) {
    SetColor(color, alpha);
    glLineWidth(static_cast<GLfloat>(width));
    glBegin(GL_LINES);
    glVertex3i(x1, y1, z1);
    glVertex3i(x2, y2, z2);
    glEnd();
}

void PlotOpenGL::DrawLineD(double x1, double y1, double z1, double x2, double y2, double z2, COLORREF color,
                           int width, float alpha) {
    SetColor(color, alpha);
    glLineWidth(static_cast<GLfloat>(width));
    glBegin(GL_LINES);
    glVertex3d(x1, y1, z1);
    glVertex3d(x2, y2, z2);
    glEnd();
}

void PlotOpenGL::DrawLineStrip(const std::vector<int>& xs, const std::vector<std::int16_t>& ys, int z,
                               COLORREF color, int width, float alpha) {
    SetColor(color, alpha);
    glLineWidth(static_cast<GLfloat>(width));
    const std::size_t count = std::min(xs.size(), ys.size());
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < count; ++i) glVertex3i(xs[i], ys[i], z);
    glEnd();
}

void PlotOpenGL::DrawVerticalLines(const std::vector<int>& xs, const std::vector<std::int16_t>& y1s,
                                   const std::vector<std::int16_t>& y2s, int z, COLORREF color, int width,
                                   float alpha) {
    SetColor(color, alpha);
    glLineWidth(static_cast<GLfloat>(width));
    // The shortest of the three vectors sets the count; each index draws one line from y1 to y2 at
    // the same x.
    const std::size_t count = std::min({xs.size(), y1s.size(), y2s.size()});
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < count; ++i) {
        glVertex3i(xs[i], y1s[i], z);
        glVertex3i(xs[i], y2s[i], z);
    }
    glEnd();
}

void PlotOpenGL::FillRect(int x, int y, int z, int width, int height, COLORREF color, float alpha) {
    SetColor(color, alpha);
    // Corners run counter-clockwise for a positive width and height.
    glBegin(GL_POLYGON);
    glVertex3i(x, y, z);
    glVertex3i(x + width, y, z);
    glVertex3i(x + width, y + height, z);
    glVertex3i(x, y + height, z);
    glEnd();
}

// count entries are read from each array, so both must hold at least that many.
void PlotOpenGL::FillPolygon(const int* xs, const int* ys, int z, int count, COLORREF color, float alpha) {
    SetColor(color, alpha);
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i) glVertex3i(xs[i], ys[i], z);
    glEnd();
}

void PlotOpenGL::DrawWaveforms(const std::vector<std::int16_t>& samples, int z, COLORREF color, int width,
                               float alpha) {
    constexpr std::size_t kGroup = 32;
    SetColor(color, alpha);
    glLineWidth(static_cast<GLfloat>(width));
    glBegin(GL_LINES);
    // Samples come in groups of 32. Each group is drawn as 31 segments over x 0..31, so all groups
    // share the same x range. A final group shorter than 32 is skipped; for example, 70 samples
    // draw 2 groups and leave 6.
    for (std::size_t start = 0; start + kGroup <= samples.size(); start += kGroup) {
        for (int i = 0; i + 1 < static_cast<int>(kGroup); ++i) {
            glVertex3i(i, samples[start + i], z);
            glVertex3i(i + 1, samples[start + i + 1], z);
        }
    }
    glEnd();
}

// ---- support ----

void PlotOpenGL::Flush() { glFlush(); }

// Scales each 8-bit channel from 0..255 to 0..1; for example, 255 gives 1.0 and 128 about 0.502.
void PlotOpenGL::ColorToFloats(COLORREF color, float* r, float* g, float* b) {
    *r = static_cast<float>(ColorRefRed(color)) / 255.0f;
    *g = static_cast<float>(ColorRefGreen(color)) / 255.0f;
    *b = static_cast<float>(ColorRefBlue(color)) / 255.0f;
}

void PlotOpenGL::ShowError(const std::string& text) {
    // Kept even when no prompt service is installed.
    mLastError = text;
    if (Ostrevant3DBase::mUserPrompts != nullptr)
        Ostrevant3DBase::mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok, platform::PromptIcon::Error);
}

void PlotOpenGL::ShowLastError(const std::string& text, std::int64_t code) {
    // The code is appended in decimal.
    ShowError(text + FormatC("%lld", static_cast<long long>(code)));
}
