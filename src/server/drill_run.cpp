// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/drill_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/error.hpp>
#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace lexomar {

namespace {
// The descriptor number the run finds its end of the channel under.
constexpr int kRunChannel = 3;
constexpr auto kStopRetry = std::chrono::milliseconds(50);

// What became of the scores of a run that was stopped, as its last progress says: "saved",
// "none" (its lesson had not begun) or "unsaved" (the save failed).
const char* SaveOutcome(const RunProgress& progress) {
  switch (progress.state) {
    case RunState::kSaved:
      return "saved";
    case RunState::kSigningIn:
      return "none";
    case RunState::kInLesson:
    case RunState::kStopping:
      return "unsaved";
  }
  return "unsaved";
}

std::string SystemError(const char* what, int number) {
  return std::string(what) + ": " + std::strerror(number);
}

// Starts `command` with `channel` as descriptor kRunChannel, in its own process group (so that
// Ctrl+C at the teacher's terminal reaches only the server, which saves the runs in order), with
// the signals at their defaults.
pid_t Spawn(const RunCommand& command, int channel, std::string& error) {
  std::vector<std::string> arguments{"lexomar", "--browser-channel", std::to_string(kRunChannel)};
  if (!command.fallbackFolder.empty()) {
    arguments.insert(arguments.end(), {"--fallback-folder", command.fallbackFolder.string()});
  }
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, channel, kRunChannel);
  // Nothing else of the server's goes along: not the listening socket, not another student's
  // connection (which would stay open in the run after the server let it go).
  posix_spawn_file_actions_addclosefrom_np(&actions, kRunChannel + 1);
  // The teacher's terminal is the server's, not the runs': a run (and a program it hands over
  // to) reads nothing from it and writes nothing on it but its one-line error reports.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD, SIGQUIT}) {
    sigaddset(&defaults, number);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int failure =
      posix_spawn(&pid, command.executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failure != 0) {
    error = SystemError("cannot start a run", failure);
    return -1;
  }
  return pid;
}
}  // namespace

std::shared_ptr<DrillRun> DrillRun::Start(boost::asio::io_context& io, const RunCommand& command,
                                          std::string id, std::chrono::seconds keep,
                                          std::string& error) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    error = SystemError("cannot open a channel to a run", errno);
    return nullptr;
  }
  const pid_t pid = Spawn(command, ends[1], error);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return nullptr;
  }
  auto run = std::make_shared<DrillRun>(io, std::move(id), pid, ends[0], keep);
  run->readNext();
  run->keepWithoutViewer();  // until a page shows it
  return run;
}

DrillRun::DrillRun(boost::asio::io_context& io, std::string id, pid_t pid, int channel,
                   std::chrono::seconds keep)
    : id_(std::move(id)),
      pid_(pid),
      channel_(io, channel),
      keepTimer_(io),
      stopRetry_(io),
      keep_(keep) {}

DrillRun::~DrillRun() {
  // A run dropped before its process ended (the server itself going down) takes it along.
  if (!status_ && pid_ > 0) kill(pid_, SIGKILL);
}

void DrillRun::readNext() {
  channel_.async_read_some(
      boost::asio::buffer(inbox_),
      [self = shared_from_this()](const boost::system::error_code& error, std::size_t size) {
        // A run that ends with keys it never read leaves a reset on the channel, and the kernel
        // reports it ahead of what the run wrote last (its progress after the save): the reset
        // is told once, and the reading goes on to the end of what is there.
        if (error == boost::asio::error::connection_reset) {
          self->readNext();
          return;
        }
        if (error || size == 0) {
          self->channelOpen_ = false;
          self->finishIfOver();
          return;
        }
        self->take(size);
        self->readNext();
      });
}

void DrillRun::take(std::size_t size) {
  const auto viewer = viewer_.lock();
  switch (inbox_[0]) {
    case channel::kFrame:
      ++frames_;  // every frame the run sends has its number, as the run counts them
      if (size != channel::kLargestMessageBytes) return;
      frame_ = std::make_shared<const std::string>(inbox_.data() + 1, channel::kFrameBytes);
      if (viewer) viewer->showFrame(frame_, frames_);
      return;
    case channel::kBell:
      if (viewer) viewer->showText("bell");
      return;
    case channel::kCursorAt:
      if (size != 3) return;
      cursor_ = "cursor " + std::to_string(static_cast<unsigned char>(inbox_[1])) + " " +
                std::to_string(static_cast<unsigned char>(inbox_[2]));
      if (viewer) viewer->showText(*cursor_);
      return;
    case channel::kProgress:
      if (auto progress = channel::UnpackProgress(std::string_view(inbox_.data(), size))) {
        const RunProgress before = std::exchange(progress_, std::move(*progress));
        if (onProgress) onProgress(*this, before);
        changed();
      }
      return;
    case channel::kCursorOff:
      cursor_.reset();
      if (viewer) viewer->showText("cursor off");
      return;
    default:
      return;
  }
}

void DrillRun::attach(const std::shared_ptr<RunViewer>& viewer) {
  if (const auto before = viewer_.lock(); before && before != viewer) before->replaced();
  viewer_ = viewer;
  keepTimer_.cancel();
  if (frame_) viewer->showFrame(frame_, frames_);
  if (cursor_) viewer->showText(*cursor_);
  changed();
}

void DrillRun::detach(const RunViewer* viewer) {
  const auto present = viewer_.lock();
  if (present && present.get() != viewer) return;  // another one has taken over
  viewer_.reset();
  // A run that no page ever typed at holds nothing to keep: its place is freed at once.
  if (!ended_) keyed_ ? keepWithoutViewer() : stop("its page left before any key");
  changed();
}

void DrillRun::keepWithoutViewer() {
  keepTimer_.expires_after(keep_);
  keepTimer_.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
    if (error) return;
    if (const auto self = weak.lock()) {
      self->stop("its page was gone for " + std::to_string(self->keep_.count()) + " s");
    }
  });
}

void DrillRun::sendKey(Key key, std::uint64_t runFrame) {
  if (!channelOpen_) return;
  keyed_ = true;
  char message[channel::kKeyNamingFrameBytes] = {channel::kKey, static_cast<char>(key.code),
                                                 static_cast<char>(key.scan)};
  for (std::size_t byte = 0; byte < channel::kFrameNumberBytes; ++byte) {
    message[channel::kKeyBytes + byte] = static_cast<char>(runFrame >> (8 * byte) & 0xFF);
  }
  const std::size_t size = runFrame == 0 ? channel::kKeyBytes : channel::kKeyNamingFrameBytes;
  ::send(channel_.native_handle(), message, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void DrillRun::stopByTeacher() {
  stoppedByTeacher_ = true;
  stop("the teacher stopped it");
}

void DrillRun::stop(std::string_view cause) {
  if (stopCause_.empty()) stopCause_ = cause;
  if (!channelOpen_) return;
  if (!stopAsked_) {
    stopAsked_ = true;
    changed();
  }
  const char message = channel::kQuit;
  if (::send(channel_.native_handle(), &message, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1) return;
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
  // The run has not taken its keys yet: the request goes as soon as there is room.
  stopRetry_.expires_after(kStopRetry);
  stopRetry_.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
    if (error) return;
    if (const auto self = weak.lock()) self->stop();
  });
}

void DrillRun::processEnded(int status) {
  status_ = status;
  finishIfOver();
}

void DrillRun::finishIfOver() {
  if (ended_ || channelOpen_ || !status_) return;
  ended_ = true;
  keepTimer_.cancel();
  stopRetry_.cancel();
  if (const auto viewer = viewer_.lock()) {
    if (stoppedByTeacher_) viewer->showText(std::string("stopped ") + SaveOutcome(progress_));
    viewer->runEnded(*status_);
  }
  viewer_.reset();
  if (onEnded) onEnded(*this);
}

}  // namespace lexomar
