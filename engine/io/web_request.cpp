/*
 * Runs HTTP, HTTPS and file requests and completes them from a frame hook. Send picks a route by
 * the URL: a libcurl transfer on a shared multi handle, a file read, or an installed in-memory
 * transport. The poller tracks transfers in its active map and everything else in its queue; Poll
 * advances the first, delivers the second and marks requests done, which lets their awaiters
 * resume. The poller holds plain pointers to request states, so a state withdraws from both when
 * it is destroyed. Nothing in the poller is locked, so requests belong on the thread that runs the
 * frame hooks.
 */
#include "engine/io/web_request.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/core/control_characters.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/io/tls_trust.h"

namespace Engine {

// Everything one request knows. Shared with awaiters only weakly, so a request
// destroyed while a routine waits on it wakes the routine instead of dangling.
struct WebRequest::State {
    std::string method;
    std::string url;
    std::string body;
    std::vector<Header> requestHeaders;
    int timeoutSeconds = 0;
    int redirectLimit = 32;
    std::size_t maxResponseBytes = 0;  // 0: no limit

    // Set once by Send. From then on the setters for headers, timeout and limits throw, because
    // the transfer or transport has already taken their values.
    bool sent = false;
    bool done = false;
    Result result = Result::InProgress;
    long long code = 0;
    std::string error;
    std::vector<std::uint8_t> data;
    std::vector<Header> responseHeaders;
    std::string statusLine;
    bool tooLarge = false;  // the body passed maxResponseBytes: reading stopped

    // A transfer of the multi interface.
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;
    // libcurl writes here during the transfer, and its callbacks get the address of this State, so
    // a State must stay in place while its easy handle lives.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // An outcome known before any transfer (file reads, the in-memory
    // transport, requests that cannot start), delivered at the next poll.
    bool queued = false;
    // Tells the two kinds of queue entry apart: true for an answer ready to deliver, false for an
    // in-memory request that waits for its deadline.
    bool hasQueuedOutcome = false;
    TransportResponse queuedOutcome;
    double memoryDeadline = -1;  // unscaled time; < 0: waits for ever

    ~State();
};

namespace {

// Shared by all requests. A started request that is not done sits in either `active` or `queued`,
// not in both; the pointers do not own the states.
struct Poller {
    CURLM* multi = nullptr;
    std::string multiTrust;  // the extra CA file in force when `multi` was made
    std::unordered_map<CURL*, WebRequest::State*> active;
    std::vector<WebRequest::State*> queued;
    WebRequest::Transport transport;
    int pollWaitMs = 1;
    bool hooked = false;
};

// Never destroyed: requests held in static storage may outlive any static poller.
Poller& P() {
    // The initializer of a function-local static runs once, so libcurl is set up before the first
    // handle is made.
    static Poller* poller = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return new Poller;
    }();
    return *poller;
}

void Poll();

// The runtime's reset clears every frame hook; the next request registers again.
const EventToken g_resetSubscription = Runtime::Resetting().Subscribe([] {
    // The multi handle and the entries in flight survive a reset. They move again once Send,
    // isDone or a waiting routine puts the hook back.
    P().hooked = false;
    P().transport = nullptr;
});

// Cheap to call repeatedly: the flag keeps Poll from being registered twice between resets.
void EnsureHook() {
    auto& p = P();
    if (p.hooked) return;
    p.hooked = true;
    Runtime::AddFrameHook(&Poll);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The sizes are compared first, since the prefix test alone would accept "Expected" for "Expect".
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

const char* ReasonPhrase(long long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

// "HTTP/1.1 404 Not Found": the status line as received, completed with the
// usual reason phrase when the server sent none (HTTP/2 never does).
// The server's own text, so its control characters are escaped: an error text
// ends up in log lines.
std::string StatusError(const std::string& statusLine, long long code) {
    // Trimming also removes the line ending, which would otherwise show up escaped in the error
    // text.
    std::string line = EscapeControlCharacters(Trim(statusLine));
    const std::string number = std::to_string(code);
    // Looks for text after the code. For "HTTP/1.1 404 Not Found" the rest is "404 Not Found",
    // longer than "404", so the line stands. For "HTTP/2 404" the rest is just "404", and the
    // result becomes "HTTP/2 404 Not Found".
    const bool hasReason = [&] {
        auto at = line.find(' ');
        if (at == std::string::npos) return false;
        auto rest = Trim(std::string_view(line).substr(at + 1));
        return rest.size() > number.size() && rest.compare(0, number.size(), number) == 0;
    }();
    if (hasReason) return line;
    std::string reason = ReasonPhrase(code);
    // In-memory answers carry no status line, so one is made up: code 404 gives "HTTP/1.1 404 Not
    // Found", and a code without a known phrase, such as 599, gives "HTTP/1.1 599".
    std::string head = line.empty() ? "HTTP/1.1 " + number : line;
    return reason.empty() ? head : head + " " + reason;
}

// The one place that marks a request done. Callers store the body and headers first, so whoever
// sees `done` finds the whole response.
void Complete(WebRequest::State& s, WebRequest::Result result, long long code, std::string error) {
    s.result = result;
    s.code = code;
    s.error = std::move(error);
    s.done = true;
}

// The limit itself is still allowed: with a limit of 100, a body of 100 bytes passes and one of
// 101 does not.
bool ExceedsLimit(const WebRequest::State& s, std::size_t bytes) {
    return s.maxResponseBytes > 0 && bytes > s.maxResponseBytes;
}

// A body past the limit is dropped whole, and its memory with it.
void CompleteTooLarge(WebRequest::State& s, long long code) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(s.data);
    Complete(s, WebRequest::Result::DataProcessingError, code,
             WebRequest::ResponseTooLargeError(s.maxResponseBytes));
}

// Harmless for a state that is not queued, so the destructor and Abort can call it without
// checking.
void Unqueue(WebRequest::State* s) {
    if (!s->queued) return;
    s->queued = false;
    std::erase(P().queued, s);
}

void Enqueue(WebRequest::State& s) {
    if (s.queued) return;
    s.queued = true;
    P().queued.push_back(&s);
}

// Stores the outcome for the next Poll instead of completing at once, so requests that fail early
// finish in the same way as real transfers.
void QueueOutcome(WebRequest::State& s, WebRequest::TransportResponse outcome) {
    s.hasQueuedOutcome = true;
    s.queuedOutcome = std::move(outcome);
    Enqueue(s);
}

void QueueFailure(WebRequest::State& s, std::string error) {
    WebRequest::TransportResponse r;
    r.result = WebRequest::Result::ConnectionError;
    r.code = 0;
    r.error = std::move(error);
    QueueOutcome(s, std::move(r));
}

// Turns a stored outcome into the final state. The size limit is applied first and only to a
// success, so a failed answer keeps its own result and error whatever its size.
void DeliverQueued(WebRequest::State& s) {
    auto r = std::move(s.queuedOutcome);
    s.hasQueuedOutcome = false;
    if (r.result == WebRequest::Result::Success && ExceedsLimit(s, r.body.size())) {
        s.responseHeaders = std::move(r.headers);
        CompleteTooLarge(s, r.code);
        return;
    }
    s.data.assign(r.body.begin(), r.body.end());
    s.responseHeaders = std::move(r.headers);
    auto result = r.result;
    std::string error = std::move(r.error);
    // A finished request must not report InProgress, so an answer that still says so counts as a
    // connection error.
    if (result == WebRequest::Result::InProgress) result = WebRequest::Result::ConnectionError;
    // Applies the rule real transfers follow: a success with code 404 becomes a ProtocolError. An
    // error text the transport supplied is kept.
    if (result == WebRequest::Result::Success && r.code >= 400) {
        result = WebRequest::Result::ProtocolError;
        if (error.empty()) error = StatusError("", r.code);
    }
    Complete(s, result, r.code, std::move(error));
}

// Frees what libcurl holds for a request and may be called repeatedly. The easy handle leaves the
// multi handle before it is cleaned up, and the header list is freed last because libcurl uses the
// list without copying it.
void ReleaseTransfer(WebRequest::State& s) {
    if (s.easy) {
        auto& p = P();
        p.active.erase(s.easy);
        if (s.multi) curl_multi_remove_handle(s.multi, s.easy);
        curl_easy_cleanup(s.easy);
        s.easy = nullptr;
        s.multi = nullptr;
    }
    if (s.headerList) {
        curl_slist_free_all(s.headerList);
        s.headerList = nullptr;
    }
}

// Reads the response code and error text before ReleaseTransfer, which destroys the easy handle
// they come from. A transport-level success can still be a ProtocolError when the HTTP code is 400
// or more.
void FinishTransfer(WebRequest::State& s, CURLcode code) {
    long http = 0;
    curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &http);
    // The error buffer is more specific than the general text for the code, but libcurl may leave
    // it empty.
    std::string detail =
        s.errorBuffer[0] != '\0' ? std::string(s.errorBuffer) : std::string(curl_easy_strerror(code));
    ReleaseTransfer(s);
    using R = WebRequest::Result;
    // Refused on its Content-Length by libcurl, or stopped by OnBody.
    if (s.tooLarge || (code == CURLE_FILESIZE_EXCEEDED && s.maxResponseBytes > 0)) {
        CompleteTooLarge(s, http);
        return;
    }
    switch (code) {
        case CURLE_OK:
            if (http >= 400)
                Complete(s, R::ProtocolError, http, StatusError(s.statusLine, http));
            else
                Complete(s, R::Success, http, "");
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            Complete(s, R::ConnectionError, http, "Redirect limit exceeded");
            break;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_FILESIZE_EXCEEDED:
            Complete(s, R::DataProcessingError, http, detail);
            break;
        default:
            Complete(s, R::ConnectionError, http, detail);
            break;
    }
}

void DrainMessages(CURLM* multi) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = P().active.find(msg->easy_handle);
        if (it == P().active.end()) continue;
        // The result is passed by value, because removing the handle inside FinishTransfer makes
        // `msg` invalid.
        FinishTransfer(*it->second, msg->data.result);
    }
}

// One step of the frame hook: queued entries first, then the network. Poll is what moves transfers
// forward, so nothing completes while the hook is not registered.
void Poll() {
    auto& p = P();
    if (!p.queued.empty()) {
        const double now = Time::unscaledTime();
        // A copy is walked because Unqueue erases from the original list.
        auto waiting = p.queued;
        for (auto* s : waiting) {
            if (s->hasQueuedOutcome) {
                Unqueue(s);
                DeliverQueued(*s);
            } else if (s->memoryDeadline >= 0 && now + 1e-9 >= s->memoryDeadline) {
                Unqueue(s);
                Complete(*s, WebRequest::Result::ConnectionError, 0,
                         fmt::format("Operation timed out after {} milliseconds with 0 bytes received",
                                     static_cast<long long>(s->timeoutSeconds) * 1000));
            }
        }
    }
    if (!p.multi || p.active.empty()) return;
    int running = 0;
    curl_multi_perform(p.multi, &running);
    DrainMessages(p.multi);
    // While transfers remain, waits up to pollWaitMs for socket activity and then advances them
    // again, so data that arrives within the wait is handled in this frame. A wait of 0 skips the
    // second pass.
    if (!p.active.empty() && p.pollWaitMs > 0) {
        curl_multi_poll(p.multi, nullptr, 0, p.pollWaitMs, nullptr);
        curl_multi_perform(p.multi, &running);
        DrainMessages(p.multi);
    }
}

// Receives the body in pieces, after libcurl has undone any content encoding, so the limit counts
// decoded bytes. With a limit of 100 and 80 bytes held, a piece of 30 would make 110 and ends the
// transfer.
size_t OnBody(char* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<WebRequest::State*>(user);
    const size_t n = size * count;
    if (ExceedsLimit(*s, s->data.size() + n)) {
        s->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;  // ends the transfer: nothing more is read
    }
    s->data.insert(s->data.end(), reinterpret_cast<std::uint8_t*>(ptr),
                   reinterpret_cast<std::uint8_t*>(ptr) + n);
    return n;
}

// Called once for each header line. It must return the full length, since libcurl treats any other
// value as a failure.
size_t OnHeader(char* ptr, size_t size, size_t count, void* user) {
    auto* s = static_cast<WebRequest::State*>(user);
    const size_t n = size * count;
    std::string_view line(ptr, n);
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new response (after a redirect or an interim answer) replaces the last.
        s->statusLine = Trim(line);
        s->responseHeaders.clear();
        s->data.clear();
        return n;
    }
    auto colon = line.find(':');
    // Skips the blank line that ends the headers and lines without a name. Repeated names are
    // stored separately; GetResponseHeader joins them.
    if (colon != std::string_view::npos && colon > 0)
        s->responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return n;
}

std::string PercentDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two hex digits after the percent sign: "%41" gives 4 * 16 + 1 = 65, which is "A".
        // Incomplete or invalid escapes such as "%4" or "%zz" are copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// "file://" followed by a path (absolute or relative to the working folder),
// optionally with the host "localhost"; percent escapes are decoded.
void StartFileRead(WebRequest::State& s) {
    std::string_view rest = std::string_view(s.url).substr(std::strlen("file://"));
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::strlen("localhost"));
    // Query and fragment are cut before decoding, so an escaped "%3F" or "%23" remains part of the
    // file name: "data/a%20b.txt#top" becomes "data/a b.txt".
    auto cut = rest.find_first_of("?#");
    if (cut != std::string_view::npos) rest = rest.substr(0, cut);
    const std::filesystem::path path(PercentDecode(rest));

    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        QueueFailure(s, "Cannot open file: no such file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        QueueFailure(s, std::string("Cannot open file: ") + std::strerror(errno));
        return;
    }
    WebRequest::TransportResponse r;
    r.code = 0;  // no HTTP response for a file
    // A file past the limit is refused unread.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && ExceedsLimit(s, size)) {
        r.result = WebRequest::Result::DataProcessingError;
        r.error = WebRequest::ResponseTooLargeError(s.maxResponseBytes);
        QueueOutcome(s, std::move(r));
        return;
    }
    r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        r.result = WebRequest::Result::DataProcessingError;
        r.error = "Cannot read file";
        r.body.clear();
    }
    QueueOutcome(s, std::move(r));
}

// Asks the installed transport for an answer. No answer leaves the request queued until its
// deadline, or until it is aborted or destroyed when it has no timeout.
void StartMemory(WebRequest::State& s) {
    WebRequest::TransportRequest request{s.method,         s.url,           s.requestHeaders,  s.body,
                                         s.timeoutSeconds, s.redirectLimit, s.maxResponseBytes};
    auto transport = P().transport;  // the handler may replace itself
    auto answer = transport(request);
    if (answer) {
        QueueOutcome(s, std::move(*answer));
        return;
    }
    s.memoryDeadline = s.timeoutSeconds > 0 ? Time::unscaledTime() + s.timeoutSeconds : -1;
    Enqueue(s);
}

// Builds an easy handle and hands it to the multi handle. Only after that succeeds are s.easy and
// the active map set; the earlier exits clean up the handle themselves and queue a failure.
void StartTransfer(WebRequest::State& s) {
    auto& p = P();
    const std::string trust = TlsTrust::ExtraCaFile();
    bool fresh = false;
    if (p.multi && trust != p.multiTrust) {
        // Pooled connections were verified under another trust: drop them, or,
        // while transfers still use them, open new connections from now on.
        if (p.active.empty()) {
            curl_multi_cleanup(p.multi);
            p.multi = nullptr;
        } else {
            // multiTrust keeps its old value here, so later requests compare again until the multi
            // handle can be rebuilt.
            fresh = true;
        }
    }
    if (!p.multi) {
        p.multi = curl_multi_init();
        p.multiTrust = trust;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        QueueFailure(s, "Cannot create the request");
        return;
    }
    const bool https = StartsWithNoCase(s.url, "https://");
    const std::string trustError = TlsTrust::Configure(easy);
    if (!trustError.empty() && https) {
        curl_easy_cleanup(easy);
        QueueFailure(s, trustError);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &s);
    // Keeps libcurl from using signals for timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // With a limit of 0, the first redirect ends the request with "Redirect limit exceeded"; the
    // redirect response does not count as a success.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, s.redirectLimit)));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Covers the whole transfer, redirects included: 30 seconds are passed as 30000. With 0,
    // libcurl's default of no total timeout stays.
    if (s.timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutSeconds) * 1000L);
    // Refuses a larger Content-Length before any body is read; OnBody bounds the rest.
    if (s.maxResponseBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxResponseBytes));
    if (fresh) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);

    bool hasContentType = false, hasExpect = false;
    // Notes which headers the caller set, so the POST adjustments below do not override them.
    for (auto& [name, value] : s.requestHeaders) {
        hasContentType = hasContentType || EqualsNoCase(name, "Content-Type");
        hasExpect = hasExpect || EqualsNoCase(name, "Expect");
        // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        s.headerList = curl_slist_append(s.headerList, line.c_str());
    }
    if (s.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes; otherwise libcurl would measure it as a
        // C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
        // libcurl does not copy this buffer, so the body must stay unchanged in the State until
        // the transfer is released.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, s.body.data());
        // The body is sent as given: no form content type, no 100-continue round trip.
        if (!hasContentType) s.headerList = curl_slist_append(s.headerList, "Content-Type:");
        if (!hasExpect) s.headerList = curl_slist_append(s.headerList, "Expect:");
    }
    if (s.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, s.headerList);

    if (curl_multi_add_handle(p.multi, easy) != CURLM_OK) {
        // A header list already built stays in the State and is freed by ReleaseTransfer when the
        // State is destroyed.
        curl_easy_cleanup(easy);
        QueueFailure(s, "Cannot start the request");
        return;
    }
    s.easy = easy;
    s.multi = p.multi;
    p.active[easy] = &s;
}

// The scheme is checked before the transport, so file reads and unsupported addresses never reach
// an installed transport. No branch completes the request here; that is left to Poll.
void Start(WebRequest::State& s) {
    if (StartsWithNoCase(s.url, "file://")) {
        StartFileRead(s);
    } else if (!StartsWithNoCase(s.url, "http://") && !StartsWithNoCase(s.url, "https://")) {
        QueueFailure(s, "Unsupported URL: only http, https and file are supported");
    } else if (P().transport) {
        StartMemory(s);
    } else {
        StartTransfer(s);
    }
}

bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    // strchr also finds the terminating zero of its string, so a zero character has to be excluded
    // separately.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Gives accessors that return a reference something lasting to refer to when the request is empty.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

template <typename T>
const std::vector<T>& EmptyVector() {
    static const std::vector<T> empty;
    return empty;
}

}  // namespace

// Destroying a request cancels it: the transfer is dropped and the poller loses its pointer, so
// Poll cannot reach a dead state.
WebRequest::State::~State() {
    ReleaseTransfer(*this);
    Unqueue(this);
}

const char* WebRequest::ResultName(Result result) {
    switch (result) {
        case Result::InProgress:
            return "InProgress";
        case Result::Success:
            return "Success";
        case Result::ConnectionError:
            return "ConnectionError";
        case Result::ProtocolError:
            return "ProtocolError";
        case Result::DataProcessingError:
            return "DataProcessingError";
    }
    return "InProgress";
}

WebRequest WebRequest::Get(std::string url) { return WebRequest("GET", std::move(url), ""); }

WebRequest WebRequest::Post(std::string url, std::string body) {
    return WebRequest("POST", std::move(url), std::move(body));
}

WebRequest::WebRequest() = default;

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : _state(std::make_shared<State>()) {
    _state->method = std::move(method);
    _state->url = std::move(url);
    _state->body = std::move(body);
}

WebRequest::~WebRequest() = default;
// A moved-from request has no state and behaves like a default-constructed one.
WebRequest::WebRequest(WebRequest&& other) noexcept = default;
// The state held before is released, which cancels its request if that was still running.
WebRequest& WebRequest::operator=(WebRequest&& other) noexcept = default;

const std::string& WebRequest::method() const { return _state ? _state->method : EmptyString(); }
const std::string& WebRequest::url() const { return _state ? _state->url : EmptyString(); }
const std::string& WebRequest::uploadBody() const { return _state ? _state->body : EmptyString(); }

// Setting a name again in any letter case replaces the value but keeps the first spelling and
// position. Unlike the timeout and limit setters, which ignore an empty request, this one throws.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!_state) throw std::logic_error("The web request is empty.");
    if (_state->sent) throw std::logic_error("The web request was already sent.");
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar))
        throw std::invalid_argument("Invalid HTTP header name.");
    // The length of 3 makes the zero byte part of the search set. Line breaks are refused because
    // they would end the header and begin another.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw std::invalid_argument("Invalid HTTP header value for " + name + ".");
    for (auto& header : _state->requestHeaders)
        if (EqualsNoCase(header.first, name)) {
            header.second = value;
            return;
        }
    _state->requestHeaders.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(const std::string& name) const {
    if (!_state) return std::nullopt;
    for (auto& header : _state->requestHeaders)
        if (EqualsNoCase(header.first, name)) return header.second;
    return std::nullopt;
}

const std::vector<WebRequest::Header>& WebRequest::requestHeaders() const {
    return _state ? _state->requestHeaders : EmptyVector<Header>();
}

void WebRequest::SetTimeout(int seconds) {
    if (!_state) return;
    if (_state->sent) throw std::logic_error("The web request was already sent.");
    // Negative values become 0, which means no timeout.
    _state->timeoutSeconds = std::max(0, seconds);
}

int WebRequest::timeout() const { return _state ? _state->timeoutSeconds : 0; }

void WebRequest::SetRedirectLimit(int limit) {
    if (!_state) return;
    if (_state->sent) throw std::logic_error("The web request was already sent.");
    _state->redirectLimit = std::max(0, limit);
}

int WebRequest::redirectLimit() const { return _state ? _state->redirectLimit : 0; }

void WebRequest::SetMaxResponseBytes(std::size_t bytes) {
    if (!_state) return;
    if (_state->sent) throw std::logic_error("The web request was already sent.");
    _state->maxResponseBytes = bytes;
}

std::size_t WebRequest::maxResponseBytes() const { return _state ? _state->maxResponseBytes : 0; }

std::string WebRequest::ResponseTooLargeError(std::size_t limit) {
    return "Response larger than " + std::to_string(limit) + " bytes.";
}

// An empty or destroyed request counts as ready, so awaiting it does not suspend.
bool WebRequest::Awaiter::await_ready() const {
    auto s = state.lock();
    return !s || s->done;
}

// Waits on a weak reference, so a suspended routine does not keep the request alive.
void WebRequest::Awaiter::await_suspend(std::coroutine_handle<> handle) const {
    std::weak_ptr<State> watched = state;
    WaitUntil([watched] {
        auto s = watched.lock();
        if (!s) return true;  // the request is gone: nothing left to wait for
        // A runtime reset may have dropped the hook during the wait; without it Poll would not run
        // and the request would not finish.
        EnsureHook();
        return s->done;
    }).await_suspend(handle);
}

// May be called again: the request starts only the first time, and each call returns an awaiter
// for the same result. An empty request gives an awaiter that is ready at once.
WebRequest::Awaiter WebRequest::Send() {
    if (!_state) return Awaiter{};
    if (!_state->sent) {
        // Set before Start, so a transport handler that calls Send on this request does not start
        // it twice.
        _state->sent = true;
        Start(*_state);
    }
    EnsureHook();
    return Awaiter{_state};
}

// Does nothing before Send or after completion. Otherwise it withdraws the request from libcurl or
// the queue and completes it at once, without waiting for Poll. Body bytes already received stay
// readable.
void WebRequest::Abort() {
    if (!_state || !_state->sent || _state->done) return;
    ReleaseTransfer(*_state);
    Unqueue(_state.get());
    _state->hasQueuedOutcome = false;
    Complete(*_state, Result::ConnectionError, 0, "Request aborted");
}

bool WebRequest::isSent() const { return _state && _state->sent; }

bool WebRequest::isDone() const {
    if (!_state) return false;
    // Lets a plain loop over frames that checks isDone work after a reset. The call itself does
    // not advance the transfer.
    if (_state->sent && !_state->done) EnsureHook();
    return _state->done;
}

WebRequest::Result WebRequest::result() const { return _state ? _state->result : Result::InProgress; }
long long WebRequest::responseCode() const { return _state ? _state->code : 0; }
const std::string& WebRequest::error() const { return _state ? _state->error : EmptyString(); }

// Leaves out a leading UTF-8 byte-order mark, while data() and downloadedBytes() still include it.
std::string WebRequest::text() const {
    if (!_state) return "";
    const auto& d = _state->data;
    std::size_t skip = (d.size() >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) ? 3 : 0;
    return std::string(d.begin() + static_cast<std::ptrdiff_t>(skip), d.end());
}

const std::vector<std::uint8_t>& WebRequest::data() const {
    return _state ? _state->data : EmptyVector<std::uint8_t>();
}

std::size_t WebRequest::downloadedBytes() const { return _state ? _state->data.size() : 0; }

// Joins repeated headers in the order received: two values "a" and "b" give "a, b". No match gives
// nullopt, which differs from a header with an empty value.
std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    if (!_state) return std::nullopt;
    std::optional<std::string> joined;
    for (auto& header : _state->responseHeaders) {
        if (!EqualsNoCase(header.first, name)) continue;
        if (joined)
            *joined += ", " + header.second;
        else
            joined = header.second;
    }
    return joined;
}

const std::vector<WebRequest::Header>& WebRequest::responseHeaders() const {
    return _state ? _state->responseHeaders : EmptyVector<Header>();
}

void WebRequest::SetExtraCaFile(std::string path) { TlsTrust::SetExtraCaFile(std::move(path)); }
std::string WebRequest::ExtraCaFile() { return TlsTrust::ExtraCaFile(); }

// Affects requests sent from now on; transfers already running continue on libcurl. An empty
// function returns to the network, as does a runtime reset.
void WebRequest::SetTransport(Transport transport) { P().transport = std::move(transport); }
bool WebRequest::HasTransport() { return static_cast<bool>(P().transport); }

void WebRequest::SetPollWaitMilliseconds(int milliseconds) { P().pollWaitMs = std::max(0, milliseconds); }

// The sum counts no request twice, since Start puts each one in either the map or the queue.
std::size_t WebRequest::InFlightCount() { return P().active.size() + P().queued.size(); }

}  // namespace Engine
