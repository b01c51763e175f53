#pragma once

namespace Pexor::Features::Routes {

// Lets the navigation session controller get or add GoogleRoutesDirectProvider
// on its own object. Call once at start-up (the app, a test) before the
// controller is created; calling it again changes nothing.
void RegisterRouteProvider();

}  // namespace Pexor::Features::Routes
