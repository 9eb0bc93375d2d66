#pragma once
// FuzzSupport: what the fuzz targets share. The readers under test open files by
// name, so each input is written to a file in a folder of the fuzzing process's own,
// removed when the process ends. The context's prompts are scripted: every question
// is answered with its most cautious button and every file chooser is cancelled,
// unless a target queues an answer. One thread, like the readers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ScriptedUserPrompts.h"

namespace fuzzsupport {

// Writes `size` bytes to `name` in the process's folder (replacing it); its path.
std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// The scripted prompts, installed in the context on first use and emptied of what
// earlier inputs left in them.
platform::ScriptedUserPrompts& Prompts();

}  // namespace fuzzsupport
