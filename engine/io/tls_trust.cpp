#include "engine/io/tls_trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/io/app_info.h"

namespace Engine {
namespace {

// The certificates of one version of one file. Kept for the life of the
// process: a connection's TLS context may be built at any time while its
// handle lives, and the lists are tiny.
struct CertificateList {
    std::vector<X509*> certificates;
    std::string error;
};

using FileKey = std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>;

struct TrustState {
    std::mutex mutex;
    std::optional<std::string> extraCaFile;  // none: the environment decides
    std::map<FileKey, std::unique_ptr<CertificateList>> loaded;
};

// Never destroyed: worker threads may still open connections while statics
// are torn down at exit.
TrustState& State() {
    static TrustState* state = new TrustState;
    return *state;
}

std::unique_ptr<CertificateList> LoadFile(const std::string& path) {
    auto list = std::make_unique<CertificateList>();
    BIO* bio = BIO_new_file(path.c_str(), "r");
    if (bio == nullptr) {
        ERR_clear_error();
        list->error = "Cannot read the extra trusted CA file '" + path + "'.";
        return list;
    }
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        list->certificates.push_back(certificate);
    ERR_clear_error();  // the end of the file reads as an error
    BIO_free(bio);
    if (list->certificates.empty())
        list->error = "The extra trusted CA file '" + path + "' holds no PEM certificate.";
    return list;
}

const CertificateList& Certificates(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    FileKey key{path, ec ? 0 : size, ec ? std::filesystem::file_time_type{} : time};
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.loaded.find(key);
    if (it == s.loaded.end()) it = s.loaded.emplace(key, LoadFile(path)).first;
    return *it->second;
}

CURLcode AddCertificates(CURL*, void* sslContext, void* user) {
    const auto* list = static_cast<const CertificateList*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store == nullptr) return CURLE_SSL_CERTPROBLEM;
    for (X509* certificate : list->certificates) X509_STORE_add_cert(store, certificate);
    ERR_clear_error();  // a certificate already in the store is not a failure
    return CURLE_OK;
}

}  // namespace

void TlsTrust::SetExtraCaFile(std::string path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (path.empty())
        s.extraCaFile.reset();
    else
        s.extraCaFile = std::move(path);
}

std::string TlsTrust::ExtraCaFile() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.extraCaFile) return *s.extraCaFile;
    }
    return AppInfo::GetEnvironmentVariable(EnvironmentVariable).value_or("");
}

std::string TlsTrust::Configure(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string path = ExtraCaFile();
    if (path.empty()) return "";
    const CertificateList& list = Certificates(path);
    if (!list.error.empty()) return list.error;
#if LIBCURL_VERSION_NUM >= 0x075700
    // The callback adds to the connection's certificate store; a cached store
    // is shared with other connections, which must not gain this trust.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
#endif
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddCertificates);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<CertificateList*>(&list));
    return "";
}

}  // namespace Engine
