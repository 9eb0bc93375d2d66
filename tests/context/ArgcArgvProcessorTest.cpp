/*
 * Pins how ArgcArgvProcessor::ProcessString splits a line into mArgc and mArgv. The tests cover
 * delimiters, comments, quotes, reuse of one processor, a null line, and lines far longer than any
 * small fixed buffer. IsDelimiter is checked on its own against the delimiter set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/ArgcArgvProcessor.h"

namespace {

// Also requires ProcessString to return 0. Only the first mArgc entries of mArgv count as this
// line's tokens.
std::vector<std::string> Tokens(ArgcArgvProcessor& processor, const std::string& line) {
    EXPECT_EQ(processor.ProcessString(line.c_str()), 0);
    return {processor.mArgv.begin(), processor.mArgv.begin() + processor.mArgc};
}

struct Case {
    const char* line;
    std::vector<std::string> tokens;
};

TEST(ArgcArgvProcessor, SplitsLinesAsACommandLine) {
    // Comma, space, tab, CR and LF all split, and runs of them give no empty tokens. '#' starts a
    // comment only at the start of a token. A quoted token runs to the closing quote, or to the
    // end if there is none. Text right after a closing quote is dropped up to the next delimiter,
    // as in "\"a b\"c d" giving "a b" and "d". A quote inside a token stays literal.
    const std::vector<Case> cases = {
        {"a,b c", {"a", "b", "c"}},
        {"  a , ,\t b\r\n", {"a", "b"}},
        {"", {}},
        {" ,\t\r\n", {}},
        {"a#b", {"a#b"}},
        {"a #b", {"a"}},
        {"# comment", {}},
        {"\"a b\"c d", {"a b", "d"}},
        {"\"a b\"#c", {"a b"}},
        {"\"\"", {""}},
        {"\"open ended", {"open ended"}},
        {"a\"b", {"a\"b"}},
        {"\"x#,y\" z", {"x#,y", "z"}},
        {"-SetClusterBoundary \"Cell 1\" 3 \"Range 0 100 -100 \"",
         {"-SetClusterBoundary", "Cell 1", "3", "Range 0 100 -100 "}},
    };
    ArgcArgvProcessor processor;
    for (const auto& c : cases) EXPECT_EQ(Tokens(processor, c.line), c.tokens) << c.line;
}

TEST(ArgcArgvProcessor, ReuseForgetsThePreviousLineAndNullIsEmpty) {
    ArgcArgvProcessor processor;
    Tokens(processor, "one two three");
    EXPECT_EQ(Tokens(processor, "four"), std::vector<std::string>{"four"});
    // A null line returns 0 and leaves no tokens.
    EXPECT_EQ(processor.ProcessString(nullptr), 0);
    EXPECT_EQ(processor.mArgc, 0);
}

TEST(ArgcArgvProcessor, TakesLinesBeyondTheOldFixedLimits) {
    // A megabyte line of single-character tokens: far more than 5000 tokens and 25002 bytes.
    std::string line;
    // 500000 two-byte pieces make 1000000 bytes and 500000 alternating tokens. The last piece, at
    // odd i = 499999, gives "b".
    for (int i = 0; i < 500000; ++i) line += (i % 2 ? "b " : "a,");
    ArgcArgvProcessor processor;
    ASSERT_EQ(processor.ProcessString(line.c_str()), 0);
    ASSERT_EQ(processor.mArgc, 500000);
    EXPECT_STREQ(processor.mArgv[0], "a");
    EXPECT_STREQ(processor.mArgv[499999], "b");
    // One token of a megabyte.
    const std::string big(1 << 20, 'x');
    ASSERT_EQ(processor.ProcessString(big.c_str()), 0);
    ASSERT_EQ(processor.mArgc, 1);
    EXPECT_EQ(std::string(processor.mArgv[0]), big);
}

TEST(ArgcArgvProcessor, IsDelimiter) {
    EXPECT_TRUE(IsDelimiter(',', "\t\n\r, "));
    EXPECT_FALSE(IsDelimiter('#', "\t\n\r, "));
    // The string terminator is not treated as a delimiter.
    EXPECT_FALSE(IsDelimiter('\0', "\t\n\r, "));
}

}  // namespace
