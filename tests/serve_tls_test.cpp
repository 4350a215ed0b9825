// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar serve --tls-cert FILE --tls-key FILE`: HTTPS and WSS on the server's one port, with
// certificates made by openssl in the test's folder. Plain HTTP to that port gets nothing, a
// certificate or key that cannot serve stops the start, and SIGHUP reads renewed files for the
// connections to come while a run begun before goes on to its save.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/tls_files.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string PageRequest(unsigned short port) {
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nConnection: close\r\n\r\n";
}

// The first noun answered right, then F10 and the teacher's choice 1: the run saves and ends.
std::string FirstNounAndStopScript() {
  const ProgramState state = SignedInState();
  return QuestionScript(RightAtFirstTry(state.nounTable[1])) +
         "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n";
}

// `from` put in the place of `to` at once, as a certificate's renewal replaces its files.
void ReplaceFile(const fs::path& from, const fs::path& to) {
  const fs::path next = to.string() + ".new";
  fs::copy_file(from, next, fs::copy_options::overwrite_existing);
  fs::rename(next, to);
}

class ServeTls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kOpenssl)) GTEST_SKIP() << kOpenssl << " is not installed";
    files_ = FreshFolder("serve-tls-files");
    first_ = MakeTlsFiles(files_, "first");
  }
  void TearDown() override {
    if (!files_.empty()) fs::remove_all(files_);
  }

  fs::path files_;
  TlsFiles first_;
};

TEST_F(ServeTls, ARunOverWssIsPlayedToItsSaveAndEveryAddressIsHttps) {
  const fs::path log = files_ / "serve.log";
  ServeProcess server(FreshFolder("serve-tls-run"),
                      {"--tls-cert", first_.certificate.string(), "--tls-key", first_.key.string()},
                      log);
  const std::string own = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  EXPECT_TRUE(server.teacherUrl().starts_with(own + "teacher#token=")) << server.teacherUrl();
  // The log's line comes after the printed ones.
  EXPECT_TRUE(WaitFor(
      [&] {
        return ReadFile(log).find("started: the class at " + own + ", the teacher's page " + own +
                                  "teacher;") != std::string::npos;
      },
      5s))
      << ReadFile(log);

  const auto page =
      TlsExchange(server.port(), PageRequest(server.port()), ClientTrusting(first_.certificate));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(StatusOf(*page), 200) << *page;
  EXPECT_NE(page->find("<html"), std::string::npos);

  // The page's WebSocket, as a browser opens it from a page loaded over HTTPS.
  ProtocolClient client(
      server.port(), {},
      ClientWays{
          .offerDeflate = true, .answerDrawn = true, .tls = ClientTrusting(first_.certificate)});
  ASSERT_TRUE(client.runScript(SignInScript("KOLPEN.03", "OPB", 3) + FirstNounAndStopScript()));
  ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
  EXPECT_EQ(client.endStatus(), 0);
  EXPECT_NE(ReadFile(server.folder() / "BKOLPEN.VK1").find("KOLPEN.0"), std::string::npos);
}

TEST_F(ServeTls, PlainHttpToTheTlsPortGetsNoPageAndStartsNoRun) {
  const fs::path log = files_ / "serve.log";
  ServeProcess server(FreshFolder("serve-tls-plain"),
                      {"--tls-cert", first_.certificate.string(), "--tls-key", first_.key.string()},
                      log);
  const std::string port = std::to_string(server.port());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the student page", PageRequest(server.port())},
      {"a session's WebSocket",
       HandshakeRequest(server.port(), "/session", "http://127.0.0.1:" + port)},
      {"the teacher's page", "GET /teacher HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The handshake fails on the request's first bytes and the connection closes: no answer
    // in HTTP at all, not even a refusal.
    const std::string answer = RawExchange(server.port(), c.bytes);
    EXPECT_EQ(answer.find("HTTP/"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("<html"), std::string::npos) << answer;
  }
  EXPECT_TRUE(server.runProcesses().empty());
  EXPECT_EQ(ReadFile(log).find(" begun for "), std::string::npos) << ReadFile(log);
  // The port still speaks TLS to whoever speaks it.
  const auto page =
      TlsExchange(server.port(), PageRequest(server.port()), ClientTrusting(first_.certificate));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(StatusOf(*page), 200);
}

TEST_F(ServeTls, ACertificateOrKeyThatCannotServeStopsTheStartWithOneLine) {
  const TlsFiles other = MakeTlsFiles(files_, "other");
  const fs::path locked = files_ / "locked.key";
  ChildProcess encrypt(
      ChildOptions{.arguments = {kOpenssl, "pkey", "-in", first_.key.string(), "-aes256",
                                 "-passout", "pass:secret", "-out", locked.string()},
                   .input = ChildStream::kNull,
                   .output = ChildStream::kNull,
                   .error = ChildStream::kNull});
  ASSERT_EQ(encrypt.wait(), 0);
  const std::string certificate = first_.certificate.string();
  const struct {
    const char* what;
    std::vector<std::string> options;
    int status;
    std::string says;
  } cases[] = {
      {"the key of another certificate",
       {"--tls-cert", certificate, "--tls-key", other.key.string()},
       1,
       "is not the key of the certificate"},
      {"a key file that is not there",
       {"--tls-cert", certificate, "--tls-key", (files_ / "none.key").string()},
       1,
       "none.key: cannot be read"},
      {"a certificate file that is not there",
       {"--tls-cert", (files_ / "none.crt").string(), "--tls-key", first_.key.string()},
       1,
       "none.crt: cannot be read"},
      {"a certificate file holding a key",
       {"--tls-cert", first_.key.string(), "--tls-key", first_.key.string()},
       1,
       "is no certificate chain in PEM"},
      {"a key file holding a certificate",
       {"--tls-cert", certificate, "--tls-key", certificate},
       1,
       "is no private key in PEM without a passphrase"},
      // Refused at once, never a prompt for its passphrase.
      {"a key with a passphrase",
       {"--tls-cert", certificate, "--tls-key", locked.string()},
       1,
       "is no private key in PEM without a passphrase"},
      {"a certificate without its key", {"--tls-cert", certificate}, 2, "go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path errors = files_ / "errors.txt";
    fs::remove(errors);
    std::vector<std::string> words{LEXOMAR_BINARY, "serve",    "--listen",
                                   "127.0.0.1:0",  "--folder", files_.string()};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ChildProcess server(ChildOptions{.arguments = words,
                                     .input = ChildStream::kNull,
                                     .output = ChildStream::kNull,
                                     .errorFile = errors});
    const auto status = server.waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "the server started";
    EXPECT_EQ(*status, c.status);
    const std::string said = ReadFile(errors);
    EXPECT_TRUE(said.starts_with("lexomar serve: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

TEST_F(ServeTls, SighupReadsTheRenewedCertificateForNewConnectionsWhileARunGoesOnToItsSave) {
  const TlsFiles second = MakeTlsFiles(files_, "second");
  const fs::path certificate = files_ / "server.crt";
  const fs::path key = files_ / "server.key";
  ReplaceFile(first_.certificate, certificate);
  ReplaceFile(first_.key, key);
  const fs::path log = files_ / "serve.log";
  ServeProcess server(FreshFolder("serve-tls-renewal"),
                      {"--tls-cert", certificate.string(), "--tls-key", key.string()}, log);
  const auto shows = [&](const fs::path& expected) {
    const auto page =
        TlsExchange(server.port(), PageRequest(server.port()), ClientTrusting(expected));
    return page.has_value() && StatusOf(*page) == 200;
  };
  ASSERT_TRUE(shows(first_.certificate));
  ASSERT_FALSE(shows(second.certificate));  // each client trusts its own certificate alone

  ProtocolClient client(server.port(), {}, ClientWays{.tls = ClientTrusting(first_.certificate)});
  ASSERT_TRUE(client.runScript(SignInScript("KOLPEN.03", "OPB", 3)));

  ReplaceFile(second.certificate, certificate);
  ReplaceFile(second.key, key);
  ASSERT_EQ(::kill(server.pid(), SIGHUP), 0);
  ASSERT_TRUE(WaitFor(
      [&] { return ReadFile(log).find("SIGHUP: read the TLS certificate") != std::string::npos; },
      5s))
      << ReadFile(log);
  EXPECT_TRUE(shows(second.certificate));
  EXPECT_FALSE(shows(first_.certificate));

  // A renewal that went wrong half way: the key is no key. The certificate read before stays.
  std::ofstream(key) << "not a key\n";
  ASSERT_EQ(::kill(server.pid(), SIGHUP), 0);
  ASSERT_TRUE(WaitFor(
      [&] {
        return ReadFile(log).find("; the certificate read before stays") != std::string::npos;
      },
      5s))
      << ReadFile(log);
  EXPECT_TRUE(shows(second.certificate));

  // The run begun before both signals goes on over its first connection, and is saved.
  ASSERT_TRUE(client.runScript(FirstNounAndStopScript()));
  ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
  EXPECT_EQ(client.endStatus(), 0);
  EXPECT_NE(ReadFile(server.folder() / "BKOLPEN.VK1").find("KOLPEN.0"), std::string::npos);
  EXPECT_EQ(server.runProcesses().size(), 0u);
}

TEST(ServeSighup, WithoutTlsSighupStopsNothingAndSaysSo) {
  const fs::path logFolder = FreshFolder("serve-sighup");
  const fs::path log = logFolder / "serve.log";
  ServeProcess server(FreshFolder("serve-sighup-class"), {}, log);
  ProtocolClient client(server.port());
  ASSERT_TRUE(client.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n"));
  ASSERT_EQ(::kill(server.pid(), SIGHUP), 0);
  ASSERT_TRUE(WaitFor(
      [&] {
        return ReadFile(log).find("SIGHUP: no TLS certificate to read again; nothing changes") !=
               std::string::npos;
      },
      5s))
      << ReadFile(log);
  // The run and the server go on.
  ASSERT_TRUE(client.runScript("key S\nawait WRITE YOUR LOGIN NAME\n"));
  EXPECT_EQ(server.runProcesses().size(), 1u);
  EXPECT_EQ(ReadFile(log).find("stopping"), std::string::npos) << ReadFile(log);
  fs::remove_all(logFolder);
}

}  // namespace
}  // namespace lexomar::test
