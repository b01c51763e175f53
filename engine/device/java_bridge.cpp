/*
 * Keeps a process-wide table of Java class definitions by name, together with thread attachment
 * and counts of attachments and live handles. FindClass checks the calling thread, looks the name
 * up and returns a handle that shares ownership of the definition, so the handle keeps working
 * after the class is replaced or unregistered. The mutex guards the table alone; the counters are
 * atomics and the attached flag belongs to its thread. A runtime reset rebuilds the table but
 * leaves counters and attachments as they are.
 */
#include "engine/device/java_bridge.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/runtime.h"
#include "engine/device/device_profile.h"
#include "engine/device/java_exception.h"
#include "engine/device/pexor_http_client_class.h"
#include "engine/device/route_notification_class.h"

namespace Engine::Device {
namespace {

// Static initialisation runs on the main thread, before main.
const std::thread::id g_mainThread = std::this_thread::get_id();

std::atomic<std::int64_t> g_attachCount{0};
std::atomic<std::int64_t> g_detachCount{0};
std::atomic<int> g_attachedThreads{0};
std::atomic<std::int64_t> g_liveHandles{0};
thread_local bool t_attached = false;

using Registry = std::map<std::string, std::shared_ptr<const JavaClassDefinition>>;

JavaClassDefinition PlayerClass() {
    JavaClassDefinition d;
    d.name = JavaBridge::PlayerClassName;
    // The lambda asks the device profile at every read, so a changed profile shows without
    // registering the class again.
    d.staticFields[JavaBridge::CurrentActivityField] = {
        JavaType::Object, [] { return JavaValue(DeviceProfile::CurrentActivity()); }};
    return d;
}

JavaClassDefinition BuildVersionClass() {
    JavaClassDefinition d;
    d.name = JavaBridge::BuildVersionClassName;
    d.staticFields[JavaBridge::SdkIntField] = {
        JavaType::Int, [] { return JavaValue(std::int32_t{DeviceProfile::SdkInt()}); }};
    return d;
}

Registry DefaultRegistry() {
    Registry r;
    for (auto d : {PlayerClass(), BuildVersionClass(), PexorHttpClientClass::Definition(),
                   RouteNotificationClass::Definition()}) {
        // The key is copied before the move: the right side of an assignment is evaluated first,
        // so r[d.name] would read a name already moved away.
        auto name = d.name;
        r[name] = std::make_shared<const JavaClassDefinition>(std::move(d));
    }
    return r;
}

struct BridgeState {
    std::mutex mutex;
    Registry registry = DefaultRegistry();
};

BridgeState& State() {
    // Built on first use, so a call made during another file's static initialisation still finds
    // the default classes.
    static BridgeState state;
    return state;
}

bool OnMainThread() { return std::this_thread::get_id() == g_mainThread; }

const EventToken g_resetSubscription =
    Runtime::Resetting().Subscribe([] { JavaBridge::RestoreDefaultClasses(); });

}  // namespace

JavaClass JavaBridge::FindClass(const std::string& name) {
    // Comes before the lookup, so an unattached thread gets std::logic_error even for a name that
    // does not exist.
    CheckThread();
    std::shared_ptr<const JavaClassDefinition> definition;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        auto it = s.registry.find(name);
        if (it != s.registry.end()) definition = it->second;
    }
    if (!definition) throw JavaException("java.lang.ClassNotFoundException", name);
    return JavaClass(std::move(definition));
}

bool JavaBridge::HasClass(const std::string& name) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.registry.count(name) > 0;
}

void JavaBridge::RegisterClass(JavaClassDefinition definition) {
    auto name = definition.name;
    auto shared = std::make_shared<const JavaClassDefinition>(std::move(definition));
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Handles given out earlier keep the old definition; later FindClass calls get this one.
    s.registry[name] = std::move(shared);
}

bool JavaBridge::UnregisterClass(const std::string& name) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.registry.erase(name) > 0;
}

void JavaBridge::RestoreDefaultClasses() {
    auto defaults = DefaultRegistry();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.registry = std::move(defaults);
}

// Attachment does not nest. A worker that attaches twice and detaches once is unattached:
// AttachCount is 2, DetachCount 1 and AttachedThreadCount 0.
void JavaBridge::AttachCurrentThread() {
    g_attachCount.fetch_add(1);
    if (OnMainThread() || t_attached) return;
    t_attached = true;
    g_attachedThreads.fetch_add(1);
}

// Nothing else lowers the attached count, so a worker has to detach itself before it ends.
void JavaBridge::DetachCurrentThread() {
    g_detachCount.fetch_add(1);
    if (OnMainThread() || !t_attached) return;
    t_attached = false;
    g_attachedThreads.fetch_sub(1);
}

bool JavaBridge::IsCurrentThreadAttached() { return OnMainThread() || t_attached; }

std::int64_t JavaBridge::AttachCount() { return g_attachCount.load(); }
std::int64_t JavaBridge::DetachCount() { return g_detachCount.load(); }
int JavaBridge::AttachedThreadCount() { return g_attachedThreads.load(); }
std::int64_t JavaBridge::LiveObjectCount() { return g_liveHandles.load(); }

void JavaBridge::CheckThread() {
    if (!IsCurrentThreadAttached())
        throw std::logic_error(
            "The Java bridge was used from a thread that is not attached to the Java runtime.");
}

// JavaClass and JavaObject call these in pairs, once when a non-null handle is made and once when
// it is disposed; moves call neither.
void JavaBridge::HandleCreated() { g_liveHandles.fetch_add(1); }
void JavaBridge::HandleReleased() { g_liveHandles.fetch_sub(1); }

}  // namespace Engine::Device
