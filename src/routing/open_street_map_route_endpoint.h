#pragma once

#include <string>

namespace Pexor::Features::Routes {

// One OSRM endpoint to ask: the complete request URL and the names it goes by.
class OpenStreetMapRouteEndpoint {
public:
    static constexpr const char* DefaultLabel = "OSRM endpoint";
    static constexpr const char* DefaultProviderName = "OpenStreetMap OSRM";

    // A blank label or provider name takes its default.
    OpenStreetMapRouteEndpoint(std::string url, std::string label, std::string providerName);

    const std::string& url() const { return _url; }
    const std::string& label() const { return _label; }                // used in messages and log lines
    const std::string& providerName() const { return _providerName; }  // of a route from here

private:
    std::string _url;
    std::string _label;
    std::string _providerName;
};

}  // namespace Pexor::Features::Routes
