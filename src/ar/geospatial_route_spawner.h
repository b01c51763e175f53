#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/geospatial_pose.h"
#include "engine/xr/terrain_anchor_promise.h"
#include "src/catalog/ar_model_content.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"
#include "src/catalog/route_service.h"

namespace Pexor::Features::AR {

// Puts a route's monuments into the AR view. For the one route it monitors it
// runs a monitoring routine that, on a fixed tick of real time, decides which
// points to show, gets each newly shown point an anchor (terrain or
// geospatial through the earth, or, while the earth is not tracked, local
// projection from the last location fix round the camera), builds its
// content under that anchor and removes the content of points no longer
// wanted. It owns every object it creates and destroys them when they are no
// longer shown.
//
// Member functions are spread over several sources, one per concern:
// geospatial_route_spawner.cpp (lifecycle, monitoring), _selection.cpp,
// _anchors.cpp, _content.cpp and _reconcile.cpp.
class GeospatialRouteSpawner : public Engine::Component {
public:
    // Added to a visibility radius in every geofence test, metres.
    static constexpr float GeofenceEpsilonMeters = 0.01f;
    // A distance that cannot be computed.
    static constexpr float UnknownDistance = std::numeric_limits<float>::max();
    // How much nearer another point must be before the exclusive choice moves.
    static constexpr float ExclusiveSwitchHysteresisMeters = 8.0f;

    // A point and its distance from the user.
    struct RoutePointCandidate {
        Data::PointRef point;
        float distanceMeters = UnknownDistance;
    };

    // An anchor and how it was made: "terrain", "geospatial",
    // "geospatial-camera-altitude" or "local-projection"; both none when no
    // anchor could be made.
    struct ResolvedAnchor {
        Engine::Ref<Engine::Transform> anchor;
        std::optional<std::string> mode;
    };

    // The content of one shown point: its anchor, the content root under it
    // ("Content_" + point id) and its visuals by model id.
    struct SpawnedPointContent {
        Engine::Ref<Engine::Transform> anchor;
        Engine::Ref<Engine::GameObject> contentRoot;
        std::map<std::string, Engine::Ref<Engine::GameObject>> modelObjects;
    };

    // Settings, with the component's defaults.
    std::string catalogResourcePath = "Pexor/routes.demo";
    std::string fallbackRouteId = "kazan-20-kremlin";
    Engine::Ref<Engine::XR::ARAnchorManager> anchorManager;  // found at creation when unset
    Engine::Ref<Engine::XR::AREarthManager> earthManager;    // found at creation when unset
    std::shared_ptr<Engine::Render::Material> placeholderMaterial;  // none: per-shape fallback
    float globalScaleMultiplier = 2.5f;
    float visualHeightOffsetMeters = 1.4f;
    bool createNameLabels = false;
    Engine::Ref<Engine::Transform> spawnedContentRoot;  // found or created at creation when unset
    bool spawnOnStart = false;
    bool clearBeforeRespawn = true;
    float earthReadyTimeoutSeconds = 30.0f;
    bool spawnOnlyNearbyPoints = true;
    int maxNearbyPointsToSpawn = 1;
    float nearbyPointDistancePaddingMeters = 8.0f;
    float proximityRefreshIntervalSeconds = 2.0f;
    bool useTerrainAnchorsWhenAvailable = true;
    float terrainAnchorResolveTimeoutSeconds = 20.0f;
    float terrainAnchorAltitudeOffsetMeters = 0.0f;
    bool fallbackToCameraAltitudeForGroundPoints = true;
    float assumedCameraHeightMeters = 1.45f;
    bool fallbackToLocalProjectionIfUnavailable = true;

    // Read-only state.
    bool IsSpawning() const { return _isSpawning; }
    bool IsMonitoring() const { return _monitorRoutine.IsRunning(); }
    int LastSpawnedCount() const { return _lastSpawnedCount; }
    int LastSpawnedModelCount() const { return _lastSpawnedModelCount; }
    float LastNearestPointDistanceMeters() const { return _lastNearestPointDistanceMeters; }
    const std::string& LastAnchorMode() const { return _lastAnchorMode; }
    const std::string& ActiveModelVisibilityFilter() const { return _modelVisibilityFilter; }

    // Shows the selected route's content: starts monitoring the selected
    // route id (fallbackRouteId when it is blank) unless that id is being
    // monitored already.
    void SpawnSelectedRoute();
    // Stops monitoring and removes all content.
    void StopRoute();
    // Shows only the model with this id at every point; none or blank shows
    // all. Setting the current filter again changes nothing.
    void SetModelVisibilityFilter(std::optional<std::string_view> modelId);

    // Point selection.
    static float CalculateDistanceToPointMeters(const Data::GeoPoint* userPoint, const Data::RoutePointDefinition* point);
    static bool RequiresStrictFootprint(const Data::RoutePointDefinition* point);
    static bool IsInsideVisibilityGeofence(const Data::GeoPoint* userPoint, const Data::RoutePointDefinition* point);
    float GetVisibilityRadiusMeters(const Data::RoutePointDefinition& point) const;
    std::vector<RoutePointCandidate> SelectPointsToSpawn(const Data::RouteRef& route, const Data::GeoPoint& userPoint);
    static std::set<std::string> BuildDesiredPointIds(const std::vector<RoutePointCandidate>& candidates);

    // Anchors. The anchor position is the custom anchorGeo when the point asks
    // for it and gives one (an all-zero anchorGeo is what a missing one reads
    // as), else its geo; ground points fall back to the camera's altitude less
    // assumedCameraHeightMeters plus terrainAnchorAltitudeOffsetMeters.
    static Data::GeoPoint GetAnchorGeoPoint(const Data::RoutePointDefinition& point);
    Data::GeoPoint GetFallbackAnchorGeoPoint(const Data::RoutePointDefinition& point,
                                             const Engine::XR::GeospatialPose& cameraPose) const;
    static void DestroyContentObject(Engine::GameObject* object);

    // Content.
    static std::vector<Data::ArModelContent> GetModelContents(const Data::RoutePointDefinition& point);
    static std::string NormalizeResourceAddress(std::string_view modelAddress);
    static bool ShouldShowModel(std::string_view modelFilter, std::string_view modelId);
    static void CreateLabel(Engine::GameObject* parent, const std::string& label);

    // Tracking.
    static bool RequiresGeospatialTracking(const Data::RouteDefinition* route);
    static bool RouteRequiresGeospatialTracking(const Data::RouteDefinition* route);
    static bool CanUseLocalProjectionFallback(const Data::RoutePointDefinition& point);
    bool IsGeospatialReady() const;

    // Handlers of the language and route-selection events.
    void OnLanguageChanged();
    void OnSelectedRouteChanged(const std::string& routeId);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using AnchorCallback = std::function<void(const ResolvedAnchor&)>;

    // Monitoring.
    void StartMonitoringRoute(const std::string& routeId);
    void StopMonitoring();
    Engine::Routine MonitorRouteRoutine();

    // Removal.
    void RemovePointsOutsideSelection(const std::set<std::string>& desiredPointIds);
    void DestroySpawnedPoint(const std::string& pointId);
    void ClearSpawnedContent();

    // Anchors.
    Engine::Routine TryCreateGeospatialAnchor(Data::PointRef point, Engine::XR::GeospatialPose cameraPose,
                                              AnchorCallback onCompleted);
    Engine::Routine SpawnExclusivePoint(Data::RouteRef route, Data::PointRef point,
                                        Engine::XR::GeospatialPose cameraPose);
    void CancelPendingAnchor();

    // Content.
    SpawnedPointContent CreatePointContent(const Data::RoutePointDefinition& point, Engine::Transform* anchor);
    Engine::GameObject* CreateVisualForModel(const Data::RoutePointDefinition& point,
                                             const Data::ArModelContent& content, int modelIndex,
                                             bool& isModelAsset);
    Engine::Vector3 GetVisualLocalPosition(const Data::ArModelContent& content, bool isModelAsset) const;
    void ApplyModelVisibilityFilter(const SpawnedPointContent& content);
    void ApplyModelVisibilityFilter();
    void UpdateSpawnCounters();

    // Reconciliation.
    Engine::Routine ReconcileGeospatialContent(Data::RouteRef route, Engine::XR::GeospatialPose cameraPose);
    void ReconcileExclusiveGeospatialContent(const Data::RouteRef& route, const Engine::XR::GeospatialPose& cameraPose);
    void ReconcileLocalProjectionContent(const Data::RouteRef& route);

    bool IsShown(const std::string& pointId) const { return _spawnedPoints.count(pointId) != 0; }
    Routes::RouteService& RouteService();
    // The pause between two ticks, seconds of real time.
    float TickSeconds() const;

    std::map<std::string, SpawnedPointContent> _spawnedPoints;
    std::unique_ptr<Routes::RouteService> _routeService;
    Engine::RoutineHandle _monitorRoutine;
    Engine::RoutineHandle _exclusiveSpawnRoutine;
    Engine::XR::TerrainAnchorPromise _terrainPromise;  // invalid: none
    std::string _exclusivePointId;
    std::string _resolvingPointId;
    Data::RouteRef _activeRoute;
    std::string _activeRouteId;
    std::string _modelVisibilityFilter;
    bool _isSpawning = false;
    bool _usingLocalProjectionFallback = false;
    int _lastSpawnedCount = 0;
    int _lastSpawnedModelCount = 0;
    float _lastNearestPointDistanceMeters = UnknownDistance;
    std::string _lastAnchorMode = "none";

    Engine::EventToken _languageToken = 0;
    Engine::EventToken _routeSelectionToken = 0;
};

}  // namespace Pexor::Features::AR
