// The route catalogue as the app loads it from its packaged resource. Any
// text gives a catalogue (an empty one at worst), and the catalogue written
// out as JSON reads back to itself.

#include <fstream>

#include "engine/io/json_utility.h"
#include "fuzz/support/fuzz_support.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_catalog.h"

namespace {
using Pexor::Data::RouteCatalog;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    std::filesystem::create_directories(Pexor::Fuzz::Scratch() / "Resources" / "Pexor");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(Pexor::Fuzz::Scratch() / "Resources" / "Pexor" / "routes.fuzz.json",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const RouteCatalog catalog = Pexor::Data::ResourcesRouteCatalogRepository("Pexor/routes.fuzz").Load();

    const std::string written = Engine::JsonUtility::ToJson(catalog);
    const auto reread = Engine::JsonUtility::FromJson<RouteCatalog>(written);
    FUZZ_CHECK(reread.ok(), "a loaded catalogue writes JSON that does not read back");
    FUZZ_CHECK(Engine::JsonUtility::ToJson(*reread.value) == written,
               "a loaded catalogue reads back changed from its own JSON");
    return 0;
}
