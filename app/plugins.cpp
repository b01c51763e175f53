#include "app/plugins.h"

namespace Pexor::App {

void RegisterSystemPlugins() {
    // The subsystems register here as they land.
}

}  // namespace Pexor::App
