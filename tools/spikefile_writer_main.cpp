// spikefile_writer: writes a synthetic spike file for tests, benchmarks and trying the
// workstation out.
//   spikefile_writer <path.mse|.mst|.mtt> [--count N] [--seed S] [--shapes K]
//                    [--noise SD] [--no-header] [--header-file F] [--start T]
//                    [--step DT] [--clusters a,b,c] [--cluster-by-shape]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "SpikeFileWriter.h"
#include "context/NumberText.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.mse|.mst|.mtt> [options]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    SyntheticSpikes spec;
    spec.channels = ext == ".mse" ? 1 : ext == ".mst" ? 2 : 4;
    std::optional<std::string> header = DefaultHeaderText(spec.channels);
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--count") spec.count = ParseLeadingInt(value), ++i;
        else if (option == "--seed") spec.seed = static_cast<std::uint32_t>(ParseLeadingInt64(value)), ++i;
        else if (option == "--shapes") spec.shapes = ParseLeadingInt(value), ++i;
        else if (option == "--noise") spec.noise = ParseLeadingDouble(value), ++i;
        else if (option == "--start") spec.firstTimestamp = static_cast<std::uint64_t>(ParseLeadingInt64(value)), ++i;
        else if (option == "--step") spec.timestampStep = static_cast<std::uint64_t>(ParseLeadingInt64(value)), ++i;
        else if (option == "--no-header") header.reset();
        else if (option == "--cluster-by-shape") spec.clusterByShape = true;
        else if (option == "--header-file") {
            std::ifstream in(value, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            header = text.str();
            ++i;
        } else if (option == "--clusters") {
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ','))
                spec.clusterNumbers.push_back(static_cast<std::uint32_t>(ParseLeadingInt64(item.c_str())));
            ++i;
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (spec.count < 0) spec.count = 0;
    if (!WriteSpikeFile(path, header, MakeSpikeRecords(spec))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
