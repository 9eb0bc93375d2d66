#pragma once
// DialogFieldText: what the small dialogs do to a field's text before reading a
// number from it. Free function; any thread.

#include <string>

// The text without leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text);
