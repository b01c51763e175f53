#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// The app's key-value preferences store. A key holds one value of one type
// (int, float or string); reading it as another type gives the default, and
// setting another type replaces it.
//
// By default the store is the file "preferences.json" in
// AppPaths::PersistentDataPath(), read on first use. Changes stay in memory
// until Save (or Flush, which the application calls when it quits). Save
// writes a temporary file in the same folder, syncs it to disk and renames it
// over the old file, so a crash leaves either the old or the new file whole.
// A file that cannot be read or parsed is logged once, moved aside as
// "preferences.json.corrupt-<n>", and the store starts empty. Reading the
// file first removes the temporaries "preferences.json.tmp-<pid>" of
// processes that died during a save.
//
// Safe to call from any thread; meant for the main thread.
class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store to its file now; false (with a warning line) when the
    // file could not be written. Nothing to do for the memory backend.
    static bool Save();
    // Saves when something changed since the last save.
    static bool Flush();
    static bool IsDirty();

    // Backends. UseMemory keeps everything in memory only and starts empty
    // (for tests); UseFile keeps "preferences.json" in `directory` (empty: in
    // AppPaths::PersistentDataPath(), resolved at first use). Both drop what
    // was loaded without saving it.
    static void UseMemory();
    static void UseFile(std::filesystem::path directory = {});
    // Forgets everything loaded and unsaved; the file backend reads its file
    // again on next use, the memory backend starts empty.
    static void Reset();

    // The file of the file backend; empty for the memory backend.
    static std::filesystem::path FilePath();
    static constexpr const char* FileName = "preferences.json";
};

}  // namespace Engine
