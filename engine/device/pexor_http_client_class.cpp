/*
 * Performs one blocking HTTP GET with libcurl and packs the outcome into a Java-style result
 * object. The class definition exposes it as a static method whose lambda checks the url and
 * forwards to Get. Get validates its arguments, configures a fresh easy handle, runs the transfer,
 * releases the curl objects and turns status, body and error text into the result. Two callbacks
 * steer the running transfer: one collects the body up to the limit, the other ends it when the
 * worker pool shuts down.
 */
#include "engine/device/pexor_http_client_class.h"

#include <curl/curl.h>

#include <cctype>

#include "engine/device/java_exception.h"
#include "engine/device/java_instance.h"
#include "engine/device/worker_tasks.h"
#include "engine/io/tls_trust.h"
#include "engine/io/web_request.h"

namespace Engine::Device {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

struct Download {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
};

size_t OnBody(char* ptr, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const size_t n = size * count;
    // With a limit of 10 and 8 bytes stored, a piece of 2 still fits, while a piece of 3 would
    // make 11 and ends the transfer. The check comes before the append, so the stored body never
    // passes the limit.
    if (download->limit > 0 && download->body.size() + n > download->limit) {
        download->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;  // ends the transfer: nothing more is read
    }
    download->body.append(ptr, n);
    return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // curl calls this repeatedly during a transfer, also while no data arrives, so a stalled call
    // notices the shutdown too.
    return WorkerTasks::IsShuttingDown() ? 1 : 0;  // non-zero aborts the transfer
}

std::shared_ptr<JavaInstance> MakeResult(int code, std::string body, std::string error) {
    auto result = std::make_shared<JavaInstance>(PexorHttpClientClass::ResultClassName);
    // Measured before the body is moved into its field below.
    const auto bytes = static_cast<std::int32_t>(body.size());
    result->SetField("code", JavaType::Int, std::int32_t{code});
    result->SetField("body", JavaType::String, std::move(body));
    result->SetField("error", JavaType::String, std::move(error));
    result->SetField("bytes", JavaType::Int, bytes);
    result->SetField("transport", JavaType::String, PexorHttpClientClass::Transport);
    return result;
}

// A null Java string becomes an empty one, which Get takes as "do not set this header".
std::string Text(const JavaValue& value) { return value.IsNull() ? std::string() : value.AsString(); }

}  // namespace

JavaClassDefinition PexorHttpClientClass::Definition() {
    JavaClassDefinition d;
    d.name = ClassName;
    d.staticMethods["get"] = {JavaType::Object,
                              {JavaType::String, JavaType::String, JavaType::String, JavaType::Int},
                              [](const std::vector<JavaValue>& a) -> JavaValue {
                                  if (a[0].IsNull())
                                      throw JavaException("java.lang.NullPointerException", "url");
                                  // Passes no limit, so DefaultMaxBodyBytes applies, which is 8 *
                                  // 1024 * 1024 = 8388608 bytes.
                                  return Get(a[0].AsString(), Text(a[1]), Text(a[2]), a[3].AsInt());
                              }};
    return d;
}

std::shared_ptr<JavaInstance> PexorHttpClientClass::Get(const std::string& url, const std::string& accept,
                                                        const std::string& userAgent,
                                                        std::int32_t timeoutMillis,
                                                        std::size_t maxBodyBytes) {
    // Thrown before any curl object exists, so there is nothing to release.
    if (timeoutMillis < 0)
        throw JavaException("java.lang.IllegalArgumentException", "timeout can not be negative");
    const bool https = StartsWithNoCase(url, "https://");
    if (!https && !StartsWithNoCase(url, "http://"))
        return MakeResult(0, "", "java.net.MalformedURLException: unsupported protocol");

    CURL* easy = curl_easy_init();
    if (!easy) return MakeResult(0, "", "Cannot create the HTTP connection");
    const std::string trustError = TlsTrust::Configure(easy);
    // A trust setup error stops https only; a plain http request goes on without it.
    if (!trustError.empty() && https) {
        curl_easy_cleanup(easy);
        return MakeResult(0, "", trustError);
    }

    Download download;
    download.limit = maxBodyBytes;
    // curl writes into this buffer during the transfer, so it has to live until the handle is done
    // with it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (!accept.empty()) headers = curl_slist_append(headers, ("Accept: " + accept).c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for time-outs, which does not work well with calls made on
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect to the other scheme makes the transfer fail and is told in the result's error.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
    // Refuses a larger Content-Length before any body is read; OnBody bounds the rest.
    if (maxBodyBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Progress reporting is off by default in curl; without this line OnProgress would not be
    // called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    if (!userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // The limit covers the whole transfer, connecting included. For 0 the option stays unset, and
    // curl's default is no limit.
    if (timeoutMillis > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMillis));

    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    // Has to be read before the cleanup frees the handle; it stays 0 when no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string detail =
        errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    // The handle uses the list during the transfer, so it is freed only afterwards; a null list is
    // accepted.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);

    // Tested before the general error check, because stopping in OnBody also makes curl report a
    // write error, whose text would hide the real reason.
    if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return MakeResult(static_cast<int>(status), "", WebRequest::ResponseTooLargeError(maxBodyBytes));
    if (code != CURLE_OK) return MakeResult(static_cast<int>(status), "", detail);
    // An error status is still a completed transfer: 204 gives an empty error, while 404 gives
    // "HTTP 404" and keeps the body the server sent.
    std::string error = status >= 200 && status <= 299 ? "" : "HTTP " + std::to_string(status);
    return MakeResult(static_cast<int>(status), std::move(download.body), std::move(error));
}

}  // namespace Engine::Device
