// SPDX-License-Identifier: GPL-3.0-or-later
// Certificates for the server's TLS tests, made by Debian's openssl in the test's own folder,
// and the clients that speak to a TLS port: each trusts exactly the certificate it is given.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace boost::asio::ssl {
class context;
}  // namespace boost::asio::ssl

namespace lexomar::test {

inline constexpr const char* kOpenssl = "/usr/bin/openssl";

struct TlsFiles {
  std::filesystem::path certificate;  // PEM, self-signed for 127.0.0.1, valid for a day
  std::filesystem::path key;          // PEM, P-256, no passphrase
};

// A new certificate and key in `folder`, as NAME.crt and NAME.key; throws if openssl fails.
TlsFiles MakeTlsFiles(const std::filesystem::path& folder, const std::string& name);

// The base64 SHA-256 of the certificate's public key, as Chromium's
// --ignore-certificate-errors-spki-list takes it.
std::string SpkiHashOf(const std::filesystem::path& certificate);

// A client's context that accepts only a server showing `certificate`.
std::shared_ptr<boost::asio::ssl::context> ClientTrusting(const std::filesystem::path& certificate);

// One HTTPS exchange with 127.0.0.1:`port`: sends `request` and returns what comes back until
// the server closes or `limit` passes; nothing if the TLS handshake fails.
std::optional<std::string> TlsExchange(
    unsigned short port, const std::string& request,
    const std::shared_ptr<boost::asio::ssl::context>& client,
    std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace lexomar::test
