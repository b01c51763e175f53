/*
 * Keeps the content of one active route in step with tracking, through a routine that repeats at a
 * fixed interval. StartMonitoringRoute stops the previous routine, resets the per-route state and
 * starts a new one. Each tick then reconciles geospatial content, falls back to local projection
 * or removes content, depending on readiness and on what the route requires. Language and
 * selection events restart a route that is being monitored. Stopping always comes before clearing,
 * so that no running routine puts content back.
 */
#include "src/ar/geospatial_route_spawner.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "src/ar/geospatial_anchor_provider.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::AR {

namespace {
constexpr const char* ContentRootName = "SpawnedContentRoot";
constexpr float MinimumTickSeconds = 0.25f;
constexpr double PermissionWaitSeconds = 0.5;
constexpr float LocationAccuracyMeters = 10.0f;
constexpr float LocationUpdateDistanceMeters = 10.0f;
}  // namespace

// ---- Lifecycle ------------------------------------------------------------

void GeospatialRouteSpawner::Awake() {
    _routeService = std::make_unique<Routes::RouteService>(
        std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    // Both handlers capture `this` and stay subscribed until OnDestroy, so they also run while the
    // component is disabled. They restart a route only if one is being monitored.
    _languageToken = Data::PexorLanguageState::LanguageChanged().Subscribe([this] { OnLanguageChanged(); });
    _routeSelectionToken = Routes::RouteSelectionState::SelectedRouteChanged().Subscribe(
        [this](const std::string& routeId) { OnSelectedRouteChanged(routeId); });

    // A manager assigned beforehand is kept; the scene is searched only for a missing one.
    if (!anchorManager) anchorManager = Engine::FindFirstObjectByType<Engine::XR::ARAnchorManager>();
    if (!earthManager) earthManager = Engine::FindFirstObjectByType<Engine::XR::AREarthManager>();
    if (!spawnedContentRoot) {
        // An existing child of this name is reused, so no second root is made beside it.
        Engine::GameObject* root = gameObject()->FindChild(ContentRootName);
        if (root == nullptr) root = Engine::GameObject::Create(ContentRootName, gameObject());
        spawnedContentRoot = root->transform();
    }
}

void GeospatialRouteSpawner::Start() {
    if (spawnOnStart) SpawnSelectedRoute();
}

void GeospatialRouteSpawner::OnDisable() {
    StopMonitoring();
    ClearSpawnedContent();
}

void GeospatialRouteSpawner::OnDestroy() {
    Data::PexorLanguageState::LanguageChanged().Unsubscribe(_languageToken);
    Routes::RouteSelectionState::SelectedRouteChanged().Unsubscribe(_routeSelectionToken);
    _languageToken = 0;
    _routeSelectionToken = 0;
}

// ---- Operations -----------------------------------------------------------

void GeospatialRouteSpawner::SpawnSelectedRoute() {
    std::string routeId = Routes::RouteSelectionState::SelectedRouteId();
    if (Navigation::IsBlankText(routeId)) routeId = fallbackRouteId;
    // Asking again for the route that is already running leaves its content and anchors untouched.
    if (IsMonitoring() && routeId == _activeRouteId) return;
    StartMonitoringRoute(routeId);
}

void GeospatialRouteSpawner::StopRoute() {
    StopMonitoring();
    ClearSpawnedContent();
}

void GeospatialRouteSpawner::OnLanguageChanged() {
    // Reloads before the restart, so that the route is fetched anew from the reloaded catalog. The
    // reload happens even when nothing is monitored.
    RouteService().Reload();
    if (IsMonitoring()) StartMonitoringRoute(_activeRouteId);
}

void GeospatialRouteSpawner::OnSelectedRouteChanged(const std::string& routeId) {
    // When nothing is monitored the event is ignored; SpawnSelectedRoute reads the current
    // selection itself.
    if (IsMonitoring()) StartMonitoringRoute(routeId);
}

Routes::RouteService& GeospatialRouteSpawner::RouteService() {
    // Built at creation; a call that comes before it (an object that was
    // never active) builds it then.
    if (!_routeService)
        _routeService = std::make_unique<Routes::RouteService>(
            std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    return *_routeService;
}

// ---- Monitoring -----------------------------------------------------------

void GeospatialRouteSpawner::StartMonitoringRoute(const std::string& routeId) {
    StopMonitoring();
    if (clearBeforeRespawn) ClearSpawnedContent();
    _modelVisibilityFilter.clear();

    // `routeId` can refer to _activeRouteId itself, as in the call from OnLanguageChanged, so the
    // member must not be cleared before this point. It keeps the id that was asked for, whatever
    // route the service returns, and SpawnSelectedRoute compares against it.
    _activeRouteId = routeId;
    _activeRoute = RouteService().GetRouteOrFirst(routeId);
    _exclusivePointId.clear();
    _usingLocalProjectionFallback = false;
    _lastNearestPointDistanceMeters = UnknownDistance;

    // With no route or no points, an error is logged and no routine starts; earlier content is
    // already gone if clearBeforeRespawn is set.
    if (!_activeRoute || _activeRoute->points.empty()) {
        Engine::Log::Error("[Pexor] Route is empty. Check JSON or selected route id.");
        return;
    }
    _monitorRoutine = StartRoutine(MonitorRouteRoutine());
}

void GeospatialRouteSpawner::StopMonitoring() {
    // The routine may be suspended inside a tick that waits for an anchor, so the pending request
    // is cancelled before the routine is stopped.
    CancelPendingAnchor();
    if (_monitorRoutine.IsRunning()) StopRoutine(_monitorRoutine);
    _monitorRoutine = {};
    // A routine stopped in the middle of a tick doesn't reach its own reset of this flag.
    _isSpawning = false;
}

float GeospatialRouteSpawner::TickSeconds() const {
    // The floor keeps a zero, negative or tiny interval from making the routine run without pause:
    // 0.1 becomes 0.25, while 1 stays 1.
    return std::max(MinimumTickSeconds, proximityRefreshIntervalSeconds);
}

Engine::Routine GeospatialRouteSpawner::MonitorRouteRoutine() {
    using Engine::Device::LocationService;
    using Engine::Device::LocationServiceStatus;
    using Engine::Device::Permissions;

    if (!Permissions::IsGranted(Permissions::FineLocation)) {
        Engine::Log::Info("[Pexor] Requesting Fine Location permission.");
        Permissions::Request(Permissions::FineLocation);
        // The routine goes on after this wait whatever the answer was, since each tick checks
        // readiness for itself.
        co_await Engine::WaitForSeconds(PermissionWaitSeconds);
    }
    // A service in any other state is left as it is and not started again.
    if (LocationService::Status() == LocationServiceStatus::Stopped) {
        Engine::Log::Info("[Pexor] Starting location service.");
        LocationService::Start(LocationAccuracyMeters, LocationUpdateDistanceMeters);
    }

    // Counts tick intervals, not elapsed time: a tick's own work is not added.
    float earthUnavailableSeconds = 0.0f;
    while (true) {
        if (!isActiveAndEnabled() || !_activeRoute) {
            // The routine ends by itself here, so it drops its own handle as StopMonitoring would.
            _monitorRoutine = {};
            _isSpawning = false;
            co_return;
        }
        // The route this tick works on, kept alive even if a handler swaps
        // the active route while the tick waits for an anchor.
        const Data::RouteRef route = _activeRoute;

        if (IsGeospatialReady()) {
            // Content placed by local projection is removed before anchored content is made, so
            // the two don't appear together.
            if (_usingLocalProjectionFallback) {
                ClearSpawnedContent();
                _usingLocalProjectionFallback = false;
            }
            // Only unbroken unavailability counts towards the timeout; one ready tick starts the
            // count again.
            earthUnavailableSeconds = 0.0f;
            const Engine::XR::GeospatialPose pose = earthManager->CameraGeospatialPose();
            if (!route->exclusiveArContent) {
                // The flag stays set across the wait, which may span several frames. The exclusive
                // branch is a plain call with no wait in it.
                _isSpawning = true;
                co_await ReconcileGeospatialContent(route, pose);
                _isSpawning = false;
            } else {
                ReconcileExclusiveGeospatialContent(route, pose);
            }
        } else {
            // With ticks of 1 s and a timeout of 10 s, the tenth unready tick in a row reaches the
            // limit.
            earthUnavailableSeconds += TickSeconds();
            // Such a route loses its content at the first unready tick and doesn't fall back to
            // local projection, however long the wait.
            if (RouteRequiresGeospatialTracking(route.get())) {
                CancelPendingAnchor();
                ClearSpawnedContent();
            } else if (fallbackToLocalProjectionIfUnavailable &&
                       earthUnavailableSeconds >= earthReadyTimeoutSeconds) {
                ReconcileLocalProjectionContent(route);
            }
        }

        // Waits in real time, so a changed game time scale doesn't alter the tick rate.
        co_await Engine::WaitForSecondsRealtime(TickSeconds());
    }
}

bool GeospatialRouteSpawner::IsGeospatialReady() const {
    // Ready exactly when its anchors can be made.
    return GeospatialAnchorProvider(anchorManager, earthManager).IsReady();
}

bool GeospatialRouteSpawner::RequiresGeospatialTracking(const Data::RouteDefinition* route) {
    return RouteRequiresGeospatialTracking(route);
}

bool GeospatialRouteSpawner::RouteRequiresGeospatialTracking(const Data::RouteDefinition* route) {
    if (route == nullptr) return false;
    // One AR-enabled point that needs an anchor is enough to bind the whole route to tracking;
    // points with AR disabled don't count.
    return std::any_of(route->points.begin(), route->points.end(), [](const Data::RoutePointDefinition& point) {
        return point.ar.enabled && (point.ar.requireGeospatialAnchor || point.ar.requireTerrainAnchor);
    });
}

// ---- Removal --------------------------------------------------------------

void GeospatialRouteSpawner::RemovePointsOutsideSelection(const std::set<std::string>& desiredPointIds) {
    // The ids are collected first because DestroySpawnedPoint erases from the map, which would
    // invalidate the iterator of this loop.
    std::vector<std::string> doomed;
    for (const auto& [pointId, content] : _spawnedPoints) {
        // A point whose anchor is gone is removed even when it is still wanted, so that no dead
        // entry stays in the map.
        if (desiredPointIds.count(pointId) == 0 || !content.anchor) doomed.push_back(pointId);
    }
    for (const auto& pointId : doomed) DestroySpawnedPoint(pointId);
}

void GeospatialRouteSpawner::DestroySpawnedPoint(const std::string& pointId) {
    const auto found = _spawnedPoints.find(pointId);
    if (found == _spawnedPoints.end()) return;
    // Taken out of the map before the erase, because the references are still needed below.
    // `pointId` is also used after it, so callers must pass their own copy of the id and not the
    // map's key.
    const SpawnedPointContent content = std::move(found->second);
    _spawnedPoints.erase(found);

    // Destruction takes effect at the end of the frame; hide the content now.
    if (Engine::GameObject* root = content.contentRoot.Get()) root->SetActive(false);
    if (Engine::Transform* anchor = content.anchor.Get())
        DestroyContentObject(anchor->gameObject());
    else
        DestroyContentObject(content.contentRoot.Get());

    Engine::Log::Info("[Pexor] Despawned point '" + pointId + "' outside its visibility geofence.");
    UpdateSpawnCounters();
}

void GeospatialRouteSpawner::ClearSpawnedContent() {
    // Copies the keys, since each call below erases its entry.
    std::vector<std::string> pointIds;
    pointIds.reserve(_spawnedPoints.size());
    for (const auto& entry : _spawnedPoints) pointIds.push_back(entry.first);
    for (const auto& pointId : pointIds) DestroySpawnedPoint(pointId);

    if (Engine::Transform* root = spawnedContentRoot.Get()) {
        // Also removes children that have no entry in the map. Destruction is deferred to the end
        // of the frame, so the list isn't changed during this loop.
        for (const auto& child : root->gameObject()->children()) DestroyContentObject(child.get());
    }
    _spawnedPoints.clear();
    UpdateSpawnCounters();
}

void GeospatialRouteSpawner::DestroyContentObject(Engine::GameObject* object) {
    // Accepts null, so callers can pass a reference whose object is already gone.
    if (object != nullptr) Engine::Destroy(object);
}

}  // namespace Pexor::Features::AR
