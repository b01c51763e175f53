/*
 * Plain data record with defaults for a point's AR settings and the list that registers its fields
 * for JSON.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/catalog/ar_model_content.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Data {

// The AR settings of a point. With no entry in models, the point's own fields
// describe its single model.
struct ArContent {
    bool enabled = true;
    // Free text, kept as written; PrimitiveMonumentFactory::ParseShape interprets it and turns
    // blank or unknown text into a cube.
    std::string placeholderShape = "Cube";
    std::string modelAddress;
    float scale = 1.0f;
    bool useGroundAnchor = true;
    float visibilityRadiusMeters = 0.0f;
    float heightOffsetMeters = 0.0f;
    float offsetEastMeters = 0.0f;
    float offsetNorthMeters = 0.0f;
    float yawDegrees = 0.0f;
    bool playEmbeddedAnimation = true;
    bool useCustomAnchorGeo = false;
    // Defaults to all zeros, which is itself a valid position, so the value alone cannot show
    // whether an anchor was given.
    GeoPoint anchorGeo;
    bool requireGeospatialAnchor = false;
    bool requireTerrainAnchor = false;
    std::vector<ArModelContent> models;
};

// Names all the struct's fields, so a field added, renamed or removed above needs the same change
// here.
PEXOR_JSON_RECORD(ArContent, enabled, placeholderShape, modelAddress, scale, useGroundAnchor,
                  visibilityRadiusMeters, heightOffsetMeters, offsetEastMeters, offsetNorthMeters,
                  yawDegrees, playEmbeddedAnimation, useCustomAnchorGeo, anchorGeo,
                  requireGeospatialAnchor, requireTerrainAnchor, models)

}  // namespace Pexor::Data
