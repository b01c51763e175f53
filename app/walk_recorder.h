#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Engine::Render {
class FrameRenderer;
}

namespace Pexor::App {

// What `pexor walk` leaves behind in its output folder: a numbered PNG of
// every screen the visitor saw ("003-RouteDetails.png",
// "010-PointReached-kul_sharif.png"), every engine log line in log.txt, and
// the notes for the summary (screens shown, fallbacks taken).
class WalkRecorder {
public:
    // Makes the folder and opens log.txt in it; Ok() tells whether that worked.
    explicit WalkRecorder(const std::filesystem::path& folder);
    ~WalkRecorder();
    WalkRecorder(const WalkRecorder&) = delete;
    WalkRecorder& operator=(const WalkRecorder&) = delete;

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    const std::filesystem::path& Folder() const { return _folder; }

    // Renders the phone's screen now and writes it as the next numbered PNG,
    // named after the screen and the moment; returns the file name, empty
    // when it could not be written (noted for the summary).
    std::string Capture(std::string_view screenId, std::string_view moment = {});
    int Screenshots() const { return _count; }

    // A screen the router showed; kept once each, in the order first shown.
    void ScreenShown(const std::string& screenId);
    const std::vector<std::string>& ScreensShown() const { return _screensShown; }

    // Something the visitor could not do as a visitor would, and did instead.
    void Note(std::string note);
    const std::vector<std::string>& Notes() const { return _notes; }

    // Writes summary.txt in the folder.
    bool WriteSummary(const std::string& text) const;

private:
    void WriteLogLine(const std::string& message, int type);

    std::filesystem::path _folder;
    std::string _error;
    std::ofstream _log;
    Engine::EventToken _logToken = 0;
    bool _previousEcho = true;
    std::unique_ptr<Engine::Render::FrameRenderer> _renderer;
    int _count = 0;
    std::vector<std::string> _screensShown;
    std::vector<std::string> _notes;
};

}  // namespace Pexor::App
