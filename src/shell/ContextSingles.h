#pragma once
// ContextSingles: the single objects of the process as the context reaches them,
// through their interfaces. The application, which defines the single objects, also
// defines ApplicationSingles; InitializeContext asks it for them, so the shell needs
// none of their classes. Plain data; user-interface thread only.

#include <string>

class ArgcArgvProcessor;
class CanvasInterface;
class ClusterEngineInterface;
class Math3DInterface;
class SpikeDataContainerInterface;
class TalvexClient;

struct ContextSingles {
    CanvasInterface* canvas = nullptr;
    SpikeDataContainerInterface* spikeData = nullptr;
    Math3DInterface* math3D = nullptr;
    ClusterEngineInterface* clusterEngine = nullptr;
    ArgcArgvProcessor* tokeniser = nullptr;
    TalvexClient* talvexClient = nullptr;
};

// Defined by the application next to the single objects.
ContextSingles ApplicationSingles();

// The name of the configuration file that start-up reads and Save Configuration offers.
inline constexpr const char* ConfigFileName = "ostrevant.cfg";
// The name Save Configuration used to offer; start-up reads a file of that name when
// there is none of ConfigFileName, so that files saved with it still load.
inline constexpr const char* FormerConfigFileName = "Ostrevant.cfg";

// Sets the context's start values and pointers, takes `startDirectory` as working and
// configuration directory, opens the network log "NetLog.txt" there (when there is a
// client) and applies the configuration file found there. InitializeContext is this
// with the application's singles and the process's current directory.
void InitializeContextWith(const ContextSingles& singles, const std::string& startDirectory);

// The process's current directory, of any length; "." when it cannot be told.
std::string CurrentDirectory();

// `directory` and `name` joined with one path separator.
std::string JoinPath(const std::string& directory, const std::string& name);
