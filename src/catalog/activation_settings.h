#pragma once

#include "engine/io/json_utility.h"

namespace Pexor::Data {

// When a point counts as reached.
struct ActivationSettings {
    float radiusMeters = 25.0f;
    float minGpsAccuracyMeters = 20.0f;
};

PEXOR_JSON_RECORD(ActivationSettings, radiusMeters, minGpsAccuracyMeters)

}  // namespace Pexor::Data
