#pragma once
#include <optional>
#include <string>
#include <vector>

#include "src/catalog/route_definition.h"

namespace Pexor::App {

// The visitor's eye for a route's monuments during `pexor walk`. The points
// with AR content are watched for one at a time, in walking order: once the
// walker is within LookDistanceMeters of the point (its place or where its
// content stands), the phone is raised towards it (the simulated phone's
// heading and tilt turn to it, the walker walks on). When the point's
// content is in the scene the phone is aimed at the content itself, and the
// monument is ready for its picture once the walker is within
// PictureDistanceMeters of it or stands still (at the walk's last point: or
// is about to arrive). Once the picture is taken the phone faces the path
// again and the next point is watched for. A point whose content never came
// is given up when the walker has reached it and left it behind again.
class MonumentLookout {
public:
    static constexpr double LookDistanceMeters = 60.0;
    static constexpr double PictureDistanceMeters = 30.0;

    explicit MonumentLookout(Data::RouteRef route);
    ~MonumentLookout();
    MonumentLookout(const MonumentLookout&) = delete;
    MonumentLookout& operator=(const MonumentLookout&) = delete;

    // Once a frame, after the frame: turns the phone as the walker's place
    // asks. Returns the id of the point whose monument the phone now faces,
    // to be photographed, until Photographed() is called.
    std::optional<std::string> Update();
    // The picture of the faced monument was taken.
    void Photographed();

private:
    void Next();

    Data::RouteRef _route;
    std::vector<const Data::RoutePointDefinition*> _points;  // with AR content, in walking order
    std::size_t _current = 0;
    bool _raised = false;
    bool _reached = false;  // the walker came close to the point: leaving it gives it up
    bool _inView = false;
};

}  // namespace Pexor::App
