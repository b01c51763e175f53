#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::UI {

// The part of the map tile manifest that the tile store reads.
struct ManifestTemplateDto {
    std::string tileUrlTemplate;
};

PEXOR_JSON_RECORD(ManifestTemplateDto, tileUrlTemplate)

}  // namespace Pexor::Features::UI
