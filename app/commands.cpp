/*
 * Maps the first command-line word to the function that runs it and returns that function's result
 * as the exit code. Bad usage returns 2 before any command runs.
 */
#include "app/commands.h"

#include "app/route_command.h"

#include <cstdio>
#include <functional>
#include <map>

namespace Pexor::App {

namespace {
const char* Usage =
    "usage: pexor <command> [options]\n"
    "commands:\n"
    "  routes [--lang ru|tt]   list the public routes of the packaged catalogue\n"
    "  session --route ID ...  run a guided walk of the session alone on the simulated phone\n"
    "  route --route ID --point POINT_ID --from LAT,LON [--osrm-url URL] [--ca-file FILE]\n"
    "                          ask the route provider for a walking route, as the session does\n"
    "  screen SCREEN_ID ...    render one screen of the app to a PNG (and its texts to JSON)\n"
    "  walk --route ID ...     the whole app on the simulated phone, used as a visitor would:\n"
    "                          a PNG of every screen seen, the log and a summary\n";
}

int RunCommand(const std::vector<std::string>& args) {
    // The keys must match the words listed in the usage text, which is kept separately; a new
    // command needs an entry in both.
    static const std::map<std::string, std::function<int(const std::vector<std::string>&)>> commands = {
        {"routes", RunRoutesCommand},
        {"session", RunSessionCommand},
        {"screen", RunScreenCommand},
        {"walk", RunWalkCommand},
        {"route", RunRouteCommand},
    };
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Asking for help is a success and prints to stdout with code 0; giving no command is an
        // error and prints to stderr with code 2.
        std::fputs(Usage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::fprintf(stderr, "pexor: unknown command '%s'\n%s", args[0].c_str(), Usage);
        return 2;
    }
    // The command's own name is dropped, so "routes --lang tt" reaches its handler as "--lang tt".
    return it->second(std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace Pexor::App
