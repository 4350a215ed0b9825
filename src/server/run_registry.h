// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of the class by session id: started on a student's first connection, found again
// on a resume, taken out when their process has ended.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/class_log.h"
#include "server/drill_run.h"

namespace lexomar {

// How many ended runs the registry remembers for the teacher's page.
inline constexpr std::size_t kEndedRunsKept = 1000;

// A run whose lesson had begun and whose scores are not in the scores folder: its last save
// failed, or it ended before any.
bool NotSaved(const RunProgress& progress);

// Where the scores of a run went that is not saved, for the log: "; its scores file is in PATH",
// "; its scores file went whole to standard error", or "" where nothing says.
std::string WhereKept(const RunProgress& progress);

class RunRegistry {
 public:
  RunRegistry(boost::asio::io_context& io, RunCommand command, std::size_t maxRuns,
              std::chrono::seconds keep, ClassLog& log);

  // The class's log: the registry writes what its runs do, the connections what they refuse.
  ClassLog& log() { return log_; }
  std::size_t maxRuns() const { return maxRuns_; }

  // The run with this id; nothing if there is none, or if it is on its way out.
  std::shared_ptr<DrillRun> find(std::string_view id) const;
  // A new run under a new random id; nothing if it cannot be started (no processes or
  // descriptors left, the folder gone), which the log is told as a refusal: at most a line a
  // minute.
  std::shared_ptr<DrillRun> start();
  bool full() const { return runs_.size() >= maxRuns_; }
  std::size_t size() const { return runs_.size(); }

  // The runs there are now, by id.
  std::vector<std::shared_ptr<const DrillRun>> runs() const;
  // The runs that have ended, the latest kEndedRunsKept, oldest first.
  struct EndedRun {
    std::string id;
    RunProgress progress;
    int status = 0;
  };
  const std::deque<EndedRun>& endedRuns() const { return ended_; }
  // Called when a run begins, changes or ends.
  std::function<void()> onChanged;

  // Takes the status of every run process that has ended (after SIGCHLD).
  void reapEnded();
  // Asks every run to stop as a closed window stops; `whenEmpty` runs once none is left.
  void stopAll(std::function<void()> whenEmpty);
  // Writes a line to the log for each run since the start whose scores are not in the scores
  // folder, the runs still there included (the server's end takes them unsaved); how many.
  std::size_t logNotSaved();

 private:
  void remove(const DrillRun& run);
  // Writes what a run's new progress shows: a student signed in, a save or a failed one.
  void logProgress(const DrillRun& run, const RunProgress& before);
  void logEnded(const DrillRun& run);
  void changed() const;

  boost::asio::io_context& io_;
  RunCommand command_;
  std::size_t maxRuns_;
  std::chrono::seconds keep_;
  ClassLog& log_;
  std::map<std::string, std::shared_ptr<DrillRun>, std::less<>> runs_;
  std::map<pid_t, std::weak_ptr<DrillRun>> byProcess_;
  std::function<void()> whenEmpty_;
  std::deque<EndedRun> ended_;
  std::size_t endedNotSaved_ = 0;  // also those no longer in ended_
};

}  // namespace lexomar
