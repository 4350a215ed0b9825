// SPDX-License-Identifier: GPL-3.0-or-later
// What the teacher's pages work with: the token's gate, the class's runs, the scores folder,
// and the teacher's open live pages, which get the class's board whenever it changes.
#pragma once

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/class_report.h"
#include "server/run_registry.h"
#include "server/teacher_gate.h"

namespace lexomar {

// One open live page of the teacher.
class BoardViewer {
 public:
  virtual ~BoardViewer() = default;
  // The board as JSON text.
  virtual void showBoard(std::shared_ptr<const std::string> board) = 0;
};

// A run's state as the teacher's page names it; a run asked to stop is "stopping" until it has
// ended, and one whose begun lesson is not in the scores folder is "not saved".
std::string_view StateName(const RunProgress& progress, bool shown, bool ended, bool stopping);

class TeacherDesk {
 public:
  TeacherDesk(boost::asio::io_context& io, TeacherGate gate, std::filesystem::path folder,
              RunRegistry& runs);
  ~TeacherDesk() { runs_.onChanged = nullptr; }
  TeacherDesk(const TeacherDesk&) = delete;
  TeacherDesk& operator=(const TeacherDesk&) = delete;

  TeacherGate& gate() { return gate_; }
  const std::filesystem::path& folder() const { return folder_; }
  // The noun list the runs are given (--nouns FILE), for the class report to know; none for the
  // built-in list, which the report always knows.
  void useNounLists(std::vector<KnownNounList> lists) { nounLists_ = std::move(lists); }
  const std::vector<KnownNounList>& nounLists() const { return nounLists_; }

  // {"runs":[{"id","loginName","classSection","question","score","state","running","keptAt"}
  // ...]}: the runs there are, then the ended ones, latest first; names as UTF-8.
  std::string board() const;
  void addViewer(const std::shared_ptr<BoardViewer>& viewer);
  // Stops the run with this id at once, saving a begun lesson; false if there is no such run.
  bool stopRun(std::string_view id);

 private:
  // Many changes at once (a class answering together) make one new board, not one each.
  void boardChanged();
  void sendBoard();

  boost::asio::io_context& io_;
  bool boardDue_ = false;
  TeacherGate gate_;
  std::filesystem::path folder_;
  std::vector<KnownNounList> nounLists_;
  RunRegistry& runs_;
  std::vector<std::weak_ptr<BoardViewer>> viewers_;
};

}  // namespace lexomar
