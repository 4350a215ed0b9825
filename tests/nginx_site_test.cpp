// SPDX-License-Identifier: GPL-3.0-or-later
// The nginx site of docs/nginx-lexomar.conf, exactly as it stands there, in front of the real
// `lexomar serve`: Debian's nginx with a prefix of its own and a certificate made by openssl
// here, and headless Chromium that opens the class over HTTPS, is shown the caps-lock notice and
// signs in. The site listens on the ports a school's machine uses (80, 443) and proxies to the
// server's default port 8080, so the test takes a network namespace of its own: a loopback that
// nothing else on the machine shares, and nothing outside it can reach.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/browser_script.h"
#include "support/child_process.h"
#include "support/devtools_browser.h"
#include "support/file_bytes.h"
#include "support/own_loopback.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kOpenssl = "/usr/bin/openssl";

TEST(NginxSite, TheDocumentedSiteServesTheCapsLockNoticeAndASignInOverHttps) {
  for (const char* program : {kNginx, kOpenssl, kChromium}) {
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not installed";
  }
  if (const auto why = OwnLoopback()) {
    GTEST_SKIP() << "no network namespace of its own (" << *why << "): run the tests as root";
  }
  const fs::path prefix = FreshFolder("nginx-site");
  const fs::path log = prefix / "serve.log";
  fs::create_directories(prefix / "lexomar");
  fs::create_directories(prefix / "temp");
  // A certificate for the loopback address, valid for a day.
  ChildProcess certificate(
      ChildOptions{.arguments = {kOpenssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                 "ec_paramgen_curve:P-256", "-nodes", "-days", "1", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                 "-keyout", (prefix / "lexomar/privkey.pem").string(), "-out",
                                 (prefix / "lexomar/fullchain.pem").string()},
                   .input = ChildStream::kNull,
                   .output = ChildStream::kNull,
                   .error = ChildStream::kNull});
  ASSERT_EQ(certificate.wait(), 0);
  // The test's own main configuration around the site, as Debian's nginx.conf includes the
  // sites; relative paths in the site are under the folder of this file.
  const std::string p = prefix.string();
  std::ofstream(prefix / "nginx.conf")
      << "worker_processes 1;\npid " << p << "/nginx.pid;\nerror_log " << p
      << "/error.log;\ndaemon off;\nevents { worker_connections 64; }\nhttp {\n"
      << "  access_log off;\n"
      << "  client_body_temp_path " << p << "/temp/body;\n"
      << "  proxy_temp_path " << p << "/temp/proxy;\n"
      << "  fastcgi_temp_path " << p << "/temp/fastcgi;\n"
      << "  uwsgi_temp_path " << p << "/temp/uwsgi;\n"
      << "  scgi_temp_path " << p << "/temp/scgi;\n"
      << "  include " << LEXOMAR_TEST_DIR << "/../docs/nginx-lexomar.conf;\n}\n";
  {
    ServeProcess server(FreshFolder("nginx-site-class"),
                        {"--listen", "127.0.0.1:8080", "--trusted-proxy", "127.0.0.1"}, log);
    ASSERT_EQ(server.port(), 8080);
    std::optional<ChildProcess> nginx;
    nginx.emplace(ChildOptions{
        .arguments = {kNginx, "-p", p, "-c", p + "/nginx.conf", "-e", p + "/error.log"},
        .input = ChildStream::kNull,
        .output = ChildStream::kNull,
        .error = ChildStream::kNull});
    ASSERT_TRUE(WaitFor([] { return LoopbackAccepts(443) && LoopbackAccepts(80); }, 10s))
        << FileBytes(prefix / "error.log");

    // Plain HTTP only leads to HTTPS.
    const std::string plain =
        RawExchange(80, "GET /teacher HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(plain), 301);
    EXPECT_NE(plain.find("Location: https://127.0.0.1/teacher\r\n"), std::string::npos) << plain;

    {
      DevtoolsBrowser browser("https://127.0.0.1/", {"--ignore-certificate-errors"});
      EXPECT_TRUE(RunInBrowser(browser,
                               "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
                               "await WRITE YOUR LOGIN NAME\ntype KOLPEN.03\nkey Enter\n"
                               "await WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
                               "await PRESS C TO CONTINUE\nkey C\n"
                               "await PLEASE CHOOSE YOUR SPEED\ntype 3\nkey Enter\n",
                               prefix));
      EXPECT_EQ(browser.evaluate("location.protocol").as_string(), "https:");
    }
    // The teacher's page through the proxy: the sign-in trades the token for the cookie, and the
    // live class comes over a secure WebSocket.
    {
      const std::string url = server.teacherUrl();
      const std::string token = url.substr(url.find("#token="));
      DevtoolsBrowser browser("https://127.0.0.1/teacher" + token, {"--ignore-certificate-errors"});
      std::string row;
      EXPECT_TRUE(WaitFor(
          [&] {
            const auto text = browser.evaluate(
                "(() => { const row = document.querySelector('#runs tbody tr'); return row ? "
                "[...row.cells].map(c => c.textContent).join('|') : ''; })()");
            row = text.is_string() ? std::string(text.as_string()) : std::string();
            return row.starts_with("KOLPEN.0|OPB|1|");
          },
          10s))
          << row;
    }
    // The server saw the student through the proxy: its log names the run and, once the first
    // noun is shown, the student signed in.
    EXPECT_TRUE(WaitFor(
        [&] { return FileBytes(log).find("(KOLPEN.0 of OPB) signed in") != std::string::npos; },
        5s))
        << FileBytes(log);
    EXPECT_NE(FileBytes(log).find(" begun for 127.0.0.1\n"), std::string::npos) << FileBytes(log);
    EXPECT_NE(FileBytes(log).find("the teacher signed in from 127.0.0.1\n"), std::string::npos)
        << FileBytes(log);
    nginx->signal(SIGTERM);
    EXPECT_TRUE(nginx->waitFor(10s).has_value());
    nginx.reset();
  }
  fs::remove_all(prefix);
}

}  // namespace
}  // namespace lexomar::test
