#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "context/Ostrevant3DBase.h"
#include "platform/RecordingWindowRequests.h"

namespace fuzzsupport {

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        // Memory-backed when the machine has it: rewriting a file on disk costs
        // milliseconds, which would cut the executions per second a hundredfold.
        for (const auto& base : {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
            std::string pattern = (base / "ostrevant-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                path = pattern;
                return;
            }
        }
        std::abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const std::string path = (folder.path / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();   // a harness fault, not a finding
    return path;
}

platform::ScriptedUserPrompts& Prompts() {
    static platform::ScriptedUserPrompts prompts;
    static platform::RecordingWindowRequests windows;
    Ostrevant3DBase::mUserPrompts = &prompts;
    Ostrevant3DBase::mWindowRequests = &windows;
    prompts.Clear();
    windows.mCursors.clear();
    return prompts;
}

}  // namespace fuzzsupport
