// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/tls_certificate.h"

#include <openssl/ssl.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstring>

#include "console/whole_file.h"

namespace lexomar {

namespace ssl = boost::asio::ssl;

namespace {
// A context that takes the protocols this server speaks and asks no one for a passphrase: a key
// that has one is refused, not waited for on a terminal that may be no one's.
std::shared_ptr<ssl::context> NewContext() {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  // The options switch the old protocols off one by one, and the call after them sets TLS 1.2 as
  // the lowest version in OpenSSL itself.
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                       ssl::context::single_dh_use);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_password_callback(
      [](std::size_t, ssl::context::password_purpose) { return std::string(); });
  return context;
}

// The parameter what is joined directly to the file name, so it has to end in a space. On failure
// error holds one full message, such as "the TLS key k.pem: a folder".
bool ReadTlsFile(const std::string& what, const std::filesystem::path& file, std::string& content,
                 std::string& error) {
  const auto fault = ReadWholeFile(
      file.string(), {.maxBytes = kLargestTlsFileBytes, .regularOnly = true}, content);
  if (!fault) return true;
  error = what + file.string() + ": ";
  switch (fault->kind) {
    case FileReadFault::Kind::kTooLarge:
      error += "larger than " + std::to_string(kLargestTlsFileBytes / (1024 * 1024)) + " MiB";
      break;
    case FileReadFault::Kind::kFolder:
      error += "a folder";
      break;
    case FileReadFault::Kind::kNotRegular:
      error += "not a regular file";
      break;
    case FileReadFault::Kind::kCannotOpen:
    // Only these two kinds put the system's error text into the message; the others are explained
    // by the kind alone.
    case FileReadFault::Kind::kCannotRead:
      error += std::string("cannot be read: ") + std::strerror(fault->errorNumber);
      break;
  }
  return false;
}
}  // namespace

std::shared_ptr<ssl::context> MakeTlsContext(std::string_view chain, std::string_view key,
                                             const std::string& chainName,
                                             const std::string& keyName, std::string& error) {
  // The overloads that take an error_code report through it instead of throwing, so it has to be
  // tested after each call.
  boost::system::error_code failure;
  // The key alone first, so that a key that is none is told from one of another certificate.
  NewContext()->use_private_key(boost::asio::buffer(key.data(), key.size()), ssl::context::pem,
                                failure);
  if (failure) {
    error = "the TLS key " + keyName + " is no private key in PEM without a passphrase (" +
            failure.message() + ")";
    return nullptr;
  }
  auto context = NewContext();
  // The chain goes in before the key, so that there is a certificate to match the key against.
  context->use_certificate_chain(boost::asio::buffer(chain.data(), chain.size()), failure);
  if (failure) {
    error = "the TLS certificate " + chainName + " is no certificate chain in PEM (" +
            failure.message() + ")";
    return nullptr;
  }
  context->use_private_key(boost::asio::buffer(key.data(), key.size()), ssl::context::pem, failure);
  // A key of another certificate may fail while it is loaded or only in the explicit check, which
  // returns 1 for a match; both end in the same message.
  if (failure || SSL_CTX_check_private_key(context->native_handle()) != 1) {
    error = "the TLS key " + keyName + " is not the key of the certificate " + chainName;
    return nullptr;
  }
  return context;
}

TlsCertificate::TlsCertificate(std::filesystem::path chainFile, std::filesystem::path keyFile)
    : chainFile_(std::move(chainFile)), keyFile_(std::move(keyFile)) {}

bool TlsCertificate::read(std::string& error) {
  std::string chain;
  std::string key;
  // The key file is not read if the certificate file fails, so error speaks of one file only.
  if (!ReadTlsFile("the TLS certificate ", chainFile_, chain, error) ||
      !ReadTlsFile("the TLS key ", keyFile_, key, error)) {
    return false;
  }
  // Built in full before current_ is touched: if only one of the two files has been renewed and
  // they do not match, this fails and new connections keep getting the earlier context.
  auto context = MakeTlsContext(chain, key, chainFile_.string(), keyFile_.string(), error);
  // The key's bytes go no further than this.
  OPENSSL_cleanse(key.data(), key.size());
  if (!context) return false;
  // The lock covers only the exchange of the pointer, so current() does not wait for file reading
  // or PEM parsing.
  const std::lock_guard lock(mutex_);
  current_ = std::move(context);
  return true;
}

std::shared_ptr<ssl::context> TlsCertificate::current() const {
  // The shared_ptr is copied under the lock, and the caller's copy keeps its context alive after a
  // later read replaces current_. It is null until a read has succeeded.
  const std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace lexomar
