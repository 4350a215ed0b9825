// The runs of the class by session id: started on a student's first connection, found again
// on a resume, taken out when their process has ended.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "server/drill_run.h"

namespace lexomar {

class RunRegistry {
 public:
  RunRegistry(boost::asio::io_context& io, RunCommand command, std::size_t maxRuns,
              std::chrono::seconds keep);

  std::shared_ptr<DrillRun> find(std::string_view id) const;
  // A new run under a new random id; nothing and `error` set if it cannot be started.
  std::shared_ptr<DrillRun> start(std::string& error);
  bool full() const { return runs_.size() >= maxRuns_; }
  std::size_t size() const { return runs_.size(); }

  // Takes the status of every run process that has ended (after SIGCHLD).
  void reapEnded();
  // Asks every run to stop as a closed window stops; `whenEmpty` runs once none is left.
  void stopAll(std::function<void()> whenEmpty);

 private:
  void remove(const DrillRun& run);

  boost::asio::io_context& io_;
  RunCommand command_;
  std::size_t maxRuns_;
  std::chrono::seconds keep_;
  std::map<std::string, std::shared_ptr<DrillRun>, std::less<>> runs_;
  std::map<pid_t, std::weak_ptr<DrillRun>> byProcess_;
  std::function<void()> whenEmpty_;
};

}  // namespace lexomar
