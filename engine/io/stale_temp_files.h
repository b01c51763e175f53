#pragma once
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace Engine {

// Removes the temporary files that interrupted writes left in `folder`: the
// regular files named "<name>.tmp-<pid>", where <name> ends with
// `fileNameStem` ("preferences.json" for that file alone, ".png" for every
// PNG) and <pid> is a process id that no running process has. A write in
// progress in a live process keeps its file; so does anything whose suffix is
// not a plain process id. Subfolders are not searched. Best effort: a file
// that cannot be removed stays, and a missing folder holds nothing. Returns
// how many files were removed.
std::size_t SweepStaleTempFiles(const std::filesystem::path& folder, std::string_view fileNameStem);

}  // namespace Engine
