#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Engine {

// Whole-file reads and writes of the app's own data files (caches). Failures
// throw std::system_error whose message is the system's reason
// ("No such file or directory", "Is a directory" ...).
class FileBytes {
public:
    // Every byte of the file.
    static std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);

    // Replaces the file with exactly `bytes`: they go into a temporary file
    // beside it, which is flushed to disk and renamed over the target, so a
    // reader (or a crash) never meets a half-written file and a failed write
    // leaves the old file, if any, as it was. The folder must exist. The
    // temporary file is removed when the write fails. A new file gets `mode`
    // (less the process's umask) as its permissions.
    static void WriteAllAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode = 0644);

    FileBytes() = delete;
};

}  // namespace Engine
