// The single objects of the process, in their construction order (destroyed in the
// reverse order after main returns). No constructor here reads the shared context:
// InitializeContext points the context at them while the main window is created.
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/ArgcArgvProcessor.h"
#include "data/SpikeDataContainer.h"
#include "link/TalvexClient.h"
#include "panes/SizeBarReport.h"
#include "panes/SizeBarReportEdit.h"
#include "panes/SizeBarTree.h"
#include "plots/Canvas.h"
#include "render/Math3D.h"
#include "render/PlotOpenGL.h"
#include "shell/ContextSingles.h"
#include "shell/StartupObjects.h"
#include "shell/qt/Ostrevant3DApp.h"

std::vector<std::string> theStringArray;
Ostrevant3DApp theApp;
PlotOpenGL Ostrevant3DBase::mPlotOpenGL;
RColor Ostrevant3DBase::mRColorInstance;   // before the cluster engine, which takes its colours
ArgcArgvProcessor Ostrevant3DBase::mArgcArgvProcessorInstance;
Canvas Ostrevant3DBase::mCanvasInstance;
SpikeDataContainer Ostrevant3DBase::mSpikeDataContainerInstance;
Math3D Ostrevant3DBase::mMath3DInstance;
ClusterEngine Ostrevant3DBase::mClusterEngineInstance;
TalvexClient Ostrevant3DBase::mTalvexClient;
const std::array<std::pair<int, int>, 3> thePaneSizesCopy = {{
    {SizeBarTree::DefaultSize.width(), SizeBarTree::DefaultSize.height()},
    {SizeBarReport::DefaultSize.width(), SizeBarReport::DefaultSize.height()},
    {SizeBarReportEdit::DefaultSize.width(), SizeBarReportEdit::DefaultSize.height()},
}};
const std::string theVersionText = "2.0.0";
const std::string theHeaderText = "######## Morvelant Data File Header\r\n";
const std::string theHeaderTextCopy = "######## Morvelant Data File Header\r\n";

std::string TouchStringArray() {
    theStringArray.push_back("stuff");
    std::string text = theStringArray.front();
    theStringArray.clear();
    return text;
}

ContextSingles ApplicationSingles() {
    ContextSingles singles;
    singles.canvas = &Ostrevant3DBase::mCanvasInstance;
    singles.spikeData = &Ostrevant3DBase::mSpikeDataContainerInstance;
    singles.math3D = &Ostrevant3DBase::mMath3DInstance;
    singles.clusterEngine = &Ostrevant3DBase::mClusterEngineInstance;
    singles.tokeniser = &Ostrevant3DBase::mArgcArgvProcessorInstance;
    singles.talvexClient = &Ostrevant3DBase::mTalvexClient;
    return singles;
}
