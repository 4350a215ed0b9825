// SPDX-License-Identifier: GPL-3.0-or-later
// The server's own TLS certificate (--tls-cert, --tls-key): read at start and again on SIGHUP,
// when a renewed certificate has replaced the files. A connection keeps the certificate it
// began with; only new connections get the one read last.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace boost::asio::ssl {
class context;
}  // namespace boost::asio::ssl

namespace lexomar {

// A certificate chain or key file longer than this is refused.
inline constexpr std::size_t kLargestTlsFileBytes = 1024 * 1024;

// A server's TLS context, TLS 1.2 and 1.3 only, of the PEM certificate chain `chain` (the
// server's certificate first) and the PEM private key `key`. Nothing, and `error` set, when the
// chain holds no certificate, the key is none (or one with a passphrase) or not the
// certificate's own; `chainName` and `keyName` name them in `error`.
std::shared_ptr<boost::asio::ssl::context> MakeTlsContext(std::string_view chain,
                                                          std::string_view key,
                                                          const std::string& chainName,
                                                          const std::string& keyName,
                                                          std::string& error);

class TlsCertificate {
 public:
  TlsCertificate(std::filesystem::path chainFile, std::filesystem::path keyFile);

  // Reads both files into a new context for the connections to come; false, with `error`
  // saying which file and what is wrong, if they cannot serve, and the context read before
  // stays.
  bool read(std::string& error);
  // The context read last (none before the first read).
  std::shared_ptr<boost::asio::ssl::context> current() const;

  const std::filesystem::path& chainFile() const { return chainFile_; }

 private:
  std::filesystem::path chainFile_;
  std::filesystem::path keyFile_;
  mutable std::mutex mutex_;  // a SIGHUP's read and the accepting of a connection
  std::shared_ptr<boost::asio::ssl::context> current_;
};

}  // namespace lexomar
