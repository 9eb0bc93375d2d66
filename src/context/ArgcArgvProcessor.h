#pragma once
// ArgcArgvProcessor: splits one line into arguments the way a command line is split:
// tab, LF, CR, comma and blank separate; double quotes group; "#" between arguments
// ends the line. The configuration reader uses the context's shared instance; every
// other user makes its own. Callers read mArgc and mArgv directly after ProcessString;
// the texts stay valid until the next ProcessString on the same object. Lines of any
// length are taken: the storage grows to the longest line seen and is then reused.
// One thread per object.

#include <vector>

class ArgcArgvProcessor {
public:
    ArgcArgvProcessor();
    virtual ~ArgcArgvProcessor() = default;

    // Tokenises a NUL-terminated line (null counts as empty); always 0.
    int ProcessString(const char* line);

    char mDelimiters[10];
    std::vector<char*> mArgv;
    int mArgc;

private:
    std::vector<char> mBuffer;
};

// True when `character` occurs in the NUL-terminated `delimiters`.
bool IsDelimiter(char character, const char* delimiters);
