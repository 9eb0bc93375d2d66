// The spike-file header reader: the input is a data file (its first byte picks the
// extension, so each file type's probe is reached) opened through the table of open
// files; then every way the container reads a header: the block, the keys the
// container asks for as numbers and texts, the recording settings and the feature lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/DataFileHeader.h"
#include "data/MvlFileIO.h"
#include "data/SpikeDataContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {".mtt", ".mst", ".mse", ".dat", ".mts", ".mcs", ".mev", ".mvt"};
    static const char* const kKeys[] = {"-ADMaxValue", "-ADBitVolts", "-InputRange", "-SamplingFrequency",
                                        "-RecordSize", "-Feature", ""};
    static MvlFileIO files;
    static SpikeDataContainer converter;
    if (size == 0) return 0;
    fuzzsupport::Prompts();
    const std::string path = fuzzsupport::WriteFile(std::string("header") + kExtensions[data[0] % 8], data + 1, size - 1);

    int id = -1;
    if (files.OpenMvlFile(path, id) != 0) return 0;
    const char* header = nullptr;
    if (files.GetHeader(id, header) == 0) {
        const std::string text = HeaderText(header);
        std::vector<std::string> definitions;
        ExtractFeatureDefinitions(
            text, [](std::string& definition) { return converter.ConvertFeatureString(definition); }, definitions);
        std::string stripped = text;
        RemoveFeatureLines(stripped);
        for (const char* key : kKeys) {
            const std::size_t at = FindHeaderKey(header, key);
            if (at != std::string::npos) SplitHeaderValues(HeaderValueText(header, at + std::string(key).size()));
        }
    }
    for (const char* key : kKeys) {
        for (int argument = -1; argument < 5; ++argument) {
            int whole = 0;
            double real = 0;
            files.GetHeaderMetaData(id, key, argument, whole);
            files.GetHeaderMetaData(id, key, argument, real);
        }
    }
    ReadHeaderSettings(files, id);
    files.CloseMvlFile(id);
    return 0;
}
