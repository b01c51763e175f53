#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

// Temporary files of atomic writes (FileBytes::WriteAllAtomically) are named
// after their target followed by ".tmp-" and the writing process's id. A
// process killed during a write leaves its file behind; these helpers find
// and remove such files once their process has gone.

// The writer's process id in a file name ending in ".tmp-<digits>"; none for
// any other name (or an id that no process can have).
std::optional<int> TempFileOwnerPid(std::string_view fileName);

// Whether a process with this id exists (also one of another user, and one
// that has ended but was not yet waited for).
bool IsProcessRunning(int pid);

// Removes the temporary files in `folder` (and, with `recursive`, in its
// sub-folders, not following links) whose names start with fileNamePrefix
// ("" for any) and whose writer process no longer runs. The files of running
// processes, this one included, are kept: they may be in the middle of a
// write. Returns how many were removed; never throws, and passes over what
// it cannot read or remove.
std::size_t SweepStaleTempFiles(const std::filesystem::path& folder, std::string_view fileNamePrefix = {},
                                bool recursive = false);

}  // namespace Engine
