#pragma once

#include <cstdint>
#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Navigation {

// What the ongoing route notification shows.
struct RouteNoticePayload {
    std::string title;         // the notification's heading
    std::string routeName;     // the route's title (compared, not shown on its own)
    std::string text;          // the collapsed line: route and target
    std::string expandedText;  // route, target and status line, one per line
    std::string progressText;  // visited points out of all
    std::int32_t visited = 0;
    std::int32_t total = 0;
};

PEXOR_JSON_RECORD(RouteNoticePayload, title, routeName, text, expandedText, progressText, visited, total)

}  // namespace Pexor::Features::Navigation
