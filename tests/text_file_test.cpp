// SPDX-License-Identifier: GPL-3.0-or-later
// Sequential text file output: zones of 14, CR LF line ends, and a save that replaces the file
// whole or not at all.
#include "console/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/temporary_file.h"
#include "console/unsaved_keep.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/script_run.h"

namespace lexomar {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

// The file goes to the current folder: each test works in a fresh one of its own.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = test::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path previous_;
  fs::path folder_;
};

struct ZoneCase {
  std::size_t written = 0;  // characters on the line before the zone
  std::size_t blanks = 0;   // blanks the zone adds
};

TEST_F(TextFileTest, ZonePadsToTheNextMultipleOf14) {
  const std::vector<ZoneCase> cases = {{0, 14},  {1, 13},  {2, 12}, {13, 1},
                                       {14, 14}, {15, 13}, {27, 1}, {28, 14}};
  for (const ZoneCase& c : cases) {
    TextFile file;
    ASSERT_TRUE(file.open("ZONES.TXT")) << file.error();
    file.write(std::string(c.written, 'X'));
    file.zone();
    file.write("|");
    file.lineEnd();
    ASSERT_TRUE(file.close()) << file.error();
    EXPECT_EQ(test::FileBytes("ZONES.TXT"),
              std::string(c.written, 'X') + std::string(c.blanks, ' ') + "|\r\n")
        << c.written << " characters";
  }
}

// Zones go on along the line from what the line holds, and a line end starts the count anew.
TEST_F(TextFileTest, ZonesFollowTheLineAndLineEndsAreCrLf) {
  TextFile file;
  ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
  file.write("KOLPEN");
  file.zone();
  file.write(" 5");
  file.zone();
  file.zone();
  file.write("END");
  file.lineEnd();
  file.write("AB");
  file.zone();
  file.lineEnd();
  file.lineEnd();
  ASSERT_TRUE(file.close()) << file.error();
  const std::string expected = "KOLPEN" + std::string(8, ' ') + " 5" + std::string(12, ' ') +
                               std::string(14, ' ') + "END\r\n" + "AB" + std::string(12, ' ') +
                               "\r\n\r\n";
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), expected);
  EXPECT_EQ(entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";
}

// The old file stands, untouched, until a good close puts the new one whole in its place; a file
// that is never closed leaves the old one as it was.
TEST_F(TextFileTest, OldFileReplacedOnlyOnAGoodClose) {
  Write("BKOLPEN.VK1", "OLD CONTENT\r\n");
  {
    TextFile file;
    ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
    file.write(std::string(100000, 'N'));
    file.lineEnd();
    EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "OLD CONTENT\r\n") << "changed before the close";
  }
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "OLD CONTENT\r\n") << "changed without a close";
  EXPECT_EQ(entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";

  TextFile file;
  ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
  file.write("NEW");
  file.lineEnd();
  ASSERT_TRUE(file.close()) << file.error();
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "NEW\r\n");
  EXPECT_TRUE(file.error().empty());
  // The old file was not this file's own: it stays as the first backup.
  EXPECT_EQ(entries(), (std::set<std::string>{"BKOLPEN.VK1", "BKOLPEN.VK1.~1~"}));
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1.~1~"), "OLD CONTENT\r\n");

  // Opening again empties: a shorter save leaves nothing of the longer one, and replacing its
  // own file keeps no backup of it.
  ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
  ASSERT_TRUE(file.close()) << file.error();
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "");
  EXPECT_EQ(entries(), (std::set<std::string>{"BKOLPEN.VK1", "BKOLPEN.VK1.~1~"}));
}

bool IsUpperCase(const std::string& text) {
  for (unsigned char c : text) {
    if (std::islower(c)) return false;
  }
  return true;
}

// A folder standing where the file goes: the save fails (at the open or at the close), reports
// one upper-case line naming the file, and leaves the folder and what is in it alone.
TEST_F(TextFileTest, FolderInThePlaceOfTheFileFailsTheSave) {
  fs::create_directory("BKOLPEN.VK1");
  Write("BKOLPEN.VK1/KEEP", "OLD");
  TextFile file;
  bool saved = file.open("BKOLPEN.VK1");
  if (saved) {
    file.write("NEW");
    file.lineEnd();
    saved = file.close();
  }
  EXPECT_FALSE(saved);
  const std::string error = file.error();
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(IsUpperCase(error)) << error;
  EXPECT_NE(error.find("BKOLPEN.VK1"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory("BKOLPEN.VK1"));
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1/KEEP"), "OLD");
  EXPECT_EQ(entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";
}

// Only a bare name in the current folder: anything that would lead elsewhere is refused at the
// open, with an upper-case report, and nothing is written anywhere.
TEST_F(TextFileTest, NamesLeadingOutOfTheFolderAreRefused) {
  fs::create_directory("SUB");
  const std::string absolute = (folder_ / "SUB" / "X.VK1").string();
  for (const std::string& name : {std::string("SUB/X.VK1"), std::string("../X.VK1"), std::string(),
                                  std::string("."), std::string(".."), absolute}) {
    TextFile file;
    bool saved = file.open(name);
    if (saved) {
      file.write("NEW");
      saved = file.close();
    }
    EXPECT_FALSE(saved) << name;
    EXPECT_FALSE(file.error().empty()) << name;
    EXPECT_TRUE(IsUpperCase(file.error())) << file.error();
  }
  EXPECT_EQ(entries(), std::set<std::string>{"SUB"});
  EXPECT_TRUE(fs::is_empty("SUB"));
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "X.VK1"));
}

// ---- What a save does to the file it replaces ----

using Files = std::map<std::string, std::string>;

Files FolderFiles(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = test::FileBytes(entry.path());
  }
  return files;
}

void WriteFiles(const Files& files) {
  for (const auto& [name, bytes] : files) std::ofstream(name, std::ios::binary) << bytes;
}

bool Save(TextFile& file, const std::string& bytes) {
  if (!file.open("BKOLPEN.VK1")) return false;
  file.write(bytes);
  return file.close();
}

struct BackupCase {
  const char* name;
  Files before;
  // Runs between the first save and the second, with the file that made both.
  std::function<void(TextFile&)> between;
  Files after;
};

class TextFileBackup : public TextFileTest, public ::testing::WithParamInterface<BackupCase> {};

// Two saves of one name: a file that this run did not write stays as the lowest free numbered
// backup; the file that this run's own last save wrote is replaced without one.
TEST_P(TextFileBackup, KeepsAnotherRunsFileAndReplacesItsOwn) {
  WriteFiles(GetParam().before);
  TextFile file;
  ASSERT_TRUE(Save(file, "FIRST")) << file.error();
  if (GetParam().between) GetParam().between(file);
  ASSERT_TRUE(Save(file, "SECOND")) << file.error();
  EXPECT_EQ(FolderFiles(folder_), GetParam().after);
}

// Another program puts a new file in the place of this run's own, as a rename over it does.
void ReplacedBySomebodyElse(TextFile&) {
  std::ofstream("OTHER.TMP", std::ios::binary) << "OTHER";
  fs::rename("OTHER.TMP", "BKOLPEN.VK1");
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, TextFileBackup,
    ::testing::Values(
        BackupCase{"NothingThere", {}, nullptr, {{"BKOLPEN.VK1", "SECOND"}}},
        BackupCase{"AnotherRunsFile",
                   {{"BKOLPEN.VK1", "OLD"}},
                   nullptr,
                   {{"BKOLPEN.VK1", "SECOND"}, {"BKOLPEN.VK1.~1~", "OLD"}}},
        BackupCase{"LowestFreeNumber",
                   {{"BKOLPEN.VK1", "OLD"}, {"BKOLPEN.VK1.~1~", "ONE"}, {"BKOLPEN.VK1.~3~", "3"}},
                   nullptr,
                   {{"BKOLPEN.VK1", "SECOND"},
                    {"BKOLPEN.VK1.~1~", "ONE"},
                    {"BKOLPEN.VK1.~2~", "OLD"},
                    {"BKOLPEN.VK1.~3~", "3"}}},
        BackupCase{"ANewRun",
                   {},
                   [](TextFile& file) { file.forgetOwnFile(); },
                   {{"BKOLPEN.VK1", "SECOND"}, {"BKOLPEN.VK1.~1~", "FIRST"}}},
        BackupCase{"ReplacedBySomebodyElse",
                   {},
                   ReplacedBySomebodyElse,
                   {{"BKOLPEN.VK1", "SECOND"}, {"BKOLPEN.VK1.~1~", "OTHER"}}},
        BackupCase{"OwnFileWithAnotherNameBetween",
                   {{"CKOLPEN.VK1", "C"}},
                   [](TextFile& file) {
                     file.open("CKOLPEN.VK1");
                     file.write("C2");
                     file.close();
                   },
                   // The last save of this run was the other name: its first file is not its own
                   // any more.
                   {{"BKOLPEN.VK1", "SECOND"},
                    {"BKOLPEN.VK1.~1~", "FIRST"},
                    {"CKOLPEN.VK1", "C2"},
                    {"CKOLPEN.VK1.~1~", "C"}}}),
    test::CaseName());

struct ModeCase {
  const char* name;
  mode_t umask;
  int oldMode;  // -1: no file there before
  mode_t newMode;
};

class TextFileMode : public TextFileTest, public ::testing::WithParamInterface<ModeCase> {
 protected:
  void TearDown() override {
    ::umask(previousMask_);
    TextFileTest::TearDown();
  }
  mode_t previousMask_ = ::umask(022);
};

// A replaced file keeps its permission bits, whatever the umask says; a new one gets the usual
// mode from the umask.
TEST_P(TextFileMode, IsTheReplacedFilesOrTheUmasks) {
  ::umask(GetParam().umask);
  if (GetParam().oldMode >= 0) {
    Write("BKOLPEN.VK1", "OLD");
    fs::permissions("BKOLPEN.VK1", static_cast<fs::perms>(GetParam().oldMode));
  }
  TextFile file;
  ASSERT_TRUE(Save(file, "NEW")) << file.error();
  struct stat info {};
  ASSERT_EQ(::stat("BKOLPEN.VK1", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, GetParam().newMode);
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "NEW");
}

INSTANTIATE_TEST_SUITE_P(TextFile, TextFileMode,
                         ::testing::Values(ModeCase{"NewUnderUmask022", 022, -1, 0644},
                                           ModeCase{"NewUnderUmask077", 077, -1, 0600},
                                           ModeCase{"Kept0600", 022, 0600, 0600},
                                           ModeCase{"Kept0660UnderUmask077", 077, 0660, 0660},
                                           ModeCase{"Kept0604", 022, 0604, 0604}),
                         test::CaseName());

// A file whose owner may not write it is the teacher's to keep: the save fails, naming it, and
// leaves the file, and nothing beside it, until its write permission is back.
TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
  for (const int readOnlyMode : {0444, 0400, 0464}) {
    Write("BKOLPEN.VK1", "TEACHER'S");
    fs::permissions("BKOLPEN.VK1", static_cast<fs::perms>(readOnlyMode));
    TextFile file;
    EXPECT_FALSE(Save(file, "NEW")) << std::oct << readOnlyMode;
    EXPECT_EQ(file.error(), "CANNOT REPLACE BKOLPEN.VK1: FILE IS READ-ONLY");
    EXPECT_EQ(file.reason(), "FILE IS READ-ONLY");
    EXPECT_EQ(FolderFiles(folder_), (Files{{"BKOLPEN.VK1", "TEACHER'S"}}));

    fs::permissions("BKOLPEN.VK1", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(Save(file, "NEW")) << file.error();
    EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "NEW");
    fs::remove("BKOLPEN.VK1");
    fs::remove("BKOLPEN.VK1.~1~");
  }
}

// ---- Saves of one name at the same moment ----

// Saves of one name in processes of their own, held at a gate after their first write and let go
// together, as the runs of a class stopped by one signal. Each saves twice, as choice 4 does.
class RacingSaves {
 public:
  RacingSaves(const std::string& name, int count, const std::string& tag) {
    int gate[2];
    if (::pipe(gate) != 0) throw std::runtime_error("pipe failed");
    for (int run = 0; run < count; ++run) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        TextFile file;
        char byte = 0;
        if (!file.open(name)) _exit(1);
        file.write(tag + std::to_string(run) + " FIRST");
        if (::read(gate[0], &byte, 1) != 0) _exit(1);  // the gate opens when it closes
        if (!file.close()) _exit(2);
        if (!file.open(name)) _exit(3);
        file.write(tag + std::to_string(run) + " AGAIN");
        _exit(file.close() ? 0 : 4);
      }
      if (pid < 0) throw std::runtime_error("fork failed");
      pids_.push_back(pid);
    }
    ::close(gate[0]);
    gate_ = gate[1];
  }
  RacingSaves(const RacingSaves&) = delete;
  RacingSaves& operator=(const RacingSaves&) = delete;
  ~RacingSaves() {
    if (gate_ >= 0) ::close(gate_);
    for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }

  // Opens the gate and waits for every save; the exit statuses that were not 0.
  std::vector<int> finish() {
    ::close(gate_);
    gate_ = -1;
    std::vector<int> failures;
    for (const pid_t pid : pids_) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures.push_back(status);
    }
    pids_.clear();
    return failures;
  }

 private:
  std::vector<pid_t> pids_;
  int gate_ = -1;
};

// However the saves meet, the folder holds what saves one after another would have left: the
// plain name and backups numbered from 1 without a gap, every run's last file exactly once, its
// first one at most once (its own second save may replace it), the file that was there before,
// and no temporary file.
TEST_F(TextFileTest, SavesOfOneNameAtOnceEachKeepTheirFile) {
  const std::string name = "BKOLPEN.VK1";
  Write(name, "ANOTHER RUN'S");
  constexpr int kRounds = 3;
  constexpr int kRuns = 40;
  for (int round = 0; round < kRounds; ++round) {
    RacingSaves saves(name, kRuns, "ROUND " + std::to_string(round) + " RUN ");
    EXPECT_TRUE(saves.finish().empty()) << "a save failed in round " << round;
  }
  const Files files = FolderFiles(folder_);
  std::map<std::string, int> kept;
  for (const auto& [entry, bytes] : files) ++kept[bytes];
  EXPECT_EQ(kept["ANOTHER RUN'S"], 1);
  for (int round = 0; round < kRounds; ++round) {
    for (int run = 0; run < kRuns; ++run) {
      const std::string tag = "ROUND " + std::to_string(round) + " RUN " + std::to_string(run);
      EXPECT_EQ(kept[tag + " AGAIN"], 1) << tag;
      EXPECT_LE(kept[tag + " FIRST"], 1) << tag;
    }
  }
  ASSERT_TRUE(files.count(name));
  for (std::size_t number = 1; number < files.size(); ++number) {
    EXPECT_TRUE(files.count(name + ".~" + std::to_string(number) + "~")) << number;
  }
}

// ---- Temporary files that saves leave ----

// A save of `name` in a child process, held open after its first write until the test lets it
// close or kills it.
class HeldSave {
 public:
  explicit HeldSave(const std::string& name) {
    int hold[2];
    int ready[2];
    if (::pipe(hold) != 0 || ::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      TextFile file;
      char byte = 0;
      if (!file.open(name)) _exit(1);
      file.write("FROM THE CHILD");
      if (::write(ready[1], &byte, 1) != 1 || ::read(hold[0], &byte, 1) != 1) _exit(1);
      _exit(file.close() ? 0 : 2);
    }
    ::close(hold[0]);
    ::close(ready[1]);
    release_ = hold[1];
    char byte = 0;
    opened_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  HeldSave(const HeldSave&) = delete;
  HeldSave& operator=(const HeldSave&) = delete;
  ~HeldSave() {
    if (pid_ > 0) kill();
    ::close(release_);
  }

  bool opened() const { return opened_; }
  // As kill -9 ends a save part way: its temporary file stays behind.
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Lets the save close; its exit status (0: saved).
  int finish() {
    const char byte = 0;
    if (::write(release_, &byte, 1) != 1) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool opened_ = false;
};

std::set<std::string> TemporariesOf(const std::set<std::string>& entries, const std::string& name) {
  std::set<std::string> found;
  for (const std::string& entry : entries) {
    if (IsTemporaryNameOf(entry, name)) found.insert(entry);
  }
  return found;
}

// Saves killed part way leave their temporary files; the next save of the same name removes
// them, but not the file of a save of that name still running, nor another name's leftover.
TEST_F(TextFileTest, ASaveRemovesTheLeftoversOfKilledSaves) {
  HeldSave killed1("BKOLPEN.VK1");
  HeldSave killed2("BKOLPEN.VK1");
  HeldSave running("BKOLPEN.VK1");
  HeldSave otherName("CKOLPEN.VK1");
  for (HeldSave* save : {&killed1, &killed2, &running, &otherName}) ASSERT_TRUE(save->opened());
  const std::set<std::string> runningOnes = TemporariesOf(entries(), "BKOLPEN.VK1");
  ASSERT_EQ(runningOnes.size(), 3u);
  killed1.kill();
  killed2.kill();
  otherName.kill();
  ASSERT_EQ(TemporariesOf(entries(), "BKOLPEN.VK1"), runningOnes) << "killed saves left nothing";
  const std::set<std::string> othersLeftover = TemporariesOf(entries(), "CKOLPEN.VK1");
  ASSERT_EQ(othersLeftover.size(), 1u);
  // A leftover of a killed save of an earlier build of the program, made without a lock.
  Write(".BKOLPEN.VK1.Q7wErT", "HALF");

  TextFile file;
  ASSERT_TRUE(Save(file, "MINE")) << file.error();
  EXPECT_EQ(TemporariesOf(entries(), "BKOLPEN.VK1").size(), 1u)
      << "the leftovers stayed, or the running save's file went";
  EXPECT_EQ(TemporariesOf(entries(), "CKOLPEN.VK1"), othersLeftover);

  // The save that kept running finishes whole, after this one.
  EXPECT_EQ(running.finish(), 0);
  EXPECT_EQ(test::FileBytes("BKOLPEN.VK1"), "FROM THE CHILD");
  EXPECT_TRUE(TemporariesOf(entries(), "BKOLPEN.VK1").empty());
}

// A file that could not be saved where it was to go is saved in the fallback folder by the same
// rules, the folder made for its owner alone where it is missing; the current folder stays.
TEST_F(TextFileTest, AFallbackFolderTakesTheFileByTheRulesOfEverySave) {
  const fs::path fallback = folder_ / "state" / "lexomar-unsaved";
  std::string error;
  const auto first = SaveInFolder(fallback.string(), "BKOLPEN.VK1", "FIRST\r\n", error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(*first, (fallback / "BKOLPEN.VK1").string());
  EXPECT_EQ(fs::current_path(), folder_);
  for (const fs::path& made : {fallback.parent_path(), fallback}) {
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  }
  ASSERT_TRUE(SaveInFolder(fallback.string(), "BKOLPEN.VK1", "SECOND\r\n", error)) << error;
  EXPECT_EQ(test::FileBytes(fallback / "BKOLPEN.VK1"), "SECOND\r\n");
  EXPECT_EQ(test::FileBytes(fallback / "BKOLPEN.VK1.~1~"), "FIRST\r\n");

  // What cannot take the file: a relative path, a file, a folder of another user.
  Write(folder_ / "a-file", "not a folder");
  const fs::path others = folder_ / "others";
  fs::create_directory(others);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
  }
  struct Case {
    std::string folder;
    std::string error;
  };
  const std::vector<Case> refused = {
      {"relative/folder", "NO FALLBACK FOLDER"},
      {(folder_ / "a-file").string(),
       "CANNOT USE " + (folder_ / "a-file").string() + ": NOT A DIRECTORY"},
      {(folder_ / "a-file" / "below").string(),
       "CANNOT MAKE " + (folder_ / "a-file" / "below").string() + ": NOT A DIRECTORY"},
      // Not root: "/" is another user's, as a folder made first in /var/tmp by someone else.
      {root ? others.string() : "/",
       "CANNOT USE " + (root ? others.string() : "/") + ": ANOTHER USER OWNS IT"},
  };
  for (const Case& c : refused) {
    error.clear();
    EXPECT_FALSE(SaveInFolder(c.folder, "BKOLPEN.VK1", "THIRD\r\n", error)) << c.folder;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(fs::exists(others / "BKOLPEN.VK1"));
  EXPECT_EQ(fs::current_path(), folder_);
}

TEST(TemporaryName, BelongsToOneScoresFileOnly) {
  const std::string name = "BKOLPEN.VK1";
  EXPECT_TRUE(IsTemporaryNameOf(".BKOLPEN.VK1.a8ZkQ2", name));
  for (const char* other :
       {".BKOLPEN.VK1.a8ZkQ", ".BKOLPEN.VK1.a8ZkQ23", "BKOLPEN.VK1.a8ZkQ2", ".BKOLPEN.VK1.~1~ab",
        ".XBKOLPEN.VK1.a8ZkQ2", ".BKOLPEN.VK1.a8Z/Q2", ".CKOLPEN.VK1.a8ZkQ2", "BKOLPEN.VK1"}) {
    EXPECT_FALSE(IsTemporaryNameOf(other, name)) << other;
  }
}

}  // namespace
}  // namespace lexomar
