/*
 * Carries four texts as one value that is filled when constructed and has no setters, so a change
 * means assigning a whole new object.
 */
#pragma once

#include <string>
#include <utility>

namespace Pexor::Features::Routes {

// What a Google Routes request is sent with, resolved afresh for each request.
class RuntimeCredentials {
public:
    // Leaves all four texts empty.
    RuntimeCredentials() = default;
    RuntimeCredentials(std::string apiKey, std::string androidPackageName, std::string androidCertSha1,
                       std::string iosBundleId)
        : _apiKey(std::move(apiKey)),
          _androidPackageName(std::move(androidPackageName)),
          _androidCertSha1(std::move(androidCertSha1)),
          _iosBundleId(std::move(iosBundleId)) {}

    // The getters return references into this object; copy a text that must outlive it.
    const std::string& apiKey() const { return _apiKey; }
    const std::string& androidPackageName() const { return _androidPackageName; }
    const std::string& androidCertSha1() const { return _androidCertSha1; }
    const std::string& iosBundleId() const { return _iosBundleId; }

private:
    std::string _apiKey;
    std::string _androidPackageName;
    std::string _androidCertSha1;
    std::string _iosBundleId;
};

}  // namespace Pexor::Features::Routes
