#pragma once
// A folder of its own under the system's temporary directory for one test,
// removed with everything in it when the object goes. The name joins the
// given prefix, the process id, a counter and a random number, so tests that
// run at the same time (several programs, or parallel ctest) never share one.
//
//     Pexor::Tests::ScratchDir dir("pexor-io-test");
//     dir.Write("Resources/Pexor/routes.json", "{}");
//     Engine::Resources::SetRoot(dir.path());

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace Pexor::Tests {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix = "pexor-test") {
        static std::atomic<int> counter{0};
        std::random_device random;
        _path = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                 "-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

    // Writes a file (making its folders) with exactly these bytes.
    void Write(const std::filesystem::path& relative, std::string_view content) const {
        auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    // The whole content of a file, "" when it cannot be read.
    std::string Read(const std::filesystem::path& relative) const {
        std::ifstream in(_path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path _path;
};

}  // namespace Pexor::Tests
