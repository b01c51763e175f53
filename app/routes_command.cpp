/*
 * Prints the public routes of the packaged catalogue to standard output, one tab-separated line
 * each: id, title, minutes, metres and number of points. Arguments are checked first; then assets,
 * preferences and language are set, because the language decides which catalogue file is looked
 * for. The exit code is 2 for wrong arguments, 1 when the catalogue is missing or lists no public
 * route, and 0 otherwise.
 */
#include <cstdio>
#include <memory>

#include "app/app_environment.h"
#include "app/args.h"
#include "app/commands.h"
#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "engine/io/resources.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::App {

namespace {
constexpr const char* CatalogPath = "Pexor/routes.demo";
}  // namespace

int RunRoutesCommand(const std::vector<std::string>& argv) {
    Args args(argv, {"lang"});
    if (!args.Error().empty() || !args.Positional().empty()) {
        std::fprintf(stderr, "pexor routes: %s\nusage: pexor routes [--lang ru|tt]\n",
                     args.Error().empty() ? "unexpected argument" : args.Error().c_str());
        return 2;
    }
    auto locale = LocaleFromLang(args.GetOr("lang", "ru"));
    if (!locale) {
        std::fprintf(stderr, "pexor routes: --lang must be ru or tt\n");
        return 2;
    }
    UsePackagedAssets();
    UsePreferences(std::nullopt);
    Data::PexorLanguageState::SetLanguage(*locale);

    // This name serves the existence check and the messages; the repository gets the base path.
    // With tt and a packaged "Pexor/routes.demo.tt" that file is named, and without one the name
    // falls back to "Pexor/routes.demo".
    const std::string resource = Data::PexorLanguageState::IsTatar() && Engine::Resources::Exists(std::string(CatalogPath) + ".tt")
                                     ? std::string(CatalogPath) + ".tt"
                                     : std::string(CatalogPath);
    if (!Engine::Resources::Exists(resource)) {
        std::fprintf(stderr, "pexor routes: the route catalogue '%s' is missing under %s\n", resource.c_str(),
                     Engine::Resources::Root().string().c_str());
        return 1;
    }
    Engine::LogCapture capture;  // the loader's own error line is shown below, once
    Features::Routes::RouteService service(std::make_shared<Data::ResourcesRouteCatalogRepository>(CatalogPath));
    auto routes = service.GetAllRoutes();
    int listed = 0;
    for (const auto& route : *routes) {
        if (!Features::UI::PexorDemoUiBootstrap::IsPublicKazanRoute(&route)) continue;
        std::printf("%s\t%s\t%d min\t%s m\t%zu points\n", route.id.c_str(), route.title.c_str(),
                    route.estimatedDurationMinutes,
                    Engine::Invariant::FormatNumber(route.distanceMeters, "F0").c_str(), route.points.size());
        ++listed;
    }
    // Routes dropped by the public filter do not count, so a catalogue that loads well but has no
    // public route ends here too, then without a loader error to append.
    if (listed == 0) {
        auto errors = capture.Lines(Engine::LogType::Error);
        std::fprintf(stderr, "pexor routes: the route catalogue '%s' holds no public route%s%s\n", resource.c_str(),
                     errors.empty() ? "" : ": ", errors.empty() ? "" : errors.front().c_str());
        return 1;
    }
    return 0;
}

}  // namespace Pexor::App
