/*
 * Builds an endpoint by moving its three strings in; the URL is kept as given, while the names are
 * tested for blankness first.
 */
#include "src/routing/open_street_map_route_endpoint.h"

#include <utility>

#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

// Each blank test is evaluated before its parameter is moved from, so the test still sees the full
// text.
OpenStreetMapRouteEndpoint::OpenStreetMapRouteEndpoint(std::string url, std::string label,
                                                       std::string providerName)
    : _url(std::move(url)),
      _label(ProviderText::IsBlank(label) ? std::string(DefaultLabel) : std::move(label)),
      _providerName(ProviderText::IsBlank(providerName) ? std::string(DefaultProviderName)
                                                        : std::move(providerName)) {}

}  // namespace Pexor::Features::Routes
