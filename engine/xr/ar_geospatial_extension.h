#pragma once
#include "engine/core/component.h"

namespace Engine::XR {

// The geospatial extension of the AR session: while it is enabled (and the
// session tracks) the earth manager can localise. It has no settings of its
// own; the app switches it on and off.
class ARGeospatialExtension : public Component {};

}  // namespace Engine::XR
