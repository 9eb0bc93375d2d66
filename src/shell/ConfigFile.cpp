// The configuration file "ostrevant.cfg": its reader and its writer, members of the
// context because they set the context's settings.

#include <cerrno>
#include <string>

#include "context/ArgcArgvProcessor.h"
#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "data/BoundedLineReader.h"
#include "data/SpikeDataContainerInterface.h"
#include "plots/CanvasInterface.h"
#include "shell/ConfigFileRules.h"

namespace {

constexpr std::size_t MaxConfigLineLength = 2499;
// Far more than any configuration holds; a file beyond it is not one.
constexpr std::size_t MaxConfigLines = 10000;

struct PlotLine {
    const char* text;
    int plotId;
};

// The plots the file can switch, in the order they are written.
constexpr PlotLine PlotLines[] = {
    {"-Window 3DPlot ", PlotId3D},           {"-Window XYPlot ", PlotIdPlaneXY},
    {"-Window YZPlot ", PlotIdPlaneYZ},      {"-Window XZPlot ", PlotIdPlaneXZ},
    {"-Window WaveformPlot ", PlotIdWaveform}, {"-Window ISIPlot ", PlotIdIsi},
    {"-Window AvgWaveformPlot ", PlotIdAvgWaveform},
};

std::string Token(const ArgcArgvProcessor& tokens, int index) {
    return index < tokens.mArgc ? std::string(tokens.mArgv[static_cast<std::size_t>(index)]) : std::string();
}

std::string ConfigFileText() {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    // Quoted, or a blank or a comma in the directory would end it when read back. A
    // directory holding a quote or a line end cannot be written so that it reads back
    // whole; it is left out, so reading the file keeps the directory there is.
    const std::string& directory = Ostrevant3DBase::mWorkingDirectory;
    if (!directory.empty() && directory.find_first_of("\"\r\n") == std::string::npos)
        line("-WorkingDir \"" + directory + "\"");
    if (Ostrevant3DBase::mDebug) line("-Debug");
    if (!Ostrevant3DBase::mRemoteHost.empty()) line("-RemoteHost " + Ostrevant3DBase::mRemoteHost);
    // Without a canvas or a container (a headless program) their lines are left out,
    // so reading the file back leaves those settings as they are.
    if (CanvasInterface* canvas = Ostrevant3DBase::mCanvas) {
        for (const PlotLine& plot : PlotLines) {
            line(std::string(plot.text) + (canvas->IsPlotVisible(plot.plotId) ? "On" : "Off"));
        }
    }
    if (SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData) {
        line("-RecalcFeaturesOnFileLoad " + std::to_string(data->GetRecalcFeaturesOnFileLoad()));
        line(std::string("-ClusterQualityOnFileLoad ") + (data->GetClusterQualityOnFileLoad() ? "On" : "Off"));
    }
    return text;
}

void ApplyConfigLine(const ArgcArgvProcessor& tokens) {
    const std::string keyword = ToUpperAscii(Token(tokens, 0));
    const std::string value = Token(tokens, 1);
    CanvasInterface* canvas = Ostrevant3DBase::mCanvas;
    SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;

    if (keyword == "-WORKINGDIR") {
        Ostrevant3DBase::mWorkingDirectory = value;
    } else if (keyword == "-CLASSICMODE") {
        if (canvas != nullptr) canvas->SetClassicLayout();
        Ostrevant3DBase::mClassicMode = true;
    } else if (keyword == "-DEBUG") {
        Ostrevant3DBase::mDebug = true;
    } else if (keyword == "-REMOTEHOST") {
        // A line without a host keeps the one there is: an empty host name is no host.
        if (!value.empty()) Ostrevant3DBase::mRemoteHost = value;
    } else if (keyword == "-WINDOW") {
        const int plotId = ConfigPlotId(ToUpperAscii(value));
        const std::optional<bool> show = ConfigStateValue(ToUpperAscii(Token(tokens, 2)));
        if (canvas != nullptr && plotId >= 0 && show) canvas->ShowPlot(plotId, *show);
    } else if (keyword == "-RECALCFEATURESONFILELOAD") {
        if (data != nullptr) data->SetRecalcFeaturesOnFileLoad(ParseLeadingInt(value.c_str()));
    } else if (keyword == "-CLUSTERQUALITYONFILELOAD") {
        const std::optional<bool> enabled = ConfigStateValue(ToUpperAscii(value));
        if (data != nullptr && enabled) data->SetClusterQualityOnFileLoad(*enabled);
    }
}

}  // namespace

int Ostrevant3DBase::ReadConfigFile(const std::string& path) {
    BoundedLineReader reader(path, MaxConfigLineLength, MaxConfigLines);
    if (!reader.IsOpen()) return StatusFailed;

    // Reading before the context is initialised still works, with a tokeniser of its own.
    ArgcArgvProcessor ownTokens;
    ArgcArgvProcessor& tokens = mArgcArgvProcessor != nullptr ? *mArgcArgvProcessor : ownTokens;

    mClassicMode = false;
    std::string line;
    for (auto result = reader.Next(line); result != BoundedLineReader::Result::End; result = reader.Next(line)) {
        // An over-long line is skipped whole: a cut-off directory or host would be wrong.
        if (result == BoundedLineReader::Result::TooLong) continue;
        tokens.ProcessString(line.c_str());
        ApplyConfigLine(tokens);
    }
    RequestRedraw();
    return StatusOk;
}

int Ostrevant3DBase::WriteConfigFile(const std::string& path) {
    const std::string text = ConfigFileText();
    AtomicFileWriter writer(path);
    if (writer.Open() && writer.Write(text.data(), text.size()) && writer.Commit()) return StatusOk;
    return writer.ErrorNumber() != 0 ? writer.ErrorNumber() : EIO;
}
