// The feature dialog flow of the container: preset the dialog from the eight features,
// and on OK set the features chosen, rewrite the header's feature lines and recompute.
#include <cstring>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "data/DataFileHeader.h"
#include "data/SpikeDataContainer.h"
#include "features/FeatureDialog.h"
#include "features/FeatureDialogRunner.h"
#include "platform/WindowRequests.h"

int SpikeDataContainer::SelectFeatures() {
    if (!mFeatureCalcSet) return StatusOk;
    FeatureDialog dialog;
    dialog.mFeatureNames = FeatureDialog::FeatureNames();
    dialog.mNumSamples = SpikeRecord::NumSamples;
    // The electrode lists offer every channel a record may have, whatever the data holds.
    dialog.mNumChannels = 4;
    for (int row = 0; row < FeatureDialog::NumRows; ++row) {
        std::string text;
        mFeatureCalcSet->GetFeature(row, text);
        dialog.PresetRow(row, text);
    }
    if (mFeatureDialogRunner == nullptr || !mFeatureDialogRunner->Run(dialog)) return StatusOk;

    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Wait);
    std::string header = HeaderText(reinterpret_cast<const char*>(mHeader.data()));
    RemoveFeatureLines(header);
    for (int row = 0; row < FeatureDialog::NumRows; ++row) {
        std::string text = dialog.ComposeFeatureString(row);
        PreparePcaTables(text);
        const int result = mFeatureCalcSet->SetComputableFeature(text);
        if (result == StatusInvalid) {
            // Its values would stay those of the feature before, under the new name.
            ShowMessage(FormatC("Error, feature %d \"%s\" cannot be calculated for data of %d channel(s); feature %d "
                                "stays as it was",
                                row, text.c_str(), mNumChannels, row));
        } else if (result != StatusOk) {
            ShowMessage(FormatC("Error setting feature %d", row));
        }
        if (mFeatureCalcSet->GetFeature(row, text) != StatusOk) {
            // A refused feature leaves its slot empty: no line describes it.
            ShowMessage(FormatC("Error getting feature string %d", row));
            continue;
        }
        header += "\t-Feature " + text + "\r\n";
    }
    // A text may fill the whole block, as one read from a file may.
    if (header.size() <= static_cast<std::size_t>(HeaderSize)) {
        mHeader.fill(0);
        std::memcpy(mHeader.data(), header.data(), header.size());
    } else {
        ShowMessage("Error, the feature lines do not fit into the data file header; the header keeps its previous "
                    "feature lines");
    }

    RecalculateFeatures();
    if (mClusterEngine != nullptr) {
        if (mClusterQualityOnFileLoad) {
            mClusterEngine->UpdateAllClusterStatistics();
        } else {
            mClusterEngine->CountAllClusterSpikes();
        }
    }
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
    return StatusOk;
}
