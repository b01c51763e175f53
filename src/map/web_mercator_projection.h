#pragma once

#include <optional>

#include "src/catalog/geo_point.h"

namespace Pexor::Features::UI {

// The Web-Mercator tile grid in world pixels: at zoom z the world is a square
// of tileSize * 2^z pixels, x growing east from longitude -180, y growing
// south from the top edge (latitude +85.05112878). The map view and its route
// overlay both place points with exactly these formulas.
class WebMercatorProjection {
public:
    static constexpr double MaxMercatorLatitude = 85.05112878;

    struct WorldPixel {
        double x = 0.0;
        double y = 0.0;
    };

    // Width (and height) of the world in pixels.
    static double WorldSize(int zoom, double tileSize);
    // Latitude clamped to +-MaxMercatorLatitude first.
    static WorldPixel GeoToWorldPixels(double latitude, double longitude, int zoom, double tileSize);
    // Altitude 0.
    static Data::GeoPoint WorldPixelsToGeo(double x, double y, int zoom, double tileSize);

    // A position the map may show: latitude -90..90 and longitude -180..180
    // (bounds included), and not within 1e-6 of 0, 0 on both axes (which
    // stands for no position).
    static bool IsUsable(const std::optional<Data::GeoPoint>& point);
    static bool IsUsable(const Data::GeoPoint& point);

    WebMercatorProjection() = delete;
};

}  // namespace Pexor::Features::UI
