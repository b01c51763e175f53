#pragma once

namespace Pexor::App {

// Tells the session controller how to get the components of the subsystems
// built above it (route provider, AR guidance renderer, tile preloader).
void RegisterSystemPlugins();

}  // namespace Pexor::App
