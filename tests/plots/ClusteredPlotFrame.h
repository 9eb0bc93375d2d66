#pragma once
// ClusteredPlotFrame: the off-screen frame with forty tetrode spikes in three clusters,
// cluster 1 selected and current, and the context's prompts, window requests, data,
// cluster engine and tool-tip windows installed; what plot tests of every kind share.
// One per test; the test's thread only.

#include <gtest/gtest.h>

#include "PlotFrameSupport.h"
#include "RecordingToolTipWindow.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"

class ClusteredPlotFrame : public OffscreenPlotFrame {
protected:
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mRequests;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        ToolTipWindowFactory::mInstalled = &mTipFactory;
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = 40;
        spikes.clusterByShape = true;
        ASSERT_EQ(LoadSyntheticSpikes(mData, spikes, false), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
        mEngine.CountAllClusterSpikes();
        mEngine.SelectNoClusters();
        mEngine.SelectCluster(1);
    }
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        ToolTipWindowFactory::mInstalled = nullptr;
    }

    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mRequests;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    OneWindowFactory mTipFactory;
};
