#include "context/ArgcArgvProcessor.h"

#include <cstring>

bool IsDelimiter(char character, const char* delimiters) {
    return character != '\0' && std::strchr(delimiters, character) != nullptr;
}

ArgcArgvProcessor::ArgcArgvProcessor() : mDelimiters{"\t\n\r, "}, mArgc(0) {}

int ArgcArgvProcessor::ProcessString(const char* line) {
    mArgc = 0;
    mArgv.clear();
    if (line == nullptr) line = "";
    const std::size_t length = std::strlen(line);
    // Every character lands in the buffer at most once and every token adds one NUL,
    // and there are at most length tokens, so 2 x length + 1 bytes always suffice.
    // Sizing it before the scan keeps every token pointer valid.
    mBuffer.assign(2 * length + 1, '\0');

    enum class State { Between, Quoted, AfterQuotes, Plain } state = State::Between;
    char* write = mBuffer.data();
    auto startToken = [&] {
        if (mArgc > 0) *write++ = '\0';
        mArgv.push_back(write);
        ++mArgc;
    };

    for (std::size_t i = 0; i < length; ++i) {
        const char c = line[i];
        const bool delimiter = IsDelimiter(c, mDelimiters);
        switch (state) {
        case State::Between:
            if (c == '#') return 0;
            if (delimiter) break;
            startToken();
            if (c == '"') {
                state = State::Quoted;
            } else {
                *write++ = c;
                state = State::Plain;
            }
            break;
        case State::Quoted:
            if (c == '"')
                state = State::AfterQuotes;
            else
                *write++ = c;
            break;
        case State::AfterQuotes:
            if (c == '#') return 0;
            if (delimiter) state = State::Between;
            break;
        case State::Plain:
            if (delimiter)
                state = State::Between;
            else
                *write++ = c;
            break;
        }
    }
    return 0;
}
