#pragma once
#include <curl/curl.h>

#include <string>

namespace Engine {

// Trust for every HTTPS connection the engine makes. Peer and host name
// verification are always on; the trusted authorities are the system's, plus
// the certificates of one optional extra PEM file (a private authority, such as
// the one a test suite makes for its loopback servers). There is no way to
// turn verification off. Safe to call from any thread.
class TlsTrust {
public:
    // The extra trusted CA file; "" returns to the environment variable
    // PEXOR_EXTRA_CA_FILE (read through AppInfo), and without it to none.
    static void SetExtraCaFile(std::string path);
    // The extra file in force: the setting, else the environment, else "".
    static std::string ExtraCaFile();

    // Turns verification on for a libcurl easy handle and adds the extra
    // authorities to its connections. Returns "" or, when the extra file is set
    // but holds no readable certificate, an error text (the handle must then
    // not be used: trusting less than asked would fail later anyway, and a
    // silent fallback would hide the misconfiguration).
    static std::string Configure(CURL* easy);

    static constexpr const char* EnvironmentVariable = "PEXOR_EXTRA_CA_FILE";
};

}  // namespace Engine
