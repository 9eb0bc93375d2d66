// render_test_card: draws a test card through PlotOpenGL's off-screen renderer and
// writes it as a PNG, so that a reviewer can see every primitive and the glyph font
// without a window. Needs an X display with GLX (xvfb-run -a render_test_card out.png).
// Exit status 0 when the PNG was written.

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CardSupport.h"
#include "context/NumberText.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

// One 32-sample spike-like wave, scaled and shifted.
std::vector<std::int16_t> Waveforms(int count) {
    std::vector<std::int16_t> samples;
    for (int w = 0; w < count; ++w)
        for (int i = 0; i < 32; ++i) {
            const double t = (i - 8.0) / 3.0;
            const double wave = (1.0 + 0.15 * w) * (1000.0 * std::exp(-t * t) - 350.0 * std::exp(-(i - 14.0) * (i - 14.0) / 18.0));
            samples.push_back(static_cast<std::int16_t>(wave));
        }
    return samples;
}

void DrawCard(PlotOpenGL& gl) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.SetOrthoView(0, 0, kWidth, kHeight, 0, kWidth, 0, kHeight, -20, 20);

    // Frame and title.
    gl.DrawLine(1, 1, 0, kWidth - 1, 1, 0, 0x808080, 1, 1.0f);
    gl.DrawLine(kWidth - 1, 1, 0, kWidth - 1, kHeight - 1, 0, 0x808080, 1, 1.0f);
    gl.DrawLine(kWidth - 1, kHeight - 1, 0, 1, kHeight - 1, 0, 0x808080, 1, 1.0f);
    gl.DrawLine(1, kHeight - 1, 0, 1, 1, 0, 0x808080, 1, 1.0f);
    const std::string title = "Ostrevant 3D test card";
    gl.DrawText(title, (kWidth - gl.GetTextWidth(title)) / 2, kHeight - 20, 0, 0xFFFFFF);

    // Colour swatches: rectangles, with their COLORREF values.
    const COLORREF swatches[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xA0A0A0, 0x503030};
    for (int i = 0; i < 8; ++i) {
        gl.FillRect(20 + i * 75, 310, 0, 60, 40, swatches[i], 1.0f);
        gl.DrawText(FormatC("0x%06X", static_cast<unsigned>(swatches[i])), 20 + i * 75, 296, 0, 0xD0D0D0);
    }

    // Points of sizes 1 to 5 and a scatter.
    for (int size = 1; size <= 5; ++size) gl.DrawPoint(30 + size * 20, 260, 0, 0xFFFFFF, size, 1.0f);
    std::vector<int> xs;
    std::vector<std::int16_t> ys;
    for (int i = 0; i < 400; ++i) {
        xs.push_back(160 + (i * 37) % 140);
        ys.push_back(static_cast<std::int16_t>(230 + (i * 53) % 50));
    }
    gl.DrawPoints(xs, ys, 0, 0x00C0FF, 1, 1.0f);

    // A line strip (sine), vertical lines (a histogram) and a polygon.
    std::vector<int> stripX;
    std::vector<std::int16_t> stripY;
    for (int x = 0; x <= 140; x += 2) {
        stripX.push_back(320 + x);
        stripY.push_back(static_cast<std::int16_t>(255 + 25 * std::sin(x / 12.0)));
    }
    gl.DrawLineStrip(stripX, stripY, 0, 0x40FF40, 2, 1.0f);
    std::vector<int> barX;
    std::vector<std::int16_t> barLow, barHigh;
    for (int i = 0; i < 40; ++i) {
        barX.push_back(480 + i * 3);
        barLow.push_back(230);
        barHigh.push_back(static_cast<std::int16_t>(230 + 50 * std::exp(-(i - 20) * (i - 20) / 60.0)));
    }
    gl.DrawVerticalLines(barX, barLow, barHigh, 0, 0xFF8040, 2, 1.0f);
    const int hullX[] = {40, 110, 130, 90, 30};
    const int hullY[] = {40, 30, 100, 150, 110};
    gl.FillPolygon(hullX, hullY, 0, 5, 0x804000, 1.0f);
    gl.DrawLineD(30.5, 20.5, 0, 140.5, 170.5, 0, 0xFFFFFF, 1, 1.0f);

    // Waveforms in their own viewport: x 0..31 samples, y in AD units.
    gl.SetOrthoView(170, 20, 220, 180, -1, 32, -1700, 1700, -20, 20);
    gl.DrawWaveforms(Waveforms(5), 0, 0x00FFFF, 1, 1.0f);
    gl.SetOrthoView(0, 0, kWidth, kHeight, 0, kWidth, 0, kHeight, -20, 20);
    gl.DrawText("Waveforms", 240, 205, 0, 0xFFFFFF);

    // Axis labels with the micro sign, digits and the code page's upper half.
    gl.DrawText("0123456789 \xB5s  250 \xB5V  1.5 ms", 420, 170, 0, 0xFFFFFF);
    gl.DrawText("ABCDEFGHIJKLM nopqrstuvwxyz", 420, 150, 0, 0xB0B0B0);
    gl.DrawTextD("\xC0\xC9\xD6\xDC \xE0\xE9\xF6\xFC \xA9 \x80 \xB1", 420.0, 130.0, 0.0, 0xB0B0B0);
    const std::string measured = "width check";
    const int width = gl.GetTextWidth(measured);
    gl.DrawText(measured, 420, 100, 0, 0xFFFFFF);
    gl.DrawLine(420, 96, 0, 420 + width, 96, 0, 0x0000FF, 1, 1.0f);
    gl.Flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartCard(argc, argv)) return 2;
    QGuiApplication application(argc, argv);

    ImageRenderTarget target;
    PlotOpenGL gl;
    int result = gl.SetupOpenGL(RenderTypeOffscreen, &target);
    if (result == 0) result = gl.BeginFrame(kWidth, kHeight);
    if (result == 0) {
        DrawCard(gl);
        result = gl.PresentFrame();
    }
    return FinishCard("render_test_card", gl, target, result, argv[1]);
}
