// spikefile_writer: writes a synthetic spike file for tests, benchmarks and trying the
// workstation out. `spikefile_writer --help` lists the options.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "SpikeFileWriter.h"
#include "context/NumberText.h"

namespace {

// Printed only by --help or -h. The options it lists are the ones the loop below accepts.
constexpr const char* Usage =
    "usage: spikefile_writer <file.mse|.mst|.mtt> [options]\n"
    "Writes a synthetic spike file: single electrode (.mse), stereotrode (.mst) or\n"
    "tetrode (.mtt, also any other name).\n"
    "\n"
    "  --demo              a recording worth sorting: five units of very different\n"
    "                      sizes whose clusters overlap, over small background spikes,\n"
    "                      all unsorted (try --count 20000)\n"
    "  --count N           number of spikes (default 100)\n"
    "  --seed S            seed of the random numbers (default 1)\n"
    "  --shapes K          distinct spike shapes, 1 to 8 (default 3; not with --demo)\n"
    "  --noise SD          noise added to every sample, in AD units (default 20)\n"
    "  --start T           first timestamp, microseconds (default 1000000)\n"
    "  --step DT           mean gap between spikes, microseconds (default 1000)\n"
    "  --clusters a,b,c    stored cluster numbers, repeated over the spikes\n"
    "  --cluster-by-shape  store each spike's shape (or demo unit) + 1 as its cluster\n"
    "  --no-header         records only, without the 16384-byte header\n"
    "  --header-file F     the header text taken from file F\n"
    "  --help              this text\n";

int Refuse(const std::string& what) {
    // Usage errors exit with status 2, which keeps them apart from status 1, a failed write.
    std::fprintf(stderr, "spikefile_writer: %s\nTry 'spikefile_writer --help'.\n", what.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and -h are looked for in every argument before anything else, so they win even with
    // no file name or after an unknown option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    if (argc < 2) return Refuse("no file to write");
    const std::string path = argv[1];
    // A first argument that starts with '-' is refused, so an option placed first is never taken
    // for the file name.
    if (path.empty() || path[0] == '-') return Refuse("the first argument is the file to write, not " + path);
    // The last four characters pick the channel count: "a.mst" gives ".mst" and 2 channels, while
    // a name shorter than four characters or with any other ending gives 4.
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    SyntheticSpikes spec;
    spec.channels = ext == ".mse" ? 1 : ext == ".mst" ? 2 : 4;
    // The default header for the channel count is used unless --no-header clears it or
    // --header-file replaces it. When both are given, the later one on the command line decides.
    std::optional<std::string> header = DefaultHeaderText(spec.channels);
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-header") {
            header.reset();
            continue;
        }
        if (option == "--cluster-by-shape") {
            spec.clusterByShape = true;
            continue;
        }
        if (option == "--demo") {
            spec.demo = true;
            continue;
        }
        const bool takesValue = option == "--count" || option == "--seed" || option == "--shapes" ||
                                option == "--noise" || option == "--start" || option == "--step" ||
                                option == "--header-file" || option == "--clusters";
        // Every option without a value has been handled above, so anything outside this list is
        // refused here.
        if (!takesValue) return Refuse("unknown option " + option);
        // An option that needs a value but comes last is refused rather than reading past argv.
        if (i + 1 >= argc) return Refuse("option " + option + " needs a value");
        // The pre-increment consumes the value, so the loop resumes at the argument after it.
        const char* value = argv[++i];
        if (option == "--count") spec.count = ParseLeadingInt(value);
        else if (option == "--seed") spec.seed = static_cast<std::uint32_t>(ParseLeadingInt64(value));
        else if (option == "--shapes") spec.shapes = ParseLeadingInt(value);
        else if (option == "--noise") spec.noise = ParseLeadingDouble(value);
        else if (option == "--start") spec.firstTimestamp = static_cast<std::uint64_t>(ParseLeadingInt64(value));
        else if (option == "--step") spec.timestampStep = static_cast<std::uint64_t>(ParseLeadingInt64(value));
        else if (option == "--header-file") {
            std::ifstream in(value, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            header = text.str();
        } else {
            // The list is split at commas and appended, so "1,3" adds 1 and 3, and a second
            // --clusters extends the list rather than replacing it.
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ','))
                spec.clusterNumbers.push_back(static_cast<std::uint32_t>(ParseLeadingInt64(item.c_str())));
        }
    }
    // A negative --count is clamped to zero spikes.
    if (spec.count < 0) spec.count = 0;
    // The records are built from the finished spec only after every option is read, so the order
    // of the options does not change the spikes.
    if (!WriteSpikeFile(path, header, MakeSpikeRecords(spec))) {
        std::fprintf(stderr, "spikefile_writer: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
