#pragma once
// KlustaKwikDialog: the "KlustaKwik Interface" dialog's values, kept apart from its
// window so the exchange runs and is tested without a display. The spike data container
// owns the one object for the whole run (so the choices persist between runs), fills the
// labels and the file base before each showing, hands it to a KlustaKwikDialogRunner and
// reads the members after it closed with Run or "Only write feature files".
// User-interface thread only.
//
// The fields keep the form users know from the documentation ("PenaltyMix", DistThresh
// as a distance), and so does GetCommandLine. RunArguments is what is actually started:
// KlustaKwik 3 refuses "-PenaltyMix" and takes the AIC and BIC shares of its penalty as
// "-PenaltyK" and "-PenaltyKLogN", and it compares distances on a log scale, so the
// entered DistThresh goes in as its natural logarithm (KlustaKwik's own default
// 6.907755 is ln 1000). The dialog shows RunCommandLine, the command that will run.

#include <array>
#include <string>
#include <vector>

class KlustaKwikDialog {
public:
    static constexpr int NumFeatures = 8;
    // KlustaKwik may not find more clusters than a mask holds.
    static constexpr int MaxPossibleClustersCap = 32;
    // The program's name on this platform, as started and as named in messages.
    static constexpr const char* ProgramName = "KlustaKwik";

    KlustaKwikDialog();

    void SetFeatureLabel(const std::string& label, int index);
    void SetFeatureFileName(const std::string& base) { mFeatureFileName = base; }
    void SetDistThresh(float value) { mDistThresh = value; }
    // Lowers MaxPossibleClusters to the cap; the dialog keeps the lowered value.
    void CapMaxPossibleClusters();

    // The program as it will be started (found beside us or on the path); the bare name
    // until the exchange has looked for it.
    void SetProgram(const std::string& program) { mProgram = program; }

    // The program, the quoted file base, "1" and the eleven options as the documentation
    // names them.
    std::string GetCommandLine() const;
    // The arguments the program is started with (file base unquoted: no shell is involved).
    std::vector<std::string> RunArguments() const;
    // The command that Run will start with the present values, MaxPossibleClusters
    // capped, as a person would type it; the dialog shows it.
    std::string RunCommandLine() const;
    // False when DistThresh has no logarithm (not above 0).
    bool HasValidDistThresh() const;

    // The window calls these: when it opens, and for its two closing buttons.
    void OnInitDialog() { mCommandLine = RunCommandLine(); }
    void OnOnlyWriteFeatureFiles() { mOnlyWriteFeatureFiles = true; }
    void OnBnClickedOk() { mOnlyWriteFeatureFiles = false; }

    std::array<bool, NumFeatures> mUseFeature = {true, true, true, false, false, false, false, false};
    float mChangedThresh = 0.5f;
    float mDistThresh = 1000.0f;
    int mFullStepEvery = 10;
    int mMaxClusters = 10;
    int mMaxIter = 500;
    int mMaxPossibleClusters = 100;
    int mMinClusters = 2;
    float mPenaltyMix = 0.0f;
    int mNStarts = 1;
    int mRandomSeed = 1;
    int mSplitEvery = 50;
    bool mOnlyWriteFeatureFiles = false;
    std::array<std::string, NumFeatures> mFeatureLabel;
    std::string mCommandLine;
    std::string mFeatureFileName;
    std::string mProgram = ProgramName;
};
