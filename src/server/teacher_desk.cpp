// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_desk.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "console/cp437.h"
#include "server/class_log.h"

namespace lexomar {

namespace json = boost::json;

namespace {
json::object RowOf(const std::string& id, const RunProgress& progress, std::string_view state,
                   bool running) {
  return {{"id", id},
          {"loginName", Cp437TextToUtf8(progress.loginName)},
          {"classSection", Cp437TextToUtf8(progress.classSection)},
          {"question", progress.question},
          {"score", progress.score},
          {"state", state},
          {"running", running},
          // Where the scores file went that could not be saved in the folder; "" if nowhere.
          {"keptAt", progress.scoresKeptAt}};
}
}  // namespace

std::string_view StateName(const RunProgress& progress, bool shown, bool ended, bool stopping) {
  if (ended) {
    if (progress.state == RunState::kSaved) return "saved";
    return NotSaved(progress) ? "not saved" : "ended";
  }
  if (stopping) return "stopping";
  if (!shown) return "disconnected";
  switch (progress.state) {
    case RunState::kSigningIn:
      return "signing in";
    case RunState::kInLesson:
      return "in the lesson";
    case RunState::kStopping:
      return progress.saveFailure.empty() ? "stopped" : "not saved";
    case RunState::kSaved:
      return "saved";
  }
  return "signing in";
}

TeacherDesk::TeacherDesk(boost::asio::io_context& io, TeacherGate gate,
                         std::filesystem::path folder, RunRegistry& runs)
    : io_(io), gate_(std::move(gate)), folder_(std::move(folder)), runs_(runs) {
  runs_.onChanged = [this] { boardChanged(); };
}

std::string TeacherDesk::board() const {
  json::array rows;
  for (const auto& run : runs_.runs()) {
    rows.push_back(RowOf(run->id(), run->progress(),
                         StateName(run->progress(), run->shown(), run->ended(), run->stopping()),
                         !run->ended()));
  }
  const auto& ended = runs_.endedRuns();
  for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
    rows.push_back(RowOf(it->id, it->progress, StateName(it->progress, false, true, false), false));
  }
  return json::serialize(json::object{{"runs", std::move(rows)}});
}

void TeacherDesk::addViewer(const std::shared_ptr<BoardViewer>& viewer) {
  std::erase_if(viewers_, [](const auto& weak) { return weak.expired(); });
  viewers_.push_back(viewer);
  viewer->showBoard(std::make_shared<const std::string>(board()));
}

bool TeacherDesk::stopRun(std::string_view id) {
  const auto run = runs_.find(id);
  if (!run) return false;
  // Not a key the run could be too busy to take: a stop of its own, which saves a begun lesson
  // and ends the run wherever it is.
  runs_.log().event("the teacher stops " + RunLogName(run->id(), run->progress()));
  run->stopByTeacher();
  return true;
}

void TeacherDesk::boardChanged() {
  if (boardDue_) return;
  std::erase_if(viewers_, [](const auto& weak) { return weak.expired(); });
  if (viewers_.empty()) return;
  boardDue_ = true;
  // The desk outlives the loop that runs this; once the loop is over it is dropped unrun.
  boost::asio::post(io_, [this] { sendBoard(); });
}

void TeacherDesk::sendBoard() {
  boardDue_ = false;
  const auto shared = std::make_shared<const std::string>(board());
  for (const auto& weak : viewers_) {
    if (const auto viewer = weak.lock()) viewer->showBoard(shared);
  }
}

}  // namespace lexomar
