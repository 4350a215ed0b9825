// SPDX-License-Identifier: GPL-3.0-or-later
// One student's run: the drill in a child process of its own, on the browser front-end, and the
// server's end of the socket pair to it. A run that ends, fails or is killed touches nothing
// but itself; the page that shows it may come and go (a reload, a lost connection) while the
// run goes on.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/browser_channel.h"
#include "console/key.h"
#include "console/run_progress.h"

namespace lexomar {

// What shows a run: the connection of a student's page.
class RunViewer {
 public:
  virtual ~RunViewer() = default;
  // The whole screen in the channel's frame format, and its number among the run's frames.
  virtual void showFrame(std::shared_ptr<const std::string> frame, std::uint64_t runFrame) = 0;
  // "bell", "cursor ROW COLUMN" or "cursor off".
  virtual void showText(std::string text) = 0;
  virtual void runEnded(int status) = 0;
  // Another connection has taken the run over.
  virtual void replaced() = 0;
};

// How a run's process is started.
struct RunCommand {
  std::filesystem::path executable;    // this program
  std::filesystem::path folder;        // the run's current folder: the scores files go there
  std::vector<std::string> arguments;  // more arguments for every run
  // Where a run keeps its scores file when the save into `folder` fails at its end; empty: none.
  std::filesystem::path fallbackFolder;
};

class DrillRun : public std::enable_shared_from_this<DrillRun> {
 public:
  // Starts the process; nothing and `error` set if it cannot be started.
  static std::shared_ptr<DrillRun> Start(boost::asio::io_context& io, const RunCommand& command,
                                         std::string id, std::chrono::seconds keep,
                                         std::string& error);
  DrillRun(boost::asio::io_context& io, std::string id, pid_t pid, int channel,
           std::chrono::seconds keep);
  ~DrillRun();
  DrillRun(const DrillRun&) = delete;
  DrillRun& operator=(const DrillRun&) = delete;

  const std::string& id() const { return id_; }
  pid_t pid() const { return pid_; }
  bool ended() const { return ended_; }
  // What the run last said of itself, whether a page shows it, and its exit status once ended.
  const RunProgress& progress() const { return progress_; }
  bool shown() const { return !viewer_.expired(); }
  const std::optional<int>& status() const { return status_; }

  // The viewer gets the present screen and cursor at once; a viewer shown before is replaced.
  void attach(const std::shared_ptr<RunViewer>& viewer);
  // Once nothing shows the run, it is kept for the keep time, then stopped.
  void detach(const RunViewer* viewer);

  // A key as typed at the page, pressed while the page showed the run's frame `runFrame` (0:
  // none named). Keys the run has no room for are lost, as a full keyboard buffer loses them.
  void sendKey(Key key, std::uint64_t runFrame = 0);
  // The run stops as a closed window stops it, wherever it is (also half way through a typed
  // line): a begun lesson is saved first. The request is never lost: while the run has no room
  // for it, it is sent again until it goes. `cause` says why, for the log ("the server stops");
  // the first cause given is the one kept.
  void stop(std::string_view cause = {});
  // The same, asked by the teacher: the page is told so when the run has ended.
  void stopByTeacher();
  // Why the server asked the run to stop; empty if it never did.
  const std::string& stopCause() const { return stopCause_; }
  // Whether the run has been asked to stop and has not ended yet.
  bool stopping() const { return stopAsked_ && !ended_; }
  // The process has ended with this status (as a shell reports it: 128 + signal when killed).
  void processEnded(int status);

  // Called once, when the run is over: its process has ended and its channel is closed.
  std::function<void(DrillRun&)> onEnded;
  // Called when the progress changes or a page comes or goes.
  std::function<void()> onChanged;
  // Called when the run tells new progress, with what it told before.
  std::function<void(const DrillRun&, const RunProgress& before)> onProgress;

 private:
  void readNext();
  void take(std::size_t size);
  void finishIfOver();
  void keepWithoutViewer();
  void changed() const {
    if (onChanged) onChanged();
  }

  std::string id_;
  pid_t pid_ = -1;
  boost::asio::posix::stream_descriptor channel_;
  boost::asio::steady_timer keepTimer_;
  boost::asio::steady_timer stopRetry_;
  std::chrono::seconds keep_;
  std::vector<char> inbox_ = std::vector<char>(channel::kLargestMessageBytes + 1);
  std::weak_ptr<RunViewer> viewer_;
  std::shared_ptr<const std::string> frame_;
  std::uint64_t frames_ = 0;           // the run's frames so far: the last one's number
  std::optional<std::string> cursor_;  // the last cursor message, if the cursor shows
  std::optional<int> status_;
  RunProgress progress_;
  std::string stopCause_;
  bool channelOpen_ = true;
  bool ended_ = false;
  bool keyed_ = false;  // a key has come from a page: the run may hold a student's work
  bool stopAsked_ = false;
  bool stoppedByTeacher_ = false;
};

}  // namespace lexomar
