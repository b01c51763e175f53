#include "engine/io/stale_temp_files.h"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace Engine {
namespace {

constexpr std::string_view TempMarker = ".tmp-";

// One file: removed when it is a stale temporary file of the prefix.
bool SweepOne(const std::filesystem::directory_entry& entry, std::string_view fileNamePrefix) {
    std::error_code ec;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return false;
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(fileNamePrefix)) return false;
    const auto pid = TempFileOwnerPid(name);
    if (!pid || IsProcessRunning(*pid)) return false;
    return std::filesystem::remove(entry.path(), ec) && !ec;
}

template <typename Iterator>
std::size_t SweepAll(Iterator it, std::string_view fileNamePrefix) {
    std::size_t removed = 0;
    std::error_code ec;
    for (const Iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        if (SweepOne(*it, fileNamePrefix)) ++removed;
    }
    return removed;
}

}  // namespace

std::optional<int> TempFileOwnerPid(std::string_view fileName) {
    const auto at = fileName.rfind(TempMarker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = fileName.substr(at + TempMarker.size());
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (pid <= 0 || pid > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(pid);
}

bool IsProcessRunning(int pid) {
    // 0 and negative ids name process groups to kill(), never one process.
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::size_t SweepStaleTempFiles(const std::filesystem::path& folder, std::string_view fileNamePrefix,
                                bool recursive) {
    std::error_code ec;
    if (recursive) {
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, ec);
        return ec ? 0 : SweepAll(std::move(it), fileNamePrefix);
    }
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                           ec);
    return ec ? 0 : SweepAll(std::move(it), fileNamePrefix);
}

}  // namespace Engine
