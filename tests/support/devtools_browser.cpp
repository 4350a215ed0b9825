// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/devtools_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "console/cp437.h"
#include "support/script_run.h"

namespace lexomar::test {

namespace beast = boost::beast;
namespace json = boost::json;
using namespace std::chrono_literals;

namespace {
// Starts a headless Chromium as a child process, learns its DevTools address from its standard
// error, and drives one page over a WebSocket with JSON commands. The public methods build their
// commands and hand them to callIn, which runs the io_context itself until the answer comes, so
// commands go strictly one after another. The constructor must attach to the page before a page
// command can be sent, because sessionId_ is what directs a command there. At the end the browser
// is asked to close, its process group is ended and waited for, and only then does the profile
// folder go.
constexpr auto kStartLimit = 30s;
// Covers one command from its sending to its answer, so a promise that evaluate awaits has to
// settle within it too.
constexpr auto kCallLimit = 30s;

// How Chromium's DevTools names a key: its DOM key value, its code and its Windows key code.
struct DomKey {
  std::string key;
  // Empty for a key that types nothing; press then sends "rawKeyDown" instead of "keyDown".
  std::string text;
  // Stays 0 for a character without a code in DomKeyOf, such as punctuation or a letter outside A
  // to Z.
  int keyCode = 0;
};

DomKey DomKeyOf(Key key) {
  if (key.isSpecial()) {
    if (key == keys::Left) return {"ArrowLeft", "", 37};
    // Any special key but Left is taken for a function key: the scan code kScanF1 gives "F1" and
    // 112, the next one "F2" and 113.
    const int number = key.scan - keys::kScanF1 + 1;
    return {"F" + std::to_string(number), "", 111 + number};
  }
  switch (key.code) {
    case keys::kEnter:
      return {"Enter", "\r", 13};
    case keys::kEsc:
      return {"Escape", "", 27};
    case keys::kBackspace:
      return {"Backspace", "", 8};
    case keys::kTab:
      return {"Tab", "", 9};
    default:
      break;
  }
  const std::string character = Cp437ToUtf8(key.code);
  int code = 0;
  // Both cases of a letter share the capital's key code: 'a' (97) gives 65, as 'A' does. The case
  // itself is kept in `character`.
  if (key.code >= 'a' && key.code <= 'z') code = key.code - 'a' + 'A';
  if ((key.code >= 'A' && key.code <= 'Z') || (key.code >= '0' && key.code <= '9') ||
      key.code == ' ') {
    code = key.code;
  }
  return {character, character, code};
}
}  // namespace

DevtoolsBrowser::DevtoolsBrowser(const std::string& url, std::vector<std::string> moreArguments)
    : socket_(io_) {
  profile_ = FreshFolder("chromium-profile");
  // Chromium's helpers outlive its main process for a moment when it ends: as the subreaper of
  // what it starts, this process gets them back and can wait for every one before the profile
  // folder goes.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Carries Chromium's standard error, where it prints the address of its DevTools socket.
  int errors[2];
  if (::pipe(errors) != 0) throw std::runtime_error("pipe failed");
  // The command line is made before the fork: the child only calls what is safe there.
  std::vector<std::string> arguments = {kChromium,
                                        "--headless",
                                        "--no-sandbox",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--no-default-browser-check",
                                        "--no-proxy-server",
                                        "--disable-extensions",
                                        "--mute-audio",
                                        "--remote-debugging-address=127.0.0.1",
                                        "--remote-debugging-port=0",
                                        "--window-size=1024,768",
                                        "--user-data-dir=" + profile_.string()};
  arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
  // Chromium's first page stays blank; `url` is opened in a page created over the socket further
  // down.
  arguments.push_back("about:blank");
  // These pointers lead into the strings of `arguments`, which must not be changed from here on;
  // execv needs the null pointer as the end mark.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A process group of its own, so that all of Chromium's processes can be ended together.
    ::setpgid(0, 0);
    ::dup2(errors[1], 2);
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 0);
    ::dup2(nothing, 1);
    ::close(errors[0]);
    ::close(errors[1]);
    // The sound library's runtime folder goes into the profile folder, which is removed;
    // without one it makes a "pulse-..." folder in the temporary folder and leaves it there.
    // (The temporary folder itself stays: Chromium's own sockets there must have short paths.)
    const std::string runtime = (profile_ / "run").string();
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::execv(kChromium, argv.data());
    // Reached only when execv fails. _exit leaves without running the exit handlers or flushing
    // the stream buffers that the child has copied from its parent.
    _exit(127);
  }
  ::setpgid(pid_, pid_);
  ::close(errors[1]);
  // "DevTools listening on ws://127.0.0.1:PORT/devtools/browser/ID" names the browser's socket.
  constexpr std::string_view kListening = "DevTools listening on ws://127.0.0.1:";
  std::string output;
  std::size_t at = std::string::npos;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  // The line may arrive in pieces, so each round searches the whole output again and waits for the
  // line's end as well; without that, the port or the path could be cut short.
  for (;;) {
    at = output.find(kListening);
    if (at != std::string::npos && output.find('\n', at) != std::string::npos) break;
    if (std::chrono::steady_clock::now() >= until) break;
    pollfd ready{errors[0], POLLIN, 0};
    // Waiting 100 ms at most keeps the time limit in force while Chromium prints nothing.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t size = ::read(errors[0], buffer, sizeof buffer);
    // A size of 0 means that no process holds the writing end any more, which can only show
    // because the parent has closed its own copy above.
    if (size <= 0) break;
    output.append(buffer, static_cast<std::size_t>(size));
  }
  ::close(errors[0]);
  if (at == std::string::npos || output.find('\n', at) == std::string::npos) {
    // The destructor does not run when the constructor throws, so the clearing up is done here,
    // the processes first because they write in the profile folder.
    stopProcesses();
    std::filesystem::remove_all(profile_);
    throw std::runtime_error("Chromium did not open its DevTools socket:\n" + output);
  }
  const std::string address =
      output.substr(at + kListening.size(), output.find('\n', at) - at - kListening.size());
  const auto slash = address.find('/');
  const auto port = static_cast<unsigned short>(std::stoi(address.substr(0, slash)));
  const std::string browserPath = slash == std::string::npos ? "/" : address.substr(slash);
  beast::get_lowest_layer(socket_).connect(
      boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  // A screenshot comes as one message in base64; a message above this limit of 64 MiB would make
  // the read fail.
  socket_.read_message_max(64 * 1024 * 1024);
  socket_.handshake("127.0.0.1:" + std::to_string(port), browserPath);
  // There is no page session yet, so this command and the next go to the browser. With "flatten",
  // the page's messages share this socket and are told apart by their session id.
  const json::value target = call("Target.createTarget", {{"url", url}}, false);
  const json::value attached = call(
      "Target.attachToTarget", {{"targetId", target.at("targetId")}, {"flatten", true}}, false);
  sessionId_ = std::string(attached.at("sessionId").as_string());
  call("Page.enable", {});
  call("Runtime.enable", {});
  // The new page is opened before it has loaded: wait for it.
  try {
    // A new page can still hold about:blank, which counts as complete too, hence the second
    // condition. For the same reason `url` cannot be about:blank itself: the wait would run out.
    waitUntil("document.readyState === 'complete' && location.href !== 'about:blank'",
              "the page did not load: " + url);
  } catch (...) {
    stopProcesses();
    std::filesystem::remove_all(profile_);
    throw;
  }
}

// Asks every 50 ms until the expression gives the boolean true; a number or a string does not
// count. An expression that always throws shows only as the time limit passing, with `what` as the
// message. The limit is checked between two questions, so a slow call can carry the wait beyond
// it.
void DevtoolsBrowser::waitUntil(const std::string& expression, const std::string& what) {
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  for (;;) {
    try {
      const json::value answer = evaluate(expression);
      if (answer.is_bool() && answer.as_bool()) return;
    } catch (const std::runtime_error&) {
      // Between two documents the page has no context to evaluate in: ask again.
    }
    if (std::chrono::steady_clock::now() >= until) throw std::runtime_error(what);
    std::this_thread::sleep_for(50ms);
  }
}

void DevtoolsBrowser::reload() {
  // The old page's document stays "complete" until the new one replaces it: a mark set on the
  // old page tells the two apart.
  evaluate("window.lexomarOldPage = true");
  call("Page.reload", {});
  // A new document has no such mark, so the comparison with true holds there as soon as the old
  // page is gone.
  waitUntil("window.lexomarOldPage !== true && document.readyState === 'complete'",
            "the page did not load again");
}

DevtoolsBrowser::~DevtoolsBrowser() {
  if (socket_.is_open()) {
    try {
      // Lets Chromium end by itself in the time that stopProcesses allows, before anything is
      // killed.
      call("Browser.close", {}, false);
    } catch (const std::exception&) {
      // It is ended below in any case.
    }
  }
  stopProcesses();
  // A destructor must not let an exception out, so a failure to remove the folder is only put in
  // here.
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

// Allows the main process five seconds to end by itself, then kills what is left. The child leads
// a process group of its own, so pid_ is also the group's number, and a negative number given to
// kill or waitpid means the whole group.
void DevtoolsBrowser::stopProcesses() {
  if (pid_ <= 0) return;
  const auto until = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  // With WNOHANG, 0 means that the process still runs; its number (now reaped) or an error ends
  // the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  // The helpers of the group that may outlive the main process: ended, and each one waited for
  // (they come back to this process, the subreaper), so that none still writes in the profile.
  ::kill(-pid_, SIGKILL);
  // Goes on until no child of the group is left, when waitpid fails with ECHILD; a wait broken off
  // by a signal is taken up again.
  while (::waitpid(-pid_, &status, 0) > 0 || errno == EINTR) {
  }
  // Makes a second call return at once, so that it cannot signal a group that has since been given
  // the same number.
  pid_ = -1;
}

// An empty session makes callIn leave out "sessionId", which addresses the browser instead of the
// page.
json::value DevtoolsBrowser::call(const std::string& method, json::object params, bool toPage) {
  return callIn(toPage ? sessionId_ : std::string(), method, std::move(params));
}

// Writes the command, then reads messages until one bears its id; events and other messages on the
// way are dropped. Throws when the writing or reading fails, when DevTools answers with an error,
// and when kCallLimit has passed.
json::value DevtoolsBrowser::callIn(const std::string& session, const std::string& method,
                                    json::object params) {
  // One counter serves all sessions, so an id stands for a single command on the whole socket.
  const std::int64_t id = nextId_++;
  json::object command{{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!session.empty()) command["sessionId"] = session;
  const std::string text = json::serialize(command);
  bool written = false;
  beast::error_code failure;
  socket_.text(true);
  socket_.async_write(boost::asio::buffer(text), [&](const beast::error_code& error, std::size_t) {
    failure = error;
    written = true;
  });
  std::optional<json::value> answer;
  bool reading = false;
  const auto until = std::chrono::steady_clock::now() + kCallLimit;
  while (!answer && !failure) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) throw std::runtime_error("no answer to " + method);
    // A Beast stream allows one pending read at a time. The handler clears `reading`, and the next
    // round reads again if that message was not the answer.
    if (written && !reading) {
      reading = true;
      socket_.async_read(buffer_, [&](const beast::error_code& error, std::size_t) {
        reading = false;
        if (error) {
          failure = error;
          return;
        }
        json::value message = json::parse(beast::buffers_to_string(buffer_.data()));
        // async_read appends to what the buffer holds, so the message is taken out; otherwise the
        // next parse would meet two messages in a row.
        buffer_.consume(buffer_.size());
        const json::object& object = message.as_object();
        if (const auto* seen = object.if_contains("id");
            seen && seen->to_number<std::int64_t>() == id) {
          if (const auto* refusal = object.if_contains("error")) {
            // Thrown inside a handler, this passes through run_one_for to the caller of callIn.
            throw std::runtime_error(method + " failed: " + json::serialize(*refusal));
          }
          answer = object.at("result");
        }
      });
    }
    // An io_context that has run out of work counts as stopped, and run_one_for would then return
    // at once without running the read just started.
    io_.restart();
    io_.run_one_for(until - now);
  }
  if (failure) throw std::runtime_error(method + ": " + failure.message());
  return *answer;
}

// The result comes back as JSON. One without a "value", such as undefined, gives a JSON null and
// cannot be told from a real null.
json::value DevtoolsBrowser::evaluate(const std::string& expression) {
  const json::value result =
      call("Runtime.evaluate",
           {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  // Present when the expression throws or its promise is rejected. The command itself has
  // succeeded then, so callIn does not throw for it.
  if (const auto* thrown = result.as_object().if_contains("exceptionDetails")) {
    throw std::runtime_error("the page threw: " + json::serialize(*thrown));
  }
  const auto& value = result.at("result").as_object();
  const auto* held = value.if_contains("value");
  return held ? *held : json::value();
}

// The letter a goes as "keyDown" with the text "a" and the code 65, then "keyUp"; Left goes as
// "rawKeyDown" with 37 and no text.
void DevtoolsBrowser::press(Key key) {
  const DomKey dom = DomKeyOf(key);
  json::object down{{"type", dom.text.empty() ? "rawKeyDown" : "keyDown"},
                    {"key", dom.key},
                    {"windowsVirtualKeyCode", dom.keyCode}};
  if (!dom.text.empty()) down["text"] = dom.text;
  call("Input.dispatchKeyEvent", down);
  call("Input.dispatchKeyEvent",
       {{"type", "keyUp"}, {"key", dom.key}, {"windowsVirtualKeyCode", dom.keyCode}});
}

// The id is put into the JavaScript as it stands, so it must not hold a single quote. An unknown
// id makes the script fail on null, and evaluate throws. The place is relative to the viewport, as
// mouse events need it, and nothing is scrolled into view first.
std::pair<double, double> DevtoolsBrowser::middleOf(const std::string& elementId) {
  const json::value box = evaluate("(() => { const r = document.getElementById('" + elementId +
                                   "').getBoundingClientRect(); return [r.x + r.width / 2, "
                                   "r.y + r.height / 2]; })()");
  return {box.as_array().at(0).to_number<double>(), box.as_array().at(1).to_number<double>()};
}

void DevtoolsBrowser::click(const std::string& elementId) {
  const auto [x, y] = middleOf(elementId);
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    call("Input.dispatchMouseEvent",
         {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
  }
}

void DevtoolsBrowser::emulateTouchScreen(int width, int height) {
  call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 2}, {"mobile", true}});
  // The size alone does not give the page touch input; this turns it on, with up to five fingers.
  call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
}

void DevtoolsBrowser::tap(const std::string& elementId) {
  const auto [x, y] = middleOf(elementId);
  call("Input.synthesizeTapGesture",
       {{"x", x}, {"y", y}, {"duration", 50}, {"tapCount", 1}, {"gestureSourceType", "touch"}});
}

// No key events come with the text, so a page that listens only for keys does not notice it.
void DevtoolsBrowser::insertText(const std::string& text) {
  call("Input.insertText", {{"text", text}});
}

std::string DevtoolsBrowser::screenshotPng() {
  const json::value shot = call("Page.captureScreenshot", {{"format", "png"}});
  const std::string encoded = std::string(shot.at("data").as_string());
  // The picture comes as base64, which Beast decodes (it needs it for the WebSocket handshake).
  std::string bytes(beast::detail::base64::decoded_size(encoded.size()), '\0');
  // The size reserved is an upper bound, and padding makes the result shorter: "QQ==" reserves 3
  // bytes and decodes to 1. The first number returned is what was really written.
  bytes.resize(beast::detail::base64::decode(bytes.data(), encoded.data(), encoded.size()).first);
  return bytes;
}

// A frame in a process of its own is a DevTools target of the type "iframe". Each one is attached
// to just long enough to ask for its address, and sessionId_ stays the page's throughout.
std::vector<DevtoolsBrowser::Frame> DevtoolsBrowser::framesOfOtherSites() {
  std::vector<Frame> frames;
  const json::value targets = call("Target.getTargets", {}, false);
  for (const json::value& target : targets.at("targetInfos").as_array()) {
    if (target.at("type").as_string() != "iframe") continue;
    Frame frame{std::string(target.at("url").as_string()), {}};
    const json::value attached = call(
        "Target.attachToTarget", {{"targetId", target.at("targetId")}, {"flatten", true}}, false);
    const std::string session(attached.at("sessionId").as_string());
    // Asked in the frame's session; evaluate would give the address of the page instead.
    const json::value result = callIn(session, "Runtime.evaluate",
                                      {{"expression", "location.href"}, {"returnByValue", true}});
    if (const auto* value = result.at("result").as_object().if_contains("value")) {
      if (value->is_string()) frame.documentUrl = std::string(value->as_string());
    }
    call("Target.detachFromTarget", {{"sessionId", session}}, false);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// DevTools also tells of httpOnly cookies, which document.cookie in the page leaves out.
json::array DevtoolsBrowser::cookies() {
  return call("Network.getCookies", {}).at("cookies").as_array();
}

}  // namespace lexomar::test
