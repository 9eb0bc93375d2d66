#pragma once
// BoundaryText: reads the arguments of a boundary body one token at a time. A token is
// the text before the next single blank (two blanks in a row give an empty token, read
// as 0); numbers are read from the start of a token (leading sign, digits up to the
// first other character, none gives 0, saturated to the int range). Works on its own
// copy of the text; one thread per object.

#include <cstddef>
#include <cstdint>
#include <string>

class BoundaryText {
public:
    explicit BoundaryText(std::string text) : mText(std::move(text)) {}

    // Takes the next token; true when a blank followed it (the rest starts after that
    // blank), false when the token ran to the end of the text.
    bool NextFollowedByBlank();
    // The number of the token taken last.
    int LastInt() const;
    // The same without saturation to the int range (saturated to 64 bits instead), so
    // that a caller can refuse a number beyond 32 bits.
    std::int64_t LastInt64() const;
    // Takes the next token and answers its number.
    int NextInt();
    // The number at the start of the remaining text, which is not consumed.
    int RestInt() const;
    std::int64_t RestInt64() const;
    bool AtEnd() const { return mPosition >= mText.size(); }
    const std::string& LastToken() const { return mToken; }
    std::string Rest() const { return mText.substr(mPosition); }

private:
    std::string mText;
    std::size_t mPosition = 0;
    std::string mToken;
};
