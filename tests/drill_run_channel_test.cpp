// SPDX-License-Identifier: GPL-3.0-or-later
// The server's end of a run's channel, against a stand-in run: a small shell script that says
// what a run says and ends as a run may end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <fstream>
#include <string>

#include "channel/browser_channel.h"
#include "server/drill_run.h"
#include "support/script_run.h"

namespace lexomar {
namespace {

using namespace std::chrono_literals;

TEST(DrillRunChannel, ReadsTheRunsLastProgressThoughItEndedWithKeysUnread) {
  // A run stopped while keys still wait on its channel ends without reading them. The kernel
  // then reports a reset on the server's end ahead of the run's last message, the progress after
  // its save, and a server that stopped reading there called a saved run unsaved.
  const auto folder = test::FreshFolder("drill-run-channel");
  RunProgress saved{"KOLPEN", "OPB", 3, 2, RunState::kSaved, {}, {}};
  std::ofstream(folder / "progress", std::ios::binary) << channel::PackProgress(saved);
  const auto go = folder / "go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  // The stand-in waits for the word to go, so that the key is there before it writes and ends.
  const auto script = folder / "run.sh";
  std::ofstream(script) << "#!/bin/sh\nread word < go\ncat progress >&3\n";
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);

  boost::asio::io_context io;
  std::string error;
  const auto run = DrillRun::Start(io, RunCommand{script, folder, {}, {}}, "run", 600s, error);
  ASSERT_TRUE(run) << error;
  bool ended = false;
  run->onEnded = [&](DrillRun&) { ended = true; };
  run->sendKey(Key{'A', 30});
  std::ofstream(go) << "go\n";

  int status = 0;
  ASSERT_EQ(waitpid(run->pid(), &status, 0), run->pid());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  run->processEnded(WEXITSTATUS(status));
  io.run_for(5s);
  EXPECT_TRUE(ended);
  EXPECT_EQ(run->progress().state, RunState::kSaved);
  EXPECT_EQ(run->progress().loginName, "KOLPEN");
  EXPECT_EQ(run->progress().question, 3);
}

}  // namespace
}  // namespace lexomar
