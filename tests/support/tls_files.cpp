// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tls_files.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/write.hpp>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "server/class_stream.h"
#include "support/child_process.h"

namespace lexomar::test {

namespace asio = boost::asio;

// Gives tests a short-lived certificate with its key, the hash of its public key, and a client
// that speaks TLS to a local port. The certificate path made here feeds both SpkiHashOf and
// ClientTrusting, and the context from the latter goes into TlsExchange, which sends one request
// and gathers the answer. Failures in making or reading the files throw, while a handshake that
// does not succeed comes back as an empty optional.
TlsFiles MakeTlsFiles(const std::filesystem::path& folder, const std::string& name) {
  TlsFiles files{folder / (name + ".crt"), folder / (name + ".key")};
  // -nodes leaves the key without a passphrase, so the tool has nothing to ask for. -x509 makes
  // the certificate self-signed, which lets it serve as its own root in ClientTrusting.
  ChildProcess openssl(
      ChildOptions{.arguments = {kOpenssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                 "ec_paramgen_curve:P-256", "-nodes", "-days", "1", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                 "-keyout", files.key.string(), "-out", files.certificate.string()},
                   .input = ChildStream::kNull,
                   .output = ChildStream::kNull,
                   .error = ChildStream::kNull});
  if (openssl.wait() != 0) throw std::runtime_error("openssl made no certificate " + name);
  return files;
}

std::string SpkiHashOf(const std::filesystem::path& certificate) {
  FILE* file = std::fopen(certificate.c_str(), "r");
  if (file == nullptr) throw std::runtime_error("no certificate " + certificate.string());
  X509* x509 = PEM_read_X509(file, nullptr, nullptr, nullptr);
  // Closed before the result is checked, so the file is released on the failing path as well.
  std::fclose(file);
  if (x509 == nullptr) throw std::runtime_error("not a certificate: " + certificate.string());
  // A null pointer makes i2d_X509_PUBKEY allocate the buffer itself, which is why it is given back
  // with OPENSSL_free below.
  unsigned char* der = nullptr;
  const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x509), &der);
  // The public key belongs to the certificate, so the certificate is freed only after the
  // encoding, and the key not separately.
  X509_free(x509);
  if (length <= 0) throw std::runtime_error("no public key in " + certificate.string());
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  EVP_Digest(der, static_cast<std::size_t>(length), digest.data(), &digestLength, EVP_sha256(),
             nullptr);
  OPENSSL_free(der);
  // Base64 makes 4 characters of every 3 bytes, so the 32 bytes of a SHA-256 digest become 44, the
  // last one "=". EVP_EncodeBlock also writes a zero byte, which its result does not count.
  std::array<unsigned char, 4 * EVP_MAX_MD_SIZE> text{};
  const int textLength =
      EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(digestLength));
  return std::string(reinterpret_cast<const char*>(text.data()),
                     static_cast<std::size_t>(textLength));
}

std::shared_ptr<asio::ssl::context> ClientTrusting(const std::filesystem::path& certificate) {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
  context->load_verify_file(certificate.string());
  // Without this a client context would complete the handshake with any certificate, and the file
  // loaded above would decide nothing.
  context->set_verify_mode(asio::ssl::verify_peer);
  return context;
}

std::optional<std::string> TlsExchange(unsigned short port, const std::string& request,
                                       const std::shared_ptr<asio::ssl::context>& client,
                                       std::chrono::milliseconds limit) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  // This connect is synchronous: it throws when nobody listens, and its time is not part of the
  // limit.
  socket.connect({asio::ip::make_address("127.0.0.1"), port});
  ClassStream stream(std::move(socket), client, TlsSide::kClient);
  bool shook = false;
  std::string answer;
  std::array<char, 4096> buffer{};
  // A std::function has a name that the lambda can capture, so each finished read can start the
  // next. The handlers refer to locals of this function, which works because they run only inside
  // run_for below.
  std::function<void()> readMore = [&] {
    stream.async_read_some(asio::buffer(buffer),
                           [&](const boost::system::error_code& error, std::size_t size) {
                             answer.append(buffer.data(), size);
                             // An error, the ordinary end of the connection included, starts no
                             // further read, and with no work left run_for returns early.
                             if (!error) readMore();
                           });
  };
  stream.asyncHandshake([&](const boost::system::error_code& error) {
    if (error) return;
    shook = true;
    asio::async_write(stream, asio::buffer(request),
                      [&](const boost::system::error_code& writeError, std::size_t) {
                        if (!writeError) readMore();
                      });
  });
  // If the server keeps the connection open, this takes the whole limit and the answer is what has
  // arrived by then.
  io.run_for(limit);
  // No value means the handshake failed or was not done in time; an empty string means it
  // succeeded but no answer came.
  if (!shook) return std::nullopt;
  return answer;
}

}  // namespace lexomar::test
