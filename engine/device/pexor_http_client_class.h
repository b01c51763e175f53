#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/device/java_class_definition.h"

namespace Engine::Device {

class JavaInstance;

// This platform's stand-in for the app's Android-side HTTP client class.
// Static method:
//   Object get(String url, String accept, String userAgent, int timeoutMillis)
// a blocking HTTP GET with the Accept and User-Agent headers, ended after
// timeoutMillis (0: no limit; negative: java.lang.IllegalArgumentException).
// It returns a result object with the fields
//   int code          the HTTP status; 0 when no response arrived
//   String body       the response text ("" without one)
//   String error      "" on a 2xx answer; otherwise a description
//                     ("HTTP 503" for an error status, the transport's text
//                     for a failed connection, time-out or TLS check)
//   int bytes         bytes of the body received
//   String transport  Transport
// Failures of the request itself never throw; they are told in the result.
// Only http and https are spoken; redirects are followed (at most 5) within
// the URL's own scheme. TLS verification is always on, with the extra trusted
// CA file of TlsTrust. A process shutting down ends a call early.
// A body larger than the call's limit (DefaultMaxBodyBytes through "get") is
// not kept: a larger Content-Length is refused at once, reading stops once
// the body passes the limit, and the result has the status, an empty body,
// bytes 0 and the error "Response larger than N bytes." (N the limit).
class PexorHttpClientClass {
public:
    static constexpr const char* ClassName = "com.pexor.net.PexorHttpClient";
    static constexpr const char* ResultClassName = "com.pexor.net.PexorHttpClient$Result";
    static constexpr const char* Transport = "libcurl HTTP";
    // The app calls it for routing answers, which are far smaller.
    static constexpr std::size_t DefaultMaxBodyBytes = 8 * 1024 * 1024;

    static JavaClassDefinition Definition();

    // The body of "get"; blocks the calling thread. maxBodyBytes 0: no limit.
    static std::shared_ptr<JavaInstance> Get(const std::string& url, const std::string& accept,
                                             const std::string& userAgent, std::int32_t timeoutMillis,
                                             std::size_t maxBodyBytes = DefaultMaxBodyBytes);
};

}  // namespace Engine::Device
