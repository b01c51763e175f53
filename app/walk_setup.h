#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/args.h"
#include "app/commands.h"
#include "engine/core/game_object.h"
#include "engine/io/data_folder_lock.h"
#include "engine/sim/route_walk.h"
#include "engine/sim/sim_script.h"
#include "src/catalog/route_definition.h"

namespace Pexor::App {

// The options that `pexor session` and `pexor walk` share: which route, the
// language, and how the simulated phone walks it.
struct WalkOptions {
    std::string routeId;
    std::string locale = "ru-RU";
    double speedMetersPerSecond = 1.25;
    double pauseSeconds = 20.0;  // standing at each point, as a visitor reads its page
    static constexpr double MaxPauseSeconds = 3600.0;
    enum class Tracking { On, Off, Outage } tracking = Tracking::On;
    double outageStartSeconds = 0.0;
    double outageLengthSeconds = 0.0;
    std::optional<std::filesystem::path> gpxFile;
    double startOffsetMeters = 0.0;  // start this far south of the first point
    std::optional<std::filesystem::path> dataDir;
    // The OSRM foot-routing service to ask instead of the public ones (tests
    // point it at loopback so a run never reaches the internet).
    std::optional<std::string> osrmUrl;
};

// The option names both commands accept.
std::set<std::string> WalkValueOptions();

// Reads the shared options; on a bad value returns nullopt with the reason.
std::optional<WalkOptions> ReadWalkOptions(const Args& args, std::string& error);

// The phone's track: the GPX file, or the route's points in walking order
// joined by its precomputed segments (straight lines where it has none),
// pausing at each point. Empty error on success.
bool BuildWalkTrack(const WalkOptions& options, const Data::RouteDefinition& route, Engine::Sim::Track& track,
                    std::string& error);

// The program's set-up for one walk, in the order it needs: the packaged
// assets, preferences in the run's own data folder (removed afterwards unless
// one was given), the language, and the subsystems' plugins. A given data
// folder is locked for the whole run; when another process holds it, nothing
// is set up and Error() tells why, so the run touches none of its files.
class WalkEnvironment {
public:
    explicit WalkEnvironment(const WalkOptions& options);

    // Empty when the run may go on.
    const std::string& Error() const { return _error; }

private:
    ScratchDataDir _data;
    std::optional<Engine::DataFolderLock> _lock;
    std::string _error;
};

// Puts the phone at the track's start with its tracking script.
void PreparePhone(const WalkOptions& options, Engine::Sim::Track track, bool trackingNeedsArSession);

// Adds the route provider on the object that will hold the session
// controller, asking only the given OSRM service; nothing without a URL.
void UseOsrmService(Engine::GameObject& sessionOwner, const std::optional<std::string>& osrmUrl);

// "12.3" seconds, one decimal, invariant.
std::string Seconds1(double seconds);

}  // namespace Pexor::App
