#include "engine/io/stale_temp_files.h"

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace Engine {
namespace {

constexpr std::string_view TempMarker = ".tmp-";

// The process id after the marker, when the name is "<...stem>.tmp-<digits>".
std::optional<pid_t> WriterOf(std::string_view name, std::string_view stem) {
    const std::size_t marker = name.rfind(TempMarker);
    if (marker == std::string_view::npos) return std::nullopt;
    const std::string_view target = name.substr(0, marker);
    if (target.size() < stem.size() || target.substr(target.size() - stem.size()) != stem) return std::nullopt;
    const std::string_view digits = name.substr(marker + TempMarker.size());
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    long long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// A process we may not signal is still a running process.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::size_t SweepStaleTempFiles(const std::filesystem::path& folder, std::string_view fileNameStem) {
    std::size_t removed = 0;
    std::error_code ec;
    // Incremented with an error code: a folder that changes or fails while
    // it is read ends the sweep instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code entryError;
        // Never through a link: only the writer's own files go.
        if (entry.symlink_status(entryError).type() != std::filesystem::file_type::regular) continue;
        const std::string name = entry.path().filename().string();
        const std::optional<pid_t> writer = WriterOf(name, fileNameStem);
        if (!writer || IsRunning(*writer)) continue;
        if (std::filesystem::remove(entry.path(), entryError)) ++removed;
    }
    return removed;
}

}  // namespace Engine
