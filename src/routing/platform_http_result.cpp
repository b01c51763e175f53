/*
 * Decides whether a finished call succeeded: 299 passes, 300 fails, and so does 200 with an error
 * text.
 */
#include "src/routing/platform_http_result.h"

#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

bool PlatformHttpResult::IsSuccess() const {
    return code >= 200 && code <= 299 && ProviderText::IsBlank(error);
}

}  // namespace Pexor::Features::Routes
