#include "app/commands.h"

#include <cstdio>

namespace Pexor::App {

int RunCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: pexor <command> [options]\n");
        return 2;
    }
    std::fprintf(stderr, "pexor: unknown command '%s'\n", args[0].c_str());
    return 2;
}

}  // namespace Pexor::App
