// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/run_registry.h"

#include <sys/wait.h>

#include <boost/asio/post.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <vector>

#include "console/cp437.h"
#include "scores/scores_file.h"

namespace lexomar {

namespace {
// The status as a shell reports it.
int StatusOf(int waitStatus) {
  // Each value macro holds only after its own test. Signal 9 gives 128 + 9 = 137, which HowEnded
  // turns back into "killed by signal 9".
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 1;
}

std::string RunName(const DrillRun& run, const RunProgress& progress) {
  return RunLogName(run.id(), progress);
}

// The file's name is worked out from a roster, so one is made up with this student alone, in place
// 1 and current.
std::string ScoresFileOf(const RunProgress& progress) {
  StudentRoster roster;
  roster.studentCount = 1;
  roster.currentStudent = 1;
  roster.students[1].loginName = progress.loginName;
  roster.students[1].classSection = progress.classSection;
  return ScoresFileNameOnDisk(roster);
}

// How a run's process ended, as the log tells it.
std::string HowEnded(int status) {
  if (status >= 128) return "killed by signal " + std::to_string(status - 128);
  return "status " + std::to_string(status);
}

// A session id nobody can guess: a random UUID from the system's random source.
std::string NewSessionId() {
  return boost::uuids::to_string(boost::uuids::random_generator()());
}
}  // namespace

// Question 0 means no lesson was begun, so a run that ended while signing in has nothing to lose
// and does not count.
bool NotSaved(const RunProgress& progress) {
  return progress.question > 0 && progress.state != RunState::kSaved;
}

// The text starts with its own "; " so that callers can append it as it is; it is empty when no
// place is known. The standard error marker must be tested before the rest is taken for a path.
std::string WhereKept(const RunProgress& progress) {
  if (progress.scoresKeptAt.empty()) return {};
  if (progress.scoresKeptAt == kScoresOnStandardError) {
    return "; its scores file went whole to standard error";
  }
  return "; its scores file is in " + LogPath(progress.scoresKeptAt);
}

RunRegistry::RunRegistry(boost::asio::io_context& io, RunCommand command, std::size_t maxRuns,
                         std::chrono::seconds keep, ClassLog& log)
    : io_(io), command_(std::move(command)), maxRuns_(maxRuns), keep_(keep), log_(log) {}

// A run that is stopping is still in runs_ but counts as absent, so no page takes up a run about
// to end.
std::shared_ptr<DrillRun> RunRegistry::find(std::string_view id) const {
  const auto found = runs_.find(id);
  return found == runs_.end() || found->second->stopping() ? nullptr : found->second;
}

std::shared_ptr<DrillRun> RunRegistry::start() {
  std::string error;
  auto run = DrillRun::Start(io_, command_, NewSessionId(), keep_, error);
  if (!run) {
    // A class reloading its pages against a full process table must not flood the log.
    log_.refusal(Refusal::kCannotStart, error);
    return nullptr;
  }
  // The callbacks hold a bare pointer to the registry, which must therefore outlive every call a
  // run makes to them. They are set before reapEnded below, which may already report this run's
  // end.
  run->onEnded = [this](DrillRun& ended) { remove(ended); };
  run->onChanged = [this] { changed(); };
  run->onProgress = [this](const DrillRun& told, const RunProgress& before) {
    logProgress(told, before);
  };
  byProcess_[run->pid()] = run;
  runs_[run->id()] = run;
  // A process that ended before its run was noted here is taken now.
  reapEnded();
  changed();
  return run;
}

std::vector<std::shared_ptr<const DrillRun>> RunRegistry::runs() const {
  std::vector<std::shared_ptr<const DrillRun>> all;
  for (const auto& [id, run] : runs_) all.push_back(run);
  return all;
}

void RunRegistry::changed() const {
  if (onChanged) onChanged();
}

void RunRegistry::reapEnded() {
  // Several children may have ended by the time of one call, so it goes on until waitpid has no
  // more: 0 when the rest still run, -1 when there are none.
  for (;;) {
    int waitStatus = 0;
    // The -1 takes any child of this process, so code elsewhere that waits for a child of its own
    // could find it already taken.
    const pid_t pid = waitpid(-1, &waitStatus, WNOHANG);
    if (pid <= 0) return;
    const auto found = byProcess_.find(pid);
    if (found == byProcess_.end()) continue;
    const auto run = found->second.lock();
    // Once waitpid has returned a pid the system may give it to a new process, so the entry goes
    // before the run is told.
    byProcess_.erase(found);
    if (run) run->processEnded(StatusOf(waitStatus));
  }
}

void RunRegistry::remove(const DrillRun& run) {
  // The run may be in the middle of its own call: it is let go once that returns.
  const auto found = runs_.find(run.id());
  // A second call for the same run stops here, so its end is logged and counted once.
  if (found == runs_.end()) return;
  boost::asio::post(io_, [keep = found->second] {});
  logEnded(run);
  if (NotSaved(run.progress())) ++endedNotSaved_;
  ended_.push_back({run.id(), run.progress(), run.status().value_or(1)});
  // Only the latest ended runs are kept by name; endedNotSaved_ still counts those dropped, and
  // logNotSaved reports the difference.
  if (ended_.size() > kEndedRunsKept) ended_.pop_front();
  runs_.erase(found);
  changed();
  if (runs_.empty() && whenEmpty_) {
    // The callback is taken out of the member before it is called, so it runs once and may itself
    // set a new one through stopAll.
    auto whenEmpty = std::move(whenEmpty_);
    whenEmpty_ = nullptr;
    whenEmpty();
  }
}

void RunRegistry::logProgress(const DrillRun& run, const RunProgress& before) {
  const RunProgress& now = run.progress();
  // Comparing the state before with the state now logs the step once, not at every later progress
  // report.
  if (before.state == RunState::kSigningIn && now.state != RunState::kSigningIn &&
      !now.loginName.empty()) {
    log_.event(RunName(run, now) + " signed in");
  }
  if (now.state == RunState::kSaved && before.state != RunState::kSaved) {
    log_.event(RunName(run, now) + " saved " + ScoresFileOf(now) + ", score " +
               std::to_string(now.score));
  }
  // Once for the failure, and again once the run has said where it kept the file instead.
  if (!now.saveFailure.empty() &&
      (now.saveFailure != before.saveFailure || now.scoresKeptAt != before.scoresKeptAt)) {
    log_.always(RunName(run, now) + " not saved: " + Cp437TextToUtf8(now.saveFailure) + WhereKept(now));
  }
}

void RunRegistry::logEnded(const DrillRun& run) {
  const RunProgress& last = run.progress();
  const int status = run.status().value_or(1);
  std::string how = HowEnded(status);
  if (!run.stopCause().empty()) how += ", stopped: " + run.stopCause();
  // A begun lesson that never got its scores file lost what the student did since the last save.
  if (last.question > 0 && last.state != RunState::kSaved && last.saveFailure.empty()) {
    // A save that failed was already logged by logProgress, so this line is only for a run that
    // ended without trying or without saying why.
    log_.always(RunName(run, last) + " not saved: the run ended (" + how +
                ") before its save; nothing of it was kept");
  }
  log_.event(RunName(run, last) + " ended: " + how);
}

void RunRegistry::stopAll(std::function<void()> whenEmpty) {
  if (runs_.empty()) {
    whenEmpty();
    return;
  }
  // Set before any run is told to stop, since remove calls it when the last one goes. With no runs
  // at all nothing would trigger it, hence the direct call above.
  whenEmpty_ = std::move(whenEmpty);
  // The runs are copied first because a stop may lead to remove, which erases from runs_ and would
  // upset a loop over it.
  std::vector<std::shared_ptr<DrillRun>> runs;
  for (const auto& [id, run] : runs_) runs.push_back(run);
  for (const auto& run : runs) run->stop("the server stops");
}

std::size_t RunRegistry::logNotSaved() {
  const auto name = [&](const std::string& id, const RunProgress& progress, std::string_view how) {
    log_.always("not saved in the scores folder: " + RunLogName(id, progress) + std::string(how) +
                WhereKept(progress));
  };
  std::size_t namedEnded = 0;
  for (const EndedRun& ended : ended_) {
    if (!NotSaved(ended.progress)) continue;
    name(ended.id, ended.progress, "");
    ++namedEnded;
  }
  // With 5 unsaved runs ended and 3 of them still in ended_, this line tells of 2 earlier ones.
  if (endedNotSaved_ > namedEnded) {
    log_.always("not saved in the scores folder: " + std::to_string(endedNotSaved_ - namedEnded) +
                " earlier runs besides (their lines are further up)");
  }
  std::size_t running = 0;
  for (const auto& [id, run] : runs_) {
    if (!NotSaved(run->progress())) continue;
    name(id, run->progress(), ", which had not ended");
    ++running;
  }
  // The total includes the runs no longer named: 5 ended and 1 still running give 6.
  return endedNotSaved_ + running;
}

}  // namespace lexomar
