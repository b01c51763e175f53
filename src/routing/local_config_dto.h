#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

// The optional local routing configuration file among the streaming assets.
// It holds an API key: its text is never logged or shown.
struct LocalConfigDto {
    std::string androidApiKey;
    std::string androidPackageName;
    std::string androidSigningCertSha1;  // any separators
    std::string iosApiKey;               // read by nothing
    std::string iosBundleIdentifier;     // resolved, then not used
    std::string editorApiKey;            // resolved, then not used
};

PEXOR_JSON_RECORD(LocalConfigDto, androidApiKey, androidPackageName, androidSigningCertSha1, iosApiKey,
                  iosBundleIdentifier, editorApiKey)

}  // namespace Pexor::Features::Routes
