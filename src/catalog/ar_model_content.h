/*
 * Plain data record for one entry of ArContent::models, with its JSON field list. It has its own
 * shape, offsets and heading, but no anchor settings, which exist only on ArContent.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"

namespace Pexor::Data {

// One of several models shown at a point.
struct ArModelContent {
    std::string id;
    std::string displayName;
    std::string placeholderShape = "Cube";
    std::string modelAddress;
    float fallbackScale = 1.0f;
    float heightOffsetMeters = 0.0f;
    float offsetEastMeters = 0.0f;
    float offsetNorthMeters = 0.0f;
    float yawDegrees = 0.0f;
    bool playEmbeddedAnimation = true;
    std::vector<std::string> animationClipNames;
};

// Must stay in step with the struct above, whose fields it all names.
PEXOR_JSON_RECORD(ArModelContent, id, displayName, placeholderShape, modelAddress, fallbackScale,
                  heightOffsetMeters, offsetEastMeters, offsetNorthMeters, yawDegrees,
                  playEmbeddedAnimation, animationClipNames)

}  // namespace Pexor::Data
