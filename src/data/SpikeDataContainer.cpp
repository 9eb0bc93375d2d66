/*
 * Keeps the spike records in one byte buffer of mNumRecords records, each mRecordSize bytes, and
 * reads and writes their fields at fixed SpikeRecord offsets. AddRecords either starts a new data
 * set, taking the channel count from the record size, or grows the buffer by copying the held
 * records into a larger one. PrepareRecords then cuts the data at the first zero timestamp and
 * turns stored cluster numbers into masks. Record getters check the index against mNumRecords
 * before reading, and the mask undo copy is tied to the record count it was taken with.
 */
#include "data/SpikeDataContainer.h"

#include <climits>
#include <cstring>
#include <new>

#include "context/SpikeRecord.h"
#include "platform/UserPrompts.h"

SpikeDataContainer::SpikeDataContainer()
    : mMvlFileIO(std::make_unique<MvlFileIO>()),
      mFeatureCalcSet(std::make_unique<FeatureCalcSet>()),
      mKlustaKwikDialog(std::make_unique<KlustaKwikDialog>()) {}

SpikeDataContainer::~SpikeDataContainer() = default;

void SpikeDataContainer::ShowMessage(const std::string& text) const {
    // With no prompts installed, messages are dropped without a sign.
    if (mUserPrompts != nullptr) mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

bool SpikeDataContainer::AllocateRecords(std::size_t bytes, std::unique_ptr<std::uint8_t[]>& buffer) {
    // A request for 0 bytes still allocates one, so success never yields null, which callers treat
    // as failure. With nothrow, running out of memory gives false instead of an exception.
    buffer.reset(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
    return buffer != nullptr;
}

std::int32_t SpikeDataContainer::MaskAt(int record) const {
    // Record i starts at i * mRecordSize; the size_t cast comes before the multiply so large
    // indexes cannot overflow int. There is no bounds check, so callers keep i below mNumRecords.
    return SpikeRecord::Load<std::int32_t>(mRecords.get() + static_cast<std::size_t>(record) * mRecordSize +
                                           SpikeRecord::ClusterMaskOffset);
}

void SpikeDataContainer::SetMaskAt(int record, std::int32_t mask) {
    SpikeRecord::Store(mRecords.get() + static_cast<std::size_t>(record) * mRecordSize + SpikeRecord::ClusterMaskOffset,
                       mask);
}

int SpikeDataContainer::SetRecordLayout() {
    // All three record sizes share these offsets; only mNumChannels, set by AddRecords, differs
    // between them.
    mNumFeatures = SpikeRecord::NumFeatures;
    mNumSamples = SpikeRecord::NumSamples;
    mFeatureOffset = SpikeRecord::FeatureOffset;
    mSampleOffset = SpikeRecord::SampleOffset;
    mClusterMaskOffset = SpikeRecord::ClusterMaskOffset;
    mTimestampOffset = SpikeRecord::TimestampOffset;
    return StatusOk;
}

std::uint8_t* SpikeDataContainer::GetRecordBuffer() const {
    // With zero records this gives null even though a one-byte buffer may exist.
    return mNumRecords > 0 ? mRecords.get() : nullptr;
}

int SpikeDataContainer::GetFeatureValue(unsigned record, int feature, int& value) const {
    // A bad record gives StatusFailed and a bad feature index StatusInvalid, so callers can tell
    // the two apart.
    if (mRecords == nullptr || record >= static_cast<unsigned>(mNumRecords)) return StatusFailed;
    if (feature < 0 || feature >= SpikeRecord::NumFeatures) return StatusInvalid;
    value = SpikeRecord::Feature(mRecords.get() + static_cast<std::size_t>(record) * mRecordSize, feature);
    return StatusOk;
}

int SpikeDataContainer::GetWaveform(unsigned record, unsigned channel, std::int16_t* samples) const {
    if (mRecords == nullptr || record >= static_cast<unsigned>(mNumRecords) ||
        channel >= static_cast<unsigned>(mNumChannels)) {
        return StatusFailed;
    }
    const std::uint8_t* at = mRecords.get() + static_cast<std::size_t>(record) * mRecordSize;
    // The caller's array must hold SpikeRecord::NumSamples values.
    for (int s = 0; s < SpikeRecord::NumSamples; ++s) {
        samples[s] = SpikeRecord::Sample(at, mNumChannels, s, static_cast<int>(channel));
    }
    return StatusOk;
}

int SpikeDataContainer::GetClusterMask(unsigned record, int& mask) const {
    if (mRecords == nullptr || record >= static_cast<unsigned>(mNumRecords)) return StatusFailed;
    mask = MaskAt(static_cast<int>(record));
    return StatusOk;
}

int SpikeDataContainer::GetAcqEntType(std::string& type) const {
    // The type is named from the record size alone. Before any data is loaded mRecordSize is 0, so
    // this returns StatusInvalid.
    switch (mRecordSize) {
        case SpikeRecord::SingleElectrodeRecordSize: type = "SEScAcqEnt"; return StatusOk;
        case SpikeRecord::StereotrodeRecordSize: type = "STScAcqEnt"; return StatusOk;
        case SpikeRecord::TetrodeRecordSize: type = "TTScAcqEnt"; return StatusOk;
        default: return StatusInvalid;
    }
}

int SpikeDataContainer::SaveClusterMasks() {
    // emplace replaces any earlier copy. RestoreClusterMasks accepts the copy only while
    // mNumRecords still equals the count saved here.
    mMaskUndo.emplace();
    mMaskUndoCount = mNumRecords;
    if (mRecords == nullptr) return StatusFailed;
    mMaskUndo->resize(static_cast<std::size_t>(mNumRecords));
    for (int i = 0; i < mNumRecords; ++i) (*mMaskUndo)[i] = MaskAt(i);
    return StatusOk;
}

int SpikeDataContainer::RestoreClusterMasks() {
    // For example, masks saved with 500 records are refused once DeleteUnclassifiedSpikes leaves
    // 420.
    if (!mMaskUndo || mMaskUndoCount != mNumRecords) return StatusInvalid;
    if (mRecords == nullptr) return StatusFailed;
    for (int i = 0; i < mNumRecords; ++i) SetMaskAt(i, (*mMaskUndo)[i]);
    return StatusOk;
}

int SpikeDataContainer::ConvertMasksToClusterNumbers() {
    if (mRecords == nullptr) return StatusFailed;
    for (int i = 0; i < mNumRecords; ++i) {
        int value = MaskAt(i);
        // Reduces a mask that names several clusters to the lowest one and writes that cluster
        // number back in place of the mask.
        MaskToLowestCluster(value);
        SetMaskAt(i, value);
    }
    return StatusOk;
}

int SpikeDataContainer::ClearClusterMasks() {
    if (mRecords == nullptr) return StatusFailed;
    for (int i = 0; i < mNumRecords; ++i) SetMaskAt(i, 0);
    return StatusOk;
}

int SpikeDataContainer::AddRecords(unsigned count, int recordSize, std::uint8_t*& place) {
    // Appending: the new records must have the size of those already held.
    if (mNumRecords > 0) {
        if (recordSize != mRecordSize) {
            ShowMessage("The current data is of a different type.  You must close it before importing new data.");
            return StatusInvalid;
        }
        // This keeps the total within int. For example, with 2,000,000,000 records held, any count
        // above 147,483,647 is refused.
        if (count > static_cast<unsigned>(INT_MAX - mNumRecords)) return StatusInvalid;
        const std::size_t heldBytes = static_cast<std::size_t>(mNumRecords) * mRecordSize;
        std::unique_ptr<std::uint8_t[]> grown;
        // Growth goes into a separate buffer, so a failed allocation leaves the held records
        // untouched.
        if (!AllocateRecords(heldBytes + static_cast<std::size_t>(count) * recordSize, grown)) return StatusInvalid;
        std::memcpy(grown.get(), mRecords.get(), heldBytes);
        mRecords = std::move(grown);
        // The grown data no longer matches any file, so the path, the file type and the header
        // text are cleared.
        mFilePath.clear();
        mDataFileType = 0;
        mHeader[0] = 0;
        // Points at the first new record; the caller fills count * recordSize bytes there.
        place = mRecords.get() + heldBytes;
        mNumRecords += static_cast<int>(count);
        return StatusOk;
    }
    // Only spike records have the layout every reader relies on; anything else would
    // send the plots and the features past the end of each record.
    int channels = 0;
    switch (recordSize) {
        case SpikeRecord::SingleElectrodeRecordSize: channels = 1; break;
        case SpikeRecord::StereotrodeRecordSize: channels = 2; break;
        case SpikeRecord::TetrodeRecordSize: channels = 4; break;
        default: return StatusInvalid;
    }
    // Starting a new data set: the count must fit into mNumRecords.
    if (count > static_cast<unsigned>(INT_MAX)) return StatusInvalid;
    // The old buffer is released before the new one is allocated, so the two never exist at once.
    mRecords.reset();
    DropMaskUndo();
    const std::size_t bytes = static_cast<std::size_t>(count) * recordSize;
    if (!AllocateRecords(bytes, mRecords)) return StatusInvalid;
    mFilePath.clear();
    mDataFileType = 0;
    mRecordSize = recordSize;
    mHeader[0] = 0;
    mNumRecords = static_cast<int>(count);
    mNumChannels = channels;
    SetRecordLayout();
    std::memset(mRecords.get(), 0x61, bytes);
    place = mRecords.get();
    // Default features are created only after the layout and channel count are set.
    CreateDefaultFeatures();
    return StatusOk;
}

int SpikeDataContainer::PrepareAllRecords() { return PrepareRecords(0); }

int SpikeDataContainer::PrepareRecords(int firstRecord) {
    if (mRecords == nullptr) return StatusFailed;
    if (firstRecord < 0) return StatusInvalid;
    for (int i = firstRecord; i < mNumRecords; ++i) {
        const std::uint8_t* record = mRecords.get() + static_cast<std::size_t>(i) * mRecordSize;
        // A zero timestamp ends the data by lowering the count; the buffer keeps its size. For
        // example, with 1000 records and the first zero timestamp at index 640, mNumRecords
        // becomes 640.
        if (SpikeRecord::Timestamp(record) == 0) {
            mNumRecords = i;
            break;
        }
        int value = MaskAt(i);
        // A stored number that names no cluster (above 32, or negative) would leave
        // arbitrary bits in the mask: such a spike joins no cluster.
        if (value != 0 && ClusterNumberToMask(value) != StatusOk) value = 0;
        SetMaskAt(i, value);
    }
    return StatusOk;
}

int SpikeDataContainer::DeleteUnclassifiedSpikes() {
    // Without prompts, or with any answer but Yes, the call returns StatusOk and changes nothing.
    if (mUserPrompts == nullptr ||
        mUserPrompts->ShowMessage("You have chosen to deleted all unclassifieds spikes.\n"
                                  "This function cannot be undone, are you sure?",
                                  platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
            platform::PromptAnswer::Yes) {
        return StatusOk;
    }
    if (mRecords == nullptr) return StatusOk;
    int kept = 0;
    for (int i = 0; i < mNumRecords; ++i) kept += MaskAt(i) != 0 ? 1 : 0;
    std::unique_ptr<std::uint8_t[]> remaining;
    // When no spike is classified, nothing is allocated: the buffer becomes null and the count 0.
    if (kept > 0 && !AllocateRecords(static_cast<std::size_t>(kept) * mRecordSize, remaining)) return StatusFailed;
    std::uint8_t* write = remaining.get();
    // The kept records stay in their original order.
    for (int i = 0; i < mNumRecords; ++i) {
        if (MaskAt(i) == 0) continue;
        std::memcpy(write, mRecords.get() + static_cast<std::size_t>(i) * mRecordSize, mRecordSize);
        write += mRecordSize;
    }
    mRecords = std::move(remaining);
    mNumRecords = kept;
    return StatusOk;
}

int SpikeDataContainer::ClearData() {
    // The file names, header block and record layout stay as they were; only the records and the
    // loaded flag go.
    mNumRecords = 0;
    mRecords.reset();
    mLoaded = false;
    DropMaskUndo();
    return StatusOk;
}

void SpikeDataContainer::DropMaskUndo() {
    // An undo copy belongs to the records it was taken from: applied to other records
    // of the same count it would re-sort them with the old data's masks.
    mMaskUndo.reset();
    mMaskUndoCount = 0;
}
