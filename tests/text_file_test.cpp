// Sequential text file output: zones of 14, CR LF line ends, and a save that replaces the file
// whole or not at all.
#include "console/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace lexomar {
namespace {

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

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::set<std::string> Entries() const {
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
    EXPECT_EQ(Read("ZONES.TXT"), std::string(c.written, 'X') + std::string(c.blanks, ' ') + "|\r\n")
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
  EXPECT_EQ(Read("BKOLPEN.VK1"), expected);
  EXPECT_EQ(Entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";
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
    EXPECT_EQ(Read("BKOLPEN.VK1"), "OLD CONTENT\r\n") << "changed before the close";
  }
  EXPECT_EQ(Read("BKOLPEN.VK1"), "OLD CONTENT\r\n") << "changed without a close";
  EXPECT_EQ(Entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";

  TextFile file;
  ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
  file.write("NEW");
  file.lineEnd();
  ASSERT_TRUE(file.close()) << file.error();
  EXPECT_EQ(Read("BKOLPEN.VK1"), "NEW\r\n");
  EXPECT_TRUE(file.error().empty());
  EXPECT_EQ(Entries(), std::set<std::string>{"BKOLPEN.VK1"});

  // Opening again empties: a shorter save leaves nothing of the longer one.
  ASSERT_TRUE(file.open("BKOLPEN.VK1")) << file.error();
  ASSERT_TRUE(file.close()) << file.error();
  EXPECT_EQ(Read("BKOLPEN.VK1"), "");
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
  EXPECT_EQ(Read("BKOLPEN.VK1/KEEP"), "OLD");
  EXPECT_EQ(Entries(), std::set<std::string>{"BKOLPEN.VK1"}) << "a temporary file was left";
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
  EXPECT_EQ(Entries(), std::set<std::string>{"SUB"});
  EXPECT_TRUE(fs::is_empty("SUB"));
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "X.VK1"));
}

}  // namespace
}  // namespace lexomar
