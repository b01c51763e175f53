/*
 * Turns the command line's walk options into a track, an environment and a ready simulated phone.
 * Options are checked first, with the reason for a refusal handed back in an error string; the
 * track then comes from a GPX file or is planned through the route's points. The environment
 * claims a given data folder before the app's preferences are pointed at it, and the phone gets
 * its tracking rules and the track last.
 */
#include "app/walk_setup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_environment.h"
#include "app/plugins.h"
#include "engine/io/invariant_format.h"
#include "engine/sim/gpx_reader.h"
#include "engine/sim/simulated_phone.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/pexor_language_state.h"
#include "src/routing/google_routes_direct_provider.h"

namespace Pexor::App {

// The options that take a value. A command with more of its own adds them to this set, as walk
// does with "out".
std::set<std::string> WalkValueOptions() {
    return {"route", "lang", "speed", "tracking", "gpx", "start-offset", "data-dir", "pause", "osrm-url"};
}

std::optional<WalkOptions> ReadWalkOptions(const Args& args, std::string& error) {
    WalkOptions o;
    o.routeId = args.GetOr("route", "");
    auto locale = LocaleFromLang(args.GetOr("lang", "ru"));
    if (!locale) {
        error = "--lang must be ru or tt";
        return std::nullopt;
    }
    o.locale = *locale;
    if (auto s = args.Get("speed")) {
        auto v = Args::ParseDouble(*s);
        if (!v || *v <= 0 || *v > 50) {
            error = "--speed must be a positive number of metres per second";
            return std::nullopt;
        }
        o.speedMetersPerSecond = *v;
    }
    if (auto s = args.Get("pause")) {
        auto v = Args::ParseDouble(*s);
        // An hour at each point is more than any visitor stands; beyond it
        // a run would only replay a phone standing still.
        if (!v || *v < 0 || *v > WalkOptions::MaxPauseSeconds) {
            error = "--pause must be a number of seconds, 0 to " +
                    std::to_string(static_cast<int>(WalkOptions::MaxPauseSeconds));
            return std::nullopt;
        }
        o.pauseSeconds = *v;
    }
    if (auto s = args.Get("start-offset")) {
        auto v = Args::ParseDouble(*s);
        if (!v || *v < 0 || *v > 2.0e7) {
            error = "--start-offset must be a distance in metres, 0 or more";
            return std::nullopt;
        }
        o.startOffsetMeters = *v;
    }
    const std::string tracking = args.GetOr("tracking", "on");
    if (tracking == "on") {
        o.tracking = WalkOptions::Tracking::On;
    } else if (tracking == "off") {
        o.tracking = WalkOptions::Tracking::Off;
    } else if (tracking.rfind("outage:", 0) == 0) {
        auto rest = tracking.substr(7);
        auto colon = rest.find(':');
        // For "outage:30:20" rest is "30:20", giving start 30 and length 20. Without a second
        // colon both stay empty, and the one check below refuses that along with text that is no
        // number.
        auto start = colon == std::string::npos ? std::nullopt : Args::ParseDouble(rest.substr(0, colon));
        auto length = colon == std::string::npos ? std::nullopt : Args::ParseDouble(rest.substr(colon + 1));
        if (!start || !length || *start < 0 || *length <= 0) {
            error = "--tracking outage needs outage:START_S:LENGTH_S with START_S >= 0 and LENGTH_S > 0";
            return std::nullopt;
        }
        o.tracking = WalkOptions::Tracking::Outage;
        o.outageStartSeconds = *start;
        o.outageLengthSeconds = *length;
    } else {
        error = "--tracking must be on, off or outage:START_S:LENGTH_S";
        return std::nullopt;
    }
    if (auto g = args.Get("gpx")) o.gpxFile = *g;
    if (auto d = args.Get("data-dir")) o.dataDir = *d;
    if (auto u = args.Get("osrm-url")) o.osrmUrl = *u;
    return o;
}

namespace {
Engine::Sim::GeoCoordinate ToCoordinate(const Data::GeoPoint& p) { return {p.latitude, p.longitude, p.altitude}; }
}  // namespace

bool BuildWalkTrack(const WalkOptions& options, const Data::RouteDefinition& route, Engine::Sim::Track& track,
                    std::string& error) {
    error.clear();
    if (options.gpxFile) {
        // With a GPX file the route's points, the pause and the start offset play no part; only
        // the speed is handed on.
        if (!Engine::Sim::GpxReader::TryLoad(*options.gpxFile, track, error, options.speedMetersPerSecond)) {
            if (error.empty()) error = "the GPX file could not be read";
            return false;
        }
        return true;
    }
    std::vector<const Data::RoutePointDefinition*> points;
    for (const auto& p : route.points) points.push_back(&p);
    // Pointers are sorted, so the route itself keeps its order; points with an equal order stay as
    // listed.
    std::stable_sort(points.begin(), points.end(), [](auto* a, auto* b) { return a->order < b->order; });
    if (points.empty()) {
        error = "the route has no points to walk";
        return false;
    }
    Engine::Sim::RouteGeometry geometry;
    if (options.startOffsetMeters > 0) {
        // South of the first point, so the walk begins with the way there.
        auto first = ToCoordinate(points.front()->geo);
        // Metres to degrees along a meridian: 80 m is about 0.00072 degrees, negative for south.
        // The longitude stays the same, so no correction for the latitude is needed.
        double dLat = -options.startOffsetMeters / Engine::Sim::GeoCoordinate::EarthRadiusMeters * 180.0 / M_PI;
        geometry.stops.push_back({first.latitude + dLat, first.longitude, first.altitude});
        // The way there is a leg without shape points. Neighbouring stops share one leg, so legs
        // must stay one fewer than stops: three points with an offset give four stops and three
        // legs.
        geometry.legs.emplace_back();
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        geometry.stops.push_back(ToCoordinate(points[i]->geo));
        if (i + 1 == points.size()) break;
        std::vector<Engine::Sim::GeoCoordinate> leg;
        for (const auto& segment : route.segments) {
            // Segments are matched by the point they lead to. The first one that decodes to any
            // points is used; if there is none, an empty leg is still pushed to keep the count.
            if (segment.toPointId != points[i + 1]->id) continue;
            for (const auto& g : Features::Navigation::NavigationRouteProjector::DecodePolyline(segment.encodedPolyline))
                leg.push_back(ToCoordinate(g));
            if (!leg.empty()) break;
        }
        geometry.legs.push_back(std::move(leg));
    }
    Engine::Sim::RouteWalk walk;
    if (!Engine::Sim::RouteWalk::TryPlan(geometry, options.speedMetersPerSecond, options.pauseSeconds, walk, error))
        return false;
    track = walk.WalkTrack();
    return true;
}

WalkEnvironment::WalkEnvironment(const WalkOptions& options) : _data(options.dataDir) {
    // Without a data folder option nothing is locked. With one, the lock must be held before
    // preferences are pointed there; on failure the constructor leaves with _error set and none of
    // the set-up below done, so callers check Error() first.
    if (options.dataDir) {
        _lock.emplace(*options.dataDir);
        if (_lock->status() == Engine::DataFolderLock::Status::InUse) {
            _error = "data folder is in use by another pexor process: " + options.dataDir->string();
            return;
        }
        if (!_lock->held()) {
            _error = "cannot lock the data folder " + options.dataDir->string() + ": " + _lock->error();
            return;
        }
    }
    UsePackagedAssets();
    UsePreferences(_data.Path());
    Data::PexorLanguageState::SetLanguage(options.locale);
    RegisterSystemPlugins();
}

void PreparePhone(const WalkOptions& options, Engine::Sim::Track track, bool trackingNeedsArSession) {
    auto& phone = Engine::Sim::SimulatedPhone::Instance();
    phone.SetTrackingRequiresArSession(trackingNeedsArSession);
    phone.SetEarthTrackingAvailable(options.tracking != WalkOptions::Tracking::Off);
    if (options.tracking == WalkOptions::Tracking::Outage) {
        Engine::Sim::SimScript script;
        // The script takes a start and an end, while the option gives a length: 30 and 20 become
        // 30 to 50.
        script.TrackingOutage(options.outageStartSeconds, options.outageStartSeconds + options.outageLengthSeconds);
        phone.SetScript(script);
    }
    phone.SetTrack(std::move(track));
}

// Must run before the session controller looks for its provider. The secondary address is cleared
// so that just the given one remains in these two fields; without an address nothing is changed.
void UseOsrmService(Engine::GameObject& sessionOwner, const std::optional<std::string>& osrmUrl) {
    if (!osrmUrl) return;
    // The session controller takes the provider it finds on its object.
    auto* provider = sessionOwner.GetOrAddComponent<Features::Routes::GoogleRoutesDirectProvider>();
    provider->openStreetMapRouteUrl = *osrmUrl;
    provider->openStreetMapSecondaryRouteUrl.clear();
}

std::string Seconds1(double seconds) { return Engine::Invariant::FormatNumber(seconds, "F1"); }

}  // namespace Pexor::App
