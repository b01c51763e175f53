/*
 * Turns a walk into files in one folder: numbered pictures, a log and a summary. The constructor
 * prepares the folder, then hooks the engine's log so that each message goes to log.txt with the
 * simulated time; the destructor undoes the hook. Pictures and notes are gathered while the walk
 * runs, and the caller builds the summary from them at the end. An object whose constructor
 * stopped early has an error text and no renderer, and takes no pictures.
 */
#include "app/walk_recorder.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "engine/render/frame_renderer.h"
#include "engine/sim/simulated_phone.h"

namespace Pexor::App {

namespace {

// "012-ArSession-to-kul_sharif.png": the pattern of the screenshots a walk writes.
bool IsScreenshotName(const std::string& name) {
    // The shortest match has nine characters, such as "001-A.png"; the length test also guards the
    // look at name[3].
    if (name.size() < 9 || name.compare(name.size() - 4, 4, ".png") != 0 || name[3] != '-') return false;
    return std::all_of(name.begin(), name.begin() + 3, [](unsigned char c) { return std::isdigit(c); });
}

// Only letters, digits, '-' and '_' in file names: moments carry point ids.
std::string FileSafe(std::string_view text) {
    std::string safe;
    for (unsigned char c : text) safe += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    return safe;
}

}  // namespace

WalkRecorder::WalkRecorder(const std::filesystem::path& folder) : _folder(folder) {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (!std::filesystem::is_directory(_folder, ec)) {
        _error = "cannot make the folder " + _folder.string();
        return;
    }
    // Screenshots of an earlier walk into the same folder would mix with this one's.
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec)) {
        if (entry.is_regular_file(ec) && IsScreenshotName(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ec);
    }
    _log.open(_folder / "log.txt", std::ios::binary | std::ios::trunc);
    if (!_log) {
        _error = "cannot write " + (_folder / "log.txt").string();
        return;
    }
    // Kept for the destructor to put back. This comes after the last early return, so a failed
    // object has changed nothing in the engine's log.
    _previousEcho = Engine::Log::EchoToStderr();
    Engine::Log::SetEchoToStderr(false);
    _logToken = Engine::Log::MessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, Engine::LogType type) {
            WriteLogLine(message, static_cast<int>(type));
        });
    _renderer = std::make_unique<Engine::Render::FrameRenderer>();
}

WalkRecorder::~WalkRecorder() {
    if (_logToken) {
        Engine::Log::MessageReceived().Unsubscribe(_logToken);
        Engine::Log::SetEchoToStderr(_previousEcho);
    }
}

void WalkRecorder::WriteLogLine(const std::string& message, int type) {
    const double t = Engine::Sim::SimulatedPhone::Instance().ElapsedSeconds();
    _log << "t=" << Engine::Invariant::FormatNumber(t, "F1") << " "
         << Engine::LogTypeName(static_cast<Engine::LogType>(type)) << " " << message << "\n";
    // Flushed line by line, so the log reaches up to the last message if the run dies.
    _log.flush();
}

std::string WalkRecorder::Capture(std::string_view screenId, std::string_view moment) {
    if (!_renderer) return {};
    std::string number = std::to_string(_count + 1);
    // 7 becomes "007"; from 1000 on nothing is padded.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    std::string name = number + "-" + FileSafe(screenId);
    if (!moment.empty()) name += "-" + FileSafe(moment);
    name += ".png";
    const Engine::Render::Image frame = _renderer->Render();
    if (!frame.WritePng(_folder / name)) {
        Note("could not write " + name);
        return {};
    }
    // Counted only after a written file, so the next picture takes over a failed one's number.
    ++_count;
    return name;
}

void WalkRecorder::ScreenShown(const std::string& screenId) {
    if (std::find(_screensShown.begin(), _screensShown.end(), screenId) == _screensShown.end())
        _screensShown.push_back(screenId);
}

void WalkRecorder::Note(std::string note) {
    // Reaches log.txt through the subscription. It must stand before the move below, which takes
    // the text out of note.
    Engine::Log::Info("[pexor walk] " + note);
    _notes.push_back(std::move(note));
}

bool WalkRecorder::WriteSummary(const std::string& text) const {
    std::ofstream file(_folder / "summary.txt", std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace Pexor::App
