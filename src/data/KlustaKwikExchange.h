#pragma once
// KlustaKwikExchange: the KlustaKwik round trip of the spike data container: it writes
// the chosen features of every spike into the feature file, starts KlustaKwik through
// the context's process runner and waits for it (wait cursor meanwhile, and the
// context's progress reporter showing its output and offering to stop it), and applies
// the cluster file it wrote to the spikes' masks, after which the cluster engine rebuilds
// its clusters. The container makes one for each call and forwards to it; it owns
// nothing. User-interface thread only: a run returns when KlustaKwik has ended, the
// window staying alive meanwhile through the progress reporter.
//
// Nothing changes unless a complete, fitting cluster file comes back: a program that
// cannot be found, fails or writes no cluster file leaves masks and clusters as they
// were, with a message; a run the user stopped leaves them silently. An old cluster file
// is deleted before the start, and a stopped run's after it, so that neither can be
// mistaken for a result. Applying takes the undo snapshot first.

#include <array>
#include <string>
#include <vector>

#include "context/Ostrevant3DBase.h"

class KlustaKwikDialog;
class KlustaKwikDialogRunner;
class SpikeDataContainerInterface;

class KlustaKwikExchange : public Ostrevant3DBase {
public:
    KlustaKwikExchange(SpikeDataContainerInterface& data, std::array<bool, 8>& useFeature)
        : mData(data), mUseFeature(useFeature) {}

    // The whole exchange with the dialog; 0 whatever the user chose or the program did.
    int Run(KlustaKwikDialog& dialog, KlustaKwikDialogRunner* runner);
    // The features chosen by the last run, for every record; 0, or StatusFailed (with a
    // message) when the file cannot be written.
    int WriteFeatureFile(const std::string& path);
    // WriteFeatureFile into the feature file of the current data: the working directory,
    // the data name and ".fet.1".
    int WriteKlustaKwikFeatures();
    // Applies a cluster file when it holds exactly one value line per record (blank lines
    // after the last are fine); 0, or StatusFailed with a message (no data, too many or
    // too few lines) or silently (a file that cannot be opened, or no regular file).
    int ReadClusters(const std::string& path);

    // Where KlustaKwik is, as an absolute path: beside our executable first, then along
    // `searchPath` (a PATH-style list); empty when it is in neither.
    static std::string FindProgram(const std::string& besideDirectory, const std::string& searchPath);
    // The directory of the running executable.
    static std::string ExecutableDirectory();
    // The command as a person would type it: arguments with blanks are quoted.
    static std::string CommandText(const std::string& program, const std::vector<std::string>& arguments);

private:
    void ShowMessage(const std::string& text) const;
    // The absolute path of the working directory and the data name, which KlustaKwik's
    // files are named after.
    std::string FileBase() const;

    SpikeDataContainerInterface& mData;
    std::array<bool, 8>& mUseFeature;
};
