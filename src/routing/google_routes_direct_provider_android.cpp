// The Android-side HTTP path of OSRM routing: the platform's HTTP client,
// called on a worker task that the main thread polls once a frame.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/device/java_bridge.h"
#include "engine/device/java_exception.h"
#include "engine/device/worker_tasks.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/routing/pexor_api_logger.h"

namespace Pexor::Features::Routes {

namespace {

using Engine::Device::JavaBridge;

// Attached for exactly the length of one call, whatever happens in it.
struct ThreadAttachment {
    ThreadAttachment() { JavaBridge::AttachCurrentThread(); }
    ~ThreadAttachment() { JavaBridge::DetachCurrentThread(); }
    ThreadAttachment(const ThreadAttachment&) = delete;
    ThreadAttachment& operator=(const ThreadAttachment&) = delete;
};

PlatformHttpResult CallFailure(std::string error) {
    PlatformHttpResult result;
    result.error = std::move(error);
    result.transport = GoogleRoutesDirectProvider::AndroidTransportName;
    return result;
}

}  // namespace

Engine::Routine GoogleRoutesDirectProvider::SendAndroidPlatformOpenStreetMapRequest(
    OpenStreetMapRouteEndpoint endpoint, PlatformResultCallback onCompleted) {
    const auto life = LifeToken();
    Engine::Log::Info("[Pexor API] Request Android platform HTTP " + endpoint.label() + ": GET " +
                      PexorApiLogger::SanitizeUrl(endpoint.url()));
    // In milliseconds as the client takes them, kept within its 32-bit argument.
    const auto millis = static_cast<std::int64_t>(std::max(3, openStreetMapTimeoutSeconds)) * 1000;
    const int timeoutMillis =
        static_cast<int>(std::min<std::int64_t>(millis, std::numeric_limits<std::int32_t>::max()));

    // The worker gets its own copy of the endpoint; an abandoned task runs to
    // its end and its result is dropped.
    auto task = Engine::Device::WorkerTasks::Run(
        [endpoint, timeoutMillis] { return ExecuteAndroidPlatformGet(endpoint, timeoutMillis); });
    // No time-out of its own: the client's time-out and the caller's bound it.
    while (!task.IsCompleted()) {
        co_await Engine::NextFrame();
        if (life.expired()) co_return;
    }

    PlatformHttpResult result;
    if (!task.IsFaulted()) {
        result = task.Result();
    } else {
        const std::string type = task.ExceptionTypeName();
        result = CallFailure(type.empty() ? std::string("Unknown Android platform HTTP exception.")
                                          : type + ": " + task.ExceptionMessage());
    }
    if (onCompleted) onCompleted(result);
}

PlatformHttpResult GoogleRoutesDirectProvider::ExecuteAndroidPlatformGet(
    const OpenStreetMapRouteEndpoint& endpoint, int timeoutMillis) {
    try {
        ThreadAttachment attachment;
        try {
            auto httpClient = JavaBridge::FindClass(AndroidHttpClientClassName);
            auto answer = httpClient.CallStaticObject("get", endpoint.url(), std::string("application/json"),
                                                      std::string(AndroidUserAgent),
                                                      static_cast<std::int32_t>(timeoutMillis));
            if (answer.IsNull())
                throw Engine::Device::JavaException("java.lang.NullPointerException",
                                                    "PexorHttpClient.get returned no result");
            PlatformHttpResult result;
            result.code = answer.GetInt("code");
            result.body = answer.GetString("body").value_or("");
            result.error = answer.GetString("error").value_or("");
            result.bytes = answer.GetInt("bytes");
            result.transport = answer.GetString("transport").value_or(AndroidTransportName);
            answer.Dispose();
            httpClient.Dispose();
            return result;
        } catch (const Engine::Device::JavaException& e) {
            return CallFailure(e.javaClass() + ": " + e.message());
        } catch (const std::exception& e) {
            return CallFailure(Engine::Device::WorkerTasks::TypeName(typeid(e)) + ": " + e.what());
        }
    } catch (const std::exception& e) {
        // Attaching or detaching itself failed.
        return CallFailure(Engine::Device::WorkerTasks::TypeName(typeid(e)) + ": " + e.what());
    } catch (...) {
        return CallFailure("Unknown Android platform HTTP exception.");
    }
}

}  // namespace Pexor::Features::Routes
