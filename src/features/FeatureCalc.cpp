/*
 * Configures a feature calculator from its string. SetFeatureString splits the text into tokens
 * and checks the channel, feature index, sample range and kind name. Then, for strings of four or
 * more tokens, it lets the concrete kind parse its own tokens. Two kinds' parsers follow.
 */
#include "features/FeatureCalc.h"

#include <strings.h>

#include "context/NumberText.h"
#include "features/FeatureCalcKinds.h"

FeatureCalc::FeatureCalc(int featureIndex, const char* kindName, double scale)
    : mFeatureIndex(featureIndex), mScale(scale), mKindName(kindName) {}

int FeatureCalc::SetFeatureString(const std::string& text) {
    mArgs.ProcessString(text.c_str());
    const int count = mArgs.mArgc;
    // A string needs at least three tokens: name, feature index and channel.
    if (count < 3) return StatusFeatureError;

    // Token n is 1-based. Positions past the count give an empty string, which later selects a
    // default.
    auto token = [this, count](int n) -> std::string { return n <= count ? mArgs.mArgv[n - 1] : std::string(); };
    mNameToken = token(1);
    mIndexToken = token(2);
    mChannelToken = token(3);
    mFirstToken = token(4);
    mLastToken = token(5);

    // "-m" must be the second-to-last token, and the last token becomes the scale.
    if (count >= 4 && strcasecmp(mArgs.mArgv[count - 2], "-m") == 0) {
        mScale = ParseLeadingDouble(mArgs.mArgv[count - 1]);
    }

    const int channel = ParseLeadingInt(mChannelToken.c_str());
    if (channel < 0 || channel > 3) return StatusFeatureError;
    mChannel = channel;

    if (ParseLeadingInt(mIndexToken.c_str()) != mFeatureIndex) return StatusFeatureError;

    const int first = mFirstToken.empty() ? 0 : ParseLeadingInt(mFirstToken.c_str());
    // An absent first or last token defaults to the first or last sample. For example, "Peak 2 1"
    // covers every sample of channel 1.
    const int last = mLastToken.empty() ? SpikeRecord::NumSamples - 1 : ParseLeadingInt(mLastToken.c_str());
    if (first < 0 || first >= SpikeRecord::NumSamples || last < 0 || last >= SpikeRecord::NumSamples ||
        last < first) {
        return StatusFeatureError;
    }
    mFirstSample = first;
    mLastSample = last;

    // An empty kind name accepts any name token.
    if (!mKindName.empty() && strcasecmp(mNameToken.c_str(), mKindName.c_str()) != 0) return StatusFeatureError;

    // Refusals before this point leave the previously accepted string in place.
    mFeatureString = text;
    if (count >= 4) {
        const int result = ParseExtraArguments();
        if (result != 0) {
            mFeatureString.clear();
            return result;
        }
    }
    return StatusOk;
}

int FeatureCalc::GetFeatureString(std::string& out) const {
    out = mFeatureString;
    return mFeatureString.empty() ? StatusFeatureError : StatusOk;
}

int FeatureCalcDotProduct::ParseExtraArguments() {
    constexpr int templateTokens = SpikeRecord::NumSamples;
    mArgs.ProcessString(mFeatureString.c_str());
    // Exactly 3 leading tokens plus one template value per sample are required, with no room for
    // "-m".
    if (mArgs.mArgc != 3 + templateTokens) return -1;
    for (int k = 0; k < templateTokens; ++k) {
        const int value = ParseLeadingInt(mArgs.mArgv[3 + k]);
        // Values beyond ±32770 are stored as 0.
        mTemplate[k] = (value > 32770 || value < -32770) ? 0 : value;
    }
    return StatusOk;
}

int FeatureCalcSample::ParseExtraArguments() {
    mArgs.ProcessString(mFeatureString.c_str());
    // The fourth token is the sample index; SetFeatureString calls this only when it exists.
    const int sample = ParseLeadingInt(mArgs.mArgv[3]);
    if (sample < 0 || sample >= SpikeRecord::NumSamples) {
        mSampleIndex = 0;
        return -1;
    }
    mSampleIndex = sample;
    return StatusOk;
}
