// MClust timestamp files (".t"): the input is the file, chosen in Open Timestamp
// Files and read by the spike data container into the masks of a small loaded data
// set whose timestamps the file's values may match.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LoadedSpikes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::LoadedSpikes loaded(1, false);
    platform::ScriptedUserPrompts& prompts = fuzzsupport::Prompts();
    loaded.Install();
    const std::string path = fuzzsupport::WriteFile("data_OT_07.t", data, size);
    prompts.QueuePaths({path});
    loaded.data.OpenTimestampFiles();
    loaded.engine.DefineClustersFromSpikes();
    loaded.engine.DeleteAllClusters();
    return 0;
}
