/*
 * Keeps int, float and string settings in one mutex-guarded map and persists them as a JSON file,
 * or nowhere in memory mode. Getters, setters, deletes and saves go through WithStore, which
 * locks, loads the file on first use, runs the action and logs warnings after unlocking. Setters
 * and deletes change only the map and mark it dirty; Save writes it out, and Flush, which is also
 * subscribed to the runtime's quitting event, does so only when it is dirty. Switching the backing
 * store or resetting discards the loaded values, so changes still wanted must be flushed first.
 */
#include "engine/io/preferences.h"

#include "engine/core/runtime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/app_paths.h"
#include "engine/io/file_bytes.h"
#include "engine/io/json_utility.h"
#include "engine/io/stale_temp_files.h"

namespace Engine {
namespace {

// One stored setting. Only the member that matches type is meaningful; the others keep their
// defaults.
struct Value {
    enum class Type { Int, Float, String } type = Type::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;

    bool operator==(const Value& other) const {
        if (type != other.type) return false;
        switch (type) {
            case Type::Int:
                return i == other.i;
            case Type::Float:
                // Compares bits, not numbers. With == a NaN would never equal itself, so storing
                // NaN again would mark the store dirty each time, while 0.0 and -0.0 would count
                // as equal and a change of sign would be lost.
                return std::memcmp(&f, &other.f, sizeof f) == 0;
            default:
                return s == other.s;
        }
    }
};

// The mutex guards all the other fields. The helpers below that take a Store do not lock it
// themselves, so their callers must hold it.
struct Store {
    std::mutex mutex;
    bool memory = false;
    std::filesystem::path directory;  // empty: the persistent data path
    // False makes the next WithStore call read the file again, or start empty in memory mode.
    bool loaded = false;
    // Set when values change after loading; cleared by a successful save, a load or a switch of
    // store.
    bool dirty = false;
    // A key holds one value of one type. The transparent comparator lets find take a string_view
    // without building a string.
    std::map<std::string, Value, std::less<>> values;
};

// A function-local static is built on first use, so the store also works when called from another
// file's static initialisers.
Store& TheStore() {
    static Store store;
    return store;
}

// Lines to log once the store's lock is released, so a log handler may use
// the store again.
using Pending = std::vector<std::string>;

void LogPending(const Pending& lines) {
    for (const auto& line : lines) Log::Warning(line);
}

// Gives an empty path in memory mode, which has no file.
std::filesystem::path FileOf(const Store& store) {
    if (store.memory) return {};
    std::filesystem::path dir = store.directory.empty() ? AppPaths::PersistentDataPath() : store.directory;
    return dir / Preferences::FileName;
}

// Accepts the three texts that Serialize writes for values JSON numbers cannot express; another
// text or type gives nullopt and the entry is dropped.
std::optional<float> ReadFloat(const nlohmann::json& value) {
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN") return std::nanf("");
        if (text == "Infinity") return INFINITY;
        if (text == "-Infinity") return -INFINITY;
    }
    return std::nullopt;
}

// Reads the store's content; an error text when the file must be set aside.
std::optional<std::string> Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
    auto parsed = JsonUtility::ParseObject(text);
    // Blank text comes back with no value and no error, so it needs its own wording here. An empty
    // file therefore counts as damaged and is set aside.
    if (!parsed.ok()) return parsed.error.empty() ? std::string("the file is empty") : parsed.error;
    const nlohmann::json& root = *parsed.value;
    // All sections are checked before an entry is stored, so a failure leaves the output
    // untouched. A missing section is fine and simply adds nothing.
    for (const char* section : {"int", "float", "string"}) {
        auto it = root.find(section);
        if (it != root.end() && !it->is_object())
            return std::string("section \"") + section + "\" is not an object";
    }
    // Entries of the wrong type are dropped one by one; the rest is kept.
    if (auto it = root.find("int"); it != root.end()) {
        // Sections are read in the order int, float, string, and a key found in several keeps the
        // last one: "a" under both "int" and "string" ends up as a string.
        for (const auto& [key, value] : it->items()) {
            Value v;
            // A fraction is truncated and a number outside int is dropped: 3.9 loads as 3,
            // 3000000000 is skipped.
            if (JsonDetail::ReadValue(value, v.i)) out[key] = v;
        }
    }
    if (auto it = root.find("float"); it != root.end()) {
        for (const auto& [key, value] : it->items()) {
            if (auto f = ReadFloat(value)) {
                Value v;
                v.type = Value::Type::Float;
                v.f = *f;
                out[key] = v;
            }
        }
    }
    if (auto it = root.find("string"); it != root.end()) {
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string()) continue;
            Value v;
            v.type = Value::Type::String;
            v.s = value.get<std::string>();
            out[key] = std::move(v);
        }
    }
    return std::nullopt;
}

// Splits the map by type into three sections. Map iteration is sorted by key and ordered_json
// keeps insertion order, so equal contents always give the same text.
std::string Serialize(const Store& store) {
    nlohmann::ordered_json ints = nlohmann::ordered_json::object();
    nlohmann::ordered_json floats = nlohmann::ordered_json::object();
    nlohmann::ordered_json strings = nlohmann::ordered_json::object();
    for (const auto& [key, value] : store.values) {
        switch (value.type) {
            case Value::Type::Int:
                ints[key] = value.i;
                break;
            case Value::Type::Float:
                // The JSON library would write a non-finite number as null, which ReadFloat
                // rejects, so the value would vanish on the next load. Finite values go through
                // FloatForWriting, so 0.1f appears as 0.1.
                if (std::isnan(value.f))
                    floats[key] = "NaN";
                else if (std::isinf(value.f))
                    floats[key] = value.f > 0 ? "Infinity" : "-Infinity";
                else
                    floats[key] = JsonDetail::FloatForWriting(value.f);
                break;
            case Value::Type::String:
                strings[key] = value.s;
                break;
        }
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["format"] = 1;
    root["int"] = std::move(ints);
    root["float"] = std::move(floats);
    root["string"] = std::move(strings);
    // Invalid UTF-8 in a key or string is replaced instead of making the save throw, so such text
    // reads back changed.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Moves a damaged file out of the way under the first free name
// "<file>.corrupt-<n>"; the name, or nullopt with the reason.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string& failure) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        // The existence test comes first because a POSIX rename silently replaces its target and
        // would destroy an earlier damaged copy. With "-1" and "-2" taken, the file becomes "-3".
        if (std::filesystem::exists(aside, ec) || ec) {
            if (ec) break;
            continue;
        }
        std::filesystem::rename(file, aside, ec);
        if (ec) break;
        return aside;
    }
    // When the loop runs out of numbers ec is clear, which tells that case apart from a file
    // system error.
    failure = ec ? ec.message() : "no free name";
    return std::nullopt;
}

// Fills the store once; later calls return at once until something clears loaded. Problems are
// queued in pending because the lock is held here.
void EnsureLoaded(Store& store, Pending& pending) {
    if (store.loaded) return;
    // The static initialiser runs once per process, so reloading after Reset or a switch of store
    // does not subscribe again. It precedes the memory check, so a process that starts in memory
    // mode and later uses a file still flushes on quit.
    static const bool saveOnQuit = [] {
        Engine::Runtime::Quitting().Subscribe([] { Preferences::Flush(); });
        return true;
    }();
    (void)saveOnQuit;
    // Set before reading, so a file that fails to load is reported once and not tried again on
    // every access.
    store.loaded = true;
    store.dirty = false;
    store.values.clear();
    if (store.memory) return;

    const std::filesystem::path file = FileOf(store);
    // Saves that a killed process never finished left their temporaries.
    SweepStaleTempFiles(file.parent_path(), Preferences::FileName);
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    // A missing file is a normal first start, not damage. It is tested before ec because status
    // can report a missing file through ec too.
    if (status.type() == std::filesystem::file_type::not_found) return;

    std::optional<std::string> problem;
    std::string text;
    if (ec) {
        problem = ec.message();
    } else if (status.type() != std::filesystem::file_type::regular) {
        problem = std::string("it is not a regular file");
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problem = std::string("it could not be opened: ") + std::strerror(errno);
        } else {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) problem = std::string("it could not be read");
        }
    }
    if (!problem) problem = Parse(text, store.values);
    if (!problem) return;

    // From here the store starts empty but not dirty, so nothing is written until a value changes
    // or Save is called.
    store.values.clear();
    std::string failure;
    if (auto aside = SetAside(file, failure)) {
        pending.push_back("Preferences file '" + file.string() + "' is unreadable or corrupt (" + *problem +
                          "); it was kept as '" + aside->string() + "' and the preferences start empty.");
    } else {
        pending.push_back("Preferences file '" + file.string() + "' is unreadable or corrupt (" + *problem +
                          "); it could not be moved aside (" + failure +
                          ") and the preferences start empty.");
    }
}

// Writes the file through a temporary in the same folder and an atomic
// rename, so the old file stays whole until the new one is complete on disk.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The write reports failure by throwing; it is turned into an error text here so that Save can
    // return false.
    try {
        FileBytes::WriteAllAtomically(
            file, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0600);
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or sync the folder does not fail the save, because the new file is already
    // in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// On failure dirty stays as it was, so a later Flush tries pending changes again. Memory mode
// succeeds without writing.
bool SaveLocked(Store& store, Pending& pending) {
    EnsureLoaded(store, pending);
    if (store.memory) {
        store.dirty = false;
        return true;
    }
    const std::filesystem::path file = FileOf(store);
    std::string error;
    if (!WriteFileAtomically(file, Serialize(store), error)) {
        pending.push_back("Preferences could not be saved to '" + file.string() + "': " + error + ".");
        return false;
    }
    store.dirty = false;
    return true;
}

// A key stored under another type counts as absent, so after SetInt("a", 1) GetFloat("a") returns
// its default. The pointer is valid only while the lock is held; getters copy the value out before
// returning.
const Value* Find(Store& store, std::string_view key, Value::Type type) {
    auto it = store.values.find(key);
    if (it == store.values.end() || it->second.type != type) return nullptr;
    return &it->second;
}

// Replaces whatever the key held, even of another type. Storing an equal value leaves dirty alone,
// which spares Flush a needless write.
void Put(Store& store, std::string_view key, Value value) {
    auto it = store.values.find(key);
    if (it != store.values.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        store.values.emplace(std::string(key), std::move(value));
    }
    store.dirty = true;
}

// Runs `action` on the loaded store under its lock, then logs what loading
// or saving had to report.
template <typename Action>
auto WithStore(Action action) {
    Store& store = TheStore();
    Pending pending;
    // Locals are destroyed in reverse order: the lock is released, then the logger writes, then
    // pending goes away. Declaring the lock earlier would log while it is held, and a log handler
    // that used the preferences would deadlock on the non-recursive mutex. The destructor also
    // logs when the action throws.
    struct Logger {
        Pending& lines;
        ~Logger() { LogPending(lines); }
    } logger{pending};
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store, pending);
    return action(store, pending);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    return WithStore([&](Store& store, Pending&) {
        const Value* v = Find(store, key, Value::Type::Int);
        return v ? v->i : defaultValue;
    });
}

void Preferences::SetInt(std::string_view key, int value) {
    WithStore([&](Store& store, Pending&) {
        Value v;
        v.i = value;
        Put(store, key, std::move(v));
    });
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return WithStore([&](Store& store, Pending&) {
        const Value* v = Find(store, key, Value::Type::Float);
        return v ? v->f : defaultValue;
    });
}

void Preferences::SetFloat(std::string_view key, float value) {
    WithStore([&](Store& store, Pending&) {
        Value v;
        v.type = Value::Type::Float;
        v.f = value;
        Put(store, key, std::move(v));
    });
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](Store& store, Pending&) {
        const Value* v = Find(store, key, Value::Type::String);
        return v ? v->s : std::string(defaultValue);
    });
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    WithStore([&](Store& store, Pending&) {
        Value v;
        v.type = Value::Type::String;
        v.s = std::string(value);
        Put(store, key, std::move(v));
    });
}

// True for a key of any type, so a getter of another type may still return its default.
bool Preferences::HasKey(std::string_view key) {
    return WithStore([&](Store& store, Pending&) { return store.values.find(key) != store.values.end(); });
}

void Preferences::DeleteKey(std::string_view key) {
    WithStore([&](Store& store, Pending&) {
        auto it = store.values.find(key);
        if (it == store.values.end()) return;
        store.values.erase(it);
        store.dirty = true;
    });
}

void Preferences::DeleteAll() {
    WithStore([&](Store& store, Pending&) {
        if (store.values.empty()) return;
        store.values.clear();
        store.dirty = true;
    });
}

// Writes even when nothing has changed, unlike Flush.
bool Preferences::Save() {
    return WithStore([&](Store& store, Pending& pending) { return SaveLocked(store, pending); });
}

bool Preferences::Flush() {
    return WithStore(
        [&](Store& store, Pending& pending) { return store.dirty ? SaveLocked(store, pending) : true; });
}

// Does not trigger loading, so it is false before the first access.
bool Preferences::IsDirty() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.dirty;
}

// Drops unsaved changes and the chosen directory; the file on disk is left as it is.
void Preferences::UseMemory() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.memory = true;
    store.directory.clear();
    store.loaded = false;
    store.dirty = false;
    store.values.clear();
}

// An empty directory selects the persistent data path. Unsaved changes are dropped, and the file
// is read only at the next access.
void Preferences::UseFile(std::filesystem::path directory) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.memory = false;
    store.directory = std::move(directory);
    store.loaded = false;
    store.dirty = false;
    store.values.clear();
}

// Keeps the current mode and directory, so file mode rereads the disk at the next access while
// memory mode loses its values for good.
void Preferences::Reset() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.loaded = false;
    store.dirty = false;
    store.values.clear();
}

std::filesystem::path Preferences::FilePath() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return FileOf(store);
}

}  // namespace Engine
