#pragma once

namespace Engine::Sim {

// A place on the earth: WGS84 latitude and longitude in degrees, altitude in
// metres. Distances and bearings between two places are measured on the
// plane tangent at their mean latitude (equirectangular, 6378137 m sphere),
// which is what a walk of a few kilometres needs.
struct GeoCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;

    static constexpr double EarthRadiusMeters = 6378137.0;

    static double HorizontalDistanceMeters(const GeoCoordinate& from, const GeoCoordinate& to);
    // Degrees clockwise from north, 0..360; 0 for two equal places.
    static double BearingDegrees(const GeoCoordinate& from, const GeoCoordinate& to);
    // The place a fraction t of the way from one to the other (all three values linear).
    static GeoCoordinate Lerp(const GeoCoordinate& from, const GeoCoordinate& to, double t);
    // Latitude in -90..90, longitude in -180..180, every value finite.
    static bool IsValid(const GeoCoordinate& place);
};

}  // namespace Engine::Sim
