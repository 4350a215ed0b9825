// SPDX-License-Identifier: GPL-3.0-or-later
// The student's and the teacher's pages from `lexomar serve --tls-cert --tls-key` in headless
// Chromium, which trusts the test's certificate alone (by its public key): each page opens its
// WebSocket with wss://, and the teacher's sign-in leaves a cookie marked Secure.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/browser_script.h"
#include "support/devtools_browser.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/tls_files.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The address of the page's WebSocket, "" while it has none.
std::string SocketUrl(DevtoolsBrowser& browser) {
  const auto url = browser.evaluate("socket ? socket.url : ''");
  return url.is_string() ? std::string(url.as_string()) : std::string();
}

TEST(TlsPage, BothPagesOverHttpsOpenWssAndTheTeachersCookieIsSecure) {
  for (const char* program : {kOpenssl, kChromium}) {
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not installed";
  }
  const fs::path folder = FreshFolder("tls-page");
  const TlsFiles files = MakeTlsFiles(folder, "server");
  {
    ServeProcess server(FreshFolder("tls-page-class"), {"--tls-cert", files.certificate.string(),
                                                        "--tls-key", files.key.string()});
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::string trust =
        "--ignore-certificate-errors-spki-list=" + SpkiHashOf(files.certificate);
    {
      DevtoolsBrowser browser("https://" + host + "/", {trust});
      EXPECT_TRUE(RunInBrowser(browser,
                               "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
                               "await WRITE YOUR LOGIN NAME\ntype KOLPEN.03\nkey Enter\n"
                               "await WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
                               "await PRESS C TO CONTINUE\nkey C\n"
                               "await PLEASE CHOOSE YOUR SPEED\ntype 3\nkey Enter\n",
                               folder));
      EXPECT_EQ(browser.evaluate("location.protocol").as_string(), "https:");
      EXPECT_EQ(SocketUrl(browser), "wss://" + host + "/session");
    }
    {
      const std::string url = server.teacherUrl();
      ASSERT_TRUE(url.starts_with("https://" + host + "/teacher#token=")) << url;
      DevtoolsBrowser browser(url, {trust});
      std::string row;
      EXPECT_TRUE(WaitFor(
          [&] {
            const auto text = browser.evaluate(
                "(() => { const row = document.querySelector('#runs tbody tr'); return row ? "
                "[...row.cells].map(c => c.textContent).join('|') : ''; })()");
            row = text.is_string() ? std::string(text.as_string()) : std::string();
            return row.starts_with("KOLPEN.0|OPB|");
          },
          10s))
          << row;
      // The board came over the page's live WebSocket: from a page loaded over HTTPS Chromium
      // opens none but a secure one, and this port speaks nothing but TLS.
      const auto cookies = browser.cookies();
      ASSERT_EQ(cookies.size(), 1u) << boost::json::serialize(cookies);
      const auto& cookie = cookies.at(0).as_object();
      EXPECT_EQ(cookie.at("name").as_string(), "lexomar_teacher_" + std::to_string(server.port()));
      EXPECT_TRUE(cookie.at("secure").as_bool());
      EXPECT_TRUE(cookie.at("httpOnly").as_bool());
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
