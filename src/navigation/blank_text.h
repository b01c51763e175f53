#pragma once

#include "src/catalog/blank_text.h"

namespace Pexor::Features::Navigation {

// The system's one blank rule, under the name the session's code and its
// users call it by.
using Data::IsBlankText;

}  // namespace Pexor::Features::Navigation
