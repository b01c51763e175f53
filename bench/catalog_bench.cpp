#include <benchmark/benchmark.h>

#include <memory>

#include "engine/io/json_utility.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_catalog.h"
#include "src/catalog/route_service.h"

namespace {

void UsePackagedResources() {
    Engine::Resources::SetRoot(std::filesystem::path(PEXOR_SOURCE_DIR) / "assets" / "Resources");
    Engine::Preferences::UseMemory();
}

// Reading the resource and mapping it onto the records, as every owner's
// route service does on its first access and after a language change.
void BM_LoadPackagedCatalog(benchmark::State& state) {
    UsePackagedResources();
    Pexor::Data::ResourcesRouteCatalogRepository repository("Pexor/routes.demo");
    for (auto _ : state) {
        auto catalog = repository.Load();
        benchmark::DoNotOptimize(catalog.routes.data());
    }
}
BENCHMARK(BM_LoadPackagedCatalog)->Unit(benchmark::kMicrosecond);

// Parsing alone, from text already in memory.
void BM_ParsePackagedCatalog(benchmark::State& state) {
    UsePackagedResources();
    auto text = Engine::Resources::LoadText("Pexor/routes.demo");
    if (!text) {
        state.SkipWithError("catalogue missing");
        return;
    }
    state.SetBytesProcessed(0);
    for (auto _ : state) {
        auto parsed = Engine::JsonUtility::FromJson<Pexor::Data::RouteCatalog>(*text);
        benchmark::DoNotOptimize(parsed.value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_ParsePackagedCatalog)->Unit(benchmark::kMicrosecond);

// A cached lookup, the common case on every tick.
void BM_RouteServiceCachedLookup(benchmark::State& state) {
    UsePackagedResources();
    Pexor::Features::Routes::RouteService service(
        std::make_shared<Pexor::Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
    service.GetAllRoutes();
    for (auto _ : state) benchmark::DoNotOptimize(service.GetRouteOrFirst("kazan-60-kremlin-baumana-tatar"));
}
BENCHMARK(BM_RouteServiceCachedLookup);

}  // namespace
