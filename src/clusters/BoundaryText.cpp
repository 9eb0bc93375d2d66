/*
 * Walks its copy of the text with a position that only moves forward: taking a token moves past
 * the token and the one blank after it, while the Rest readers parse from that position without
 * moving it.
 */
#include "clusters/BoundaryText.h"

#include "context/NumberText.h"

bool BoundaryText::NextFollowedByBlank() {
    // Past the end the token is emptied, so LastInt then gives 0.
    if (mPosition >= mText.size()) {
        mToken.clear();
        return false;
    }
    const std::size_t blank = mText.find(' ', mPosition);
    if (blank == std::string::npos) {
        mToken = mText.substr(mPosition);
        mPosition = mText.size();
        return false;
    }
    mToken = mText.substr(mPosition, blank - mPosition);
    mPosition = blank + 1;
    return true;
}

int BoundaryText::LastInt() const { return ParseLeadingInt(mToken.c_str()); }

std::int64_t BoundaryText::LastInt64() const { return ParseLeadingInt64(mToken.c_str()); }

int BoundaryText::NextInt() {
    NextFollowedByBlank();
    return LastInt();
}

int BoundaryText::RestInt() const {
    return ParseLeadingInt(mPosition < mText.size() ? mText.c_str() + mPosition : "");
}

std::int64_t BoundaryText::RestInt64() const {
    return ParseLeadingInt64(mPosition < mText.size() ? mText.c_str() + mPosition : "");
}
