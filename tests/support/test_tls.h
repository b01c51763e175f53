/*
 * Creates two key pairs and two certificates in the constructor, then saves three of the four
 * results as files whose paths the accessors return. The authority comes first, because the server
 * certificate takes its issuer name and key identifier from it and is signed with its key. The
 * authority's private key stays in memory and is freed, so no further certificate can be signed
 * once construction ends. OpenSSL failures that are checked become std::runtime_error.
 */
#pragma once
// A certificate authority made at test time, and a server certificate for the
// loopback address signed by it, written as PEM files into a fresh temporary
// folder that is removed again. Each instance is a different authority, so a
// client that trusts one does not trust the servers of another.
//
//     Pexor::Tests::TestCertificates certs;
//     Engine::WebRequest::SetExtraCaFile(certs.caFile());
//     Pexor::Tests::LoopbackHttpServer server(certs);   // HTTPS on 127.0.0.1

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Pexor::Tests {

// Owns the folder: the paths it returns are good only while the object lives, so it must outlive
// whatever still has to open those files.
class TestCertificates {
public:
    TestCertificates() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pexor-tls-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it needs a writable string
        // ending in them, and creates the folder under that unique name.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        _dir = pattern;
        _caFile = (_dir / "ca.pem").string();
        _certFile = (_dir / "server.pem").string();
        _keyFile = (_dir / "server.key").string();

        EVP_PKEY* caKey = NewKey();
        X509* ca = NewCertificate(caKey, "Pexor Test Authority", nullptr, caKey, true);
        EVP_PKEY* serverKey = NewKey();
        X509* server = NewCertificate(serverKey, "127.0.0.1", ca, caKey, false);
        WriteCertificate(_caFile, ca);
        WriteCertificate(_certFile, server);
        WriteKey(_keyFile, serverKey);
        // The files now hold all that is needed. A certificate keeps its own reference to its
        // public key, so certificates and keys can be freed separately.
        X509_free(server);
        EVP_PKEY_free(serverKey);
        X509_free(ca);
        EVP_PKEY_free(caKey);
    }
    ~TestCertificates() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw.
        std::filesystem::remove_all(_dir, ec);
    }
    // A copy would name the same folder, and the first of the two destroyed would delete the
    // other's files.
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& caFile() const { return _caFile; }      // the authority (PEM)
    const std::string& certFile() const { return _certFile; }  // the server's certificate (PEM)
    const std::string& keyFile() const { return _keyFile; }    // the server's private key (PEM)
    const std::filesystem::path& dir() const { return _dir; }

private:
    static EVP_PKEY* NewKey() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        if (key == nullptr) throw std::runtime_error("cannot make a key");
        return key;
    }

    static void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (ext == nullptr) throw std::runtime_error("cannot make a certificate extension");
        // Position -1 appends. The certificate stores a copy, so the extension made here is still
        // ours to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }

    // A certificate for `key` named `commonName`, signed by `issuerKey`;
    // self-signed when `issuer` is null.
    static X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                                bool authority) {
        static long serial = 1;
        X509* cert = X509_new();
        // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
        X509_set_version(cert, 2);
        // The counter sits below the random part: with a counter of 1 and a random value of 5 the
        // serial is 5 * 256 + 1 = 1281.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++ + (static_cast<long>(std::rand()) << 8));
        // Starting an hour in the past tolerates small clock differences.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        // This pointer belongs to the certificate: entries added through it change the subject
        // directly, and it must not be freed.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Pexor tests"), -1, -1, 0);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509* signer = issuer ? issuer : cert;
        X509_set_issuer_name(cert, X509_get_subject_name(signer));
        // Hashes the public key, so the key must be set by now. The authority's identifier made
        // here is what the server certificate's authority identifier later copies.
        AddExtension(cert, signer, NID_subject_key_identifier, "hash");
        if (authority) {
            AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
            AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
            AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
            AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
            AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
            AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (X509_sign(cert, issuerKey, EVP_sha256()) == 0)
            throw std::runtime_error("cannot sign a certificate");
        return cert;
    }

    static void WriteCertificate(const std::string& path, X509* cert) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || PEM_write_X509(f, cert) == 0) throw std::runtime_error("cannot write " + path);
        std::fclose(f);
    }

    static void WriteKey(const std::string& path, EVP_PKEY* key) {
        FILE* f = std::fopen(path.c_str(), "wb");
        // The null cipher leaves the key unencrypted, so a server can load it without a
        // passphrase.
        if (f == nullptr || PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 0)
            throw std::runtime_error("cannot write " + path);
        std::fclose(f);
    }

    std::filesystem::path _dir;
    std::string _caFile;
    std::string _certFile;
    std::string _keyFile;
};

}  // namespace Pexor::Tests
