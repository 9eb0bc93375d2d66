#pragma once
// WaveformToolTip: the small window next to the mouse that shows the waveform of the
// spike the user points at in the 3D plot or a 2D plane; each of those plots owns one
// as a member. The tip decides where its window goes and what is drawn in it; the
// window itself comes from ToolTipWindowFactory::mInstalled at Create and stays hidden
// until the first MoveNear. The record shown lives in the spike data container and is
// read only while MoveNear draws it. User-interface thread only.

#include <cstdint>
#include <memory>

#include "clusters/ColorRef.h"
#include "context/Ostrevant3DBase.h"
#include "plots/ToolTipWindow.h"

class WaveformToolTip : public Ostrevant3DBase {
public:
    // The child identifier the plots give their tip.
    static constexpr int ToolTipIdentifier = 123892;

    WaveformToolTip() = default;
    WaveformToolTip(const WaveformToolTip&) = delete;
    WaveformToolTip& operator=(const WaveformToolTip&) = delete;

    // Makes the (hidden) window; -1 when no factory is installed or it makes none.
    int Create(MainWindow* parent, int identifier);
    bool IsCreated() const { return mWindow != nullptr; }

    int SetTetrodeRecord(const std::uint8_t* record, COLORREF color) { return SetRecord(record, color, 4); }
    int SetStereotrodeRecord(const std::uint8_t* record, COLORREF color) { return SetRecord(record, color, 2); }
    int SetSingleRecord(const std::uint8_t* record, COLORREF color) { return SetRecord(record, color, 1); }

    // Places the window beside the mouse (x, y in the parent's client area), on the
    // side toward the centre of that area, shows it and draws the record.
    int MoveNear(int x, int y);
    int Hide();
    // Black background, grey border and channel dividers, then the trace.
    int DrawWaveform();

    // The trace routines; -1 while no record is set or no picture is being drawn.
    int DrawSingleTrace();
    int DrawStereotrodeTrace();
    int DrawTetrodeTrace();

    bool IsShown() const { return mWindow != nullptr && mWindow->IsShown(); }

private:
    int SetRecord(const std::uint8_t* record, COLORREF color, int channels);
    // Sample j of channel c of the record.
    int Sample(int sample, int channel) const;
    // The AD maximum the traces scale to (the context's, 2048 when it is not positive).
    static double ADMax();

    int mTipWidth = 128;
    int mTipHeight = 128;
    int mChannels = 0;
    const std::uint8_t* mRecord = nullptr;
    COLORREF mColor = 0;
    ToolTipWindow* mDrawDC = nullptr;
    MainWindow* mParent = nullptr;
    std::unique_ptr<ToolTipWindow> mWindow;
};
