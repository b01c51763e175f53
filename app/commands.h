#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Pexor::App {
int RunCommand(const std::vector<std::string>& args);

int RunRoutesCommand(const std::vector<std::string>& args);
int RunSessionCommand(const std::vector<std::string>& args);
int RunScreenCommand(const std::vector<std::string>& args);
int RunWalkCommand(const std::vector<std::string>& args);
}  // namespace Pexor::App

namespace Pexor::App {
// A data directory for one run: the given one, or a fresh temporary one that
// is removed afterwards, so a run never touches the user's progress.
class ScratchDataDir {
public:
    explicit ScratchDataDir(const std::optional<std::filesystem::path>& given);
    ~ScratchDataDir();
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    bool _owned = false;
};
}  // namespace Pexor::App
