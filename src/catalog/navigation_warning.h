#pragma once

#include <string>

namespace Pexor::Features::Navigation {

// A note for the visitor about a route.
struct NavigationWarning {
    std::string message;
};

}  // namespace Pexor::Features::Navigation
