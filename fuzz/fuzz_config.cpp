// The configuration file: the input is the file, read by the context's reader with
// the shared tokeniser, a canvas and a spike data container in place as at start-up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "context/ArgcArgvProcessor.h"
#include "context/Ostrevant3DBase.h"
#include "data/SpikeDataContainer.h"
#include "support/NullCanvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ArgcArgvProcessor tokens;
    static NullCanvas canvas;
    static SpikeDataContainer container;
    fuzzsupport::Prompts();
    Ostrevant3DBase::mArgcArgvProcessor = &tokens;
    Ostrevant3DBase::mCanvas = &canvas;
    Ostrevant3DBase::mSpikeData = &container;
    const std::string path = fuzzsupport::WriteFile("ostrevant.cfg", data, size);
    Ostrevant3DBase::ReadConfigFile(path);
    return 0;
}
