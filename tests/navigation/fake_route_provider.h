#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "src/catalog/i_navigation_route_provider.h"
#include "src/catalog/navigation_route_result.h"

namespace Pexor::Features::Navigation::Testing {

// What the fake provider saw and did. Shared with the test, so it stays
// readable after the provider or its routines are gone.
struct FakeProviderLog {
    std::vector<NavigationRouteRequest> requests;
    std::vector<std::int64_t> requestFrames;
    int reports = 0;
    int routinesEnded = 0;  // routine frames destroyed, finished or stopped
    INavigationRouteProvider::CompletedCallback lastCallback;
};

// A route provider that answers as the test tells it: with a route, a
// failure or a success without a route, at once or after some unscaled
// seconds, or never.
class FakeRouteProvider : public Engine::Component, public INavigationRouteProvider {
public:
    enum class Reply { Route, Failure, NullRoute, Never };

    struct Settings {
        Reply reply = Reply::Route;
        double replyAfterSeconds = 0.0;  // 0: within the routine's first step
        std::string failureMessage;
        std::string providerName = "Fake walking route";
        float durationSeconds = 600.0f;
        std::vector<NavigationWarning> warnings;
        std::vector<Data::GeoPoint> path;  // the route's path; origin then target when empty
    };

    Settings settings;
    std::shared_ptr<FakeProviderLog> log = std::make_shared<FakeProviderLog>();

    // The routine keeps copies of what it needs, so it never reads the
    // component after a suspension (the component may be gone by then).
    Engine::Routine GetNearestRoute(NavigationRouteRequest request, CompletedCallback onCompleted) override {
        const Settings answer = settings;
        const auto sharedLog = log;
        struct EndCounter {
            std::shared_ptr<FakeProviderLog> log;
            ~EndCounter() { ++log->routinesEnded; }
        } counter{sharedLog};
        sharedLog->requests.push_back(request);
        sharedLog->requestFrames.push_back(Engine::Time::frameCount());
        sharedLog->lastCallback = onCompleted;

        if (answer.reply == Reply::Never) {
            while (true) co_await Engine::NextFrame();
        }
        if (answer.replyAfterSeconds > 0.0) {
            const double until = Engine::Time::unscaledTime() + answer.replyAfterSeconds;
            while (Engine::Time::unscaledTime() < until) co_await Engine::NextFrame();
        }
        ++sharedLog->reports;
        onCompleted(Answer(answer, request));
    }

    static NavigationRouteResult Answer(const Settings& answer, const NavigationRouteRequest& request) {
        if (answer.reply == Reply::Failure) return NavigationRouteResult::Failure(answer.failureMessage);
        if (answer.reply == Reply::NullRoute) return NavigationRouteResult::Success(nullptr);
        auto route = std::make_shared<NavigationRoute>();
        const auto& point = *request.candidates.at(0);
        route->routeId = request.routeId;
        route->providerName = answer.providerName;
        route->durationSeconds = answer.durationSeconds;
        route->requestOrigin = request.origin;
        route->target.routeId = request.routeId;
        route->target.pointId = point.id;
        route->target.pointName = point.name;
        route->target.geo = point.geo;
        route->polylinePoints =
            answer.path.empty() ? std::vector<Data::GeoPoint>{request.origin, point.geo} : answer.path;
        route->warnings = answer.warnings;
        return NavigationRouteResult::Success(route);
    }
};

}  // namespace Pexor::Features::Navigation::Testing
