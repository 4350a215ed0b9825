// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_compare.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace lexomar::test {

namespace {
// Checks what a test saw against an expected file in the screens folder, either rows of text or
// the pixels of a PNG. Both checks build the path from the given name and first ask whether
// updating is on; if so, they write the expected file from what was seen and succeed without
// comparing. Otherwise they load the expected side, fail if it cannot be read, and check sizes
// before content, so that the message says which step failed. Text differences are shown as two
// columns, pixel differences as a count with the first ten listed.
constexpr int kShownRows = 25;

// Characters, not bytes: a code page 437 letter stands in the text as two UTF-8 bytes.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them counts a character once,
    // at its lead byte: C3 A9 counts 1, because A9 & C0 is 80.
    if ((byte & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string PadTo(const std::string& text, std::size_t characters) {
  const std::size_t have = CharacterCount(text);
  // A text at or over the width comes back whole, not cut; testing this first also keeps the
  // unsigned subtraction from wrapping round.
  return have >= characters ? text : text + std::string(characters - have, ' ');
}

// Both screens side by side with their row numbers; a differing row is marked with "<>".
std::string SideBySide(const std::vector<std::string>& seen,
                       const std::vector<std::string>& expected) {
  std::ostringstream out;
  out << "row |" << PadTo("seen", 40) << "| |" << PadTo("expected", 40) << "|\n";
  // The longer side sets the number of rows, so that surplus rows on either side are shown too.
  const std::size_t rows = std::max(seen.size(), expected.size());
  for (std::size_t i = 0; i < rows; ++i) {
    // A side that has run out gets a text of its own, so a missing row is marked as different even
    // where the other side has an empty one.
    const std::string left = i < seen.size() ? seen[i] : "(no row)";
    const std::string right = i < expected.size() ? expected[i] : "(no row)";
    char number[24];
    std::snprintf(number, sizeof number, "%3zu", i + 1);
    out << number << " |" << PadTo(left, 40) << "|" << (left == right ? " " : "<>") << "|"
        << PadTo(right, 40) << "|\n";
  }
  return out.str();
}

bool WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode leaves the line ends as they are given, and truncation drops the rest of a longer
  // earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

std::filesystem::path ExpectedScreensFolder() {
  return std::filesystem::path(LEXOMAR_TEST_DIR) / "screens";
}

bool UpdatingExpectedScreens() {
  const char* value = std::getenv("LEXOMAR_UPDATE_SCREENS");
  // Only the exact value 1 turns updating on; "true" or an empty value does not. The null test
  // must come first, because a std::string cannot be made from a null pointer.
  return value != nullptr && std::string(value) == "1";
}

std::optional<std::vector<std::string>> ReadExpectedScreen(const std::string& name) {
  std::ifstream in(ExpectedScreensFolder() / (name + ".txt"), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> rows;
  // A last LF adds no empty row, so the 25 rows that an update writes, each ended by LF, read back
  // as 25. A CR in the file would stay in its row and make it differ.
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

::testing::AssertionResult ScreenMatches(const std::vector<std::string>& seen,
                                         const std::string& name) {
  const std::filesystem::path path = ExpectedScreensFolder() / (name + ".txt");
  if (UpdatingExpectedScreens()) {
    std::string text;
    for (const std::string& row : seen) text += row + "\n";
    if (!WriteTextFile(path, text)) {
      return ::testing::AssertionFailure() << "cannot write " << path;
    }
    std::cerr << "wrote " << path << ": check it by hand before keeping it\n";
    return ::testing::AssertionSuccess();
  }
  const auto expected = ReadExpectedScreen(name);
  if (!expected) return ::testing::AssertionFailure() << "cannot read " << path;
  // This count concerns the expected file alone. A seen screen with too few or too many rows fails
  // at the comparison below, where the side by side view shows it.
  if (expected->size() != static_cast<std::size_t>(kShownRows)) {
    return ::testing::AssertionFailure()
           << path << " holds " << expected->size() << " rows, not " << kShownRows;
  }
  if (seen == *expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from " << path << ":\n"
                                       << SideBySide(seen, *expected);
}

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  // libpng's simplified reader: whatever form the file has, it gives 8-bit RGB.
  png_image image{};
  // libpng checks the version before it reads anything, and expects the other fields to be zero at
  // this point, which the empty braces above see to.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The format has to be set between the two read calls and before PNG_IMAGE_SIZE, which works out
  // the buffer from it: 3 bytes a pixel, so 12 bytes for a picture of 2 x 2.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding. The loop below relies on that when it
  // takes three bytes at a time across row ends.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    picture.pixels.push_back(Rgb{bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return picture;
}

::testing::AssertionResult PngMatches(const std::filesystem::path& seen, const std::string& name) {
  const std::filesystem::path path = ExpectedScreensFolder() / (name + ".png");
  if (UpdatingExpectedScreens()) {
    std::error_code error;
    // With an error code a failed copy becomes a failed assertion with the path in it, not an
    // exception.
    std::filesystem::copy_file(seen, path, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return ::testing::AssertionFailure() << "cannot write " << path;
    std::cerr << "wrote " << path << ": check it by hand before keeping it\n";
    return ::testing::AssertionSuccess();
  }
  const auto got = ReadPng(seen);
  if (!got) return ::testing::AssertionFailure() << "cannot read the PNG " << seen;
  const auto expected = ReadPng(path);
  if (!expected) return ::testing::AssertionFailure() << "cannot read the PNG " << path;
  // This must come before the loops: they run over the size of the seen picture and index both, so
  // a smaller expected picture would be read past its end.
  if (got->width != expected->width || got->height != expected->height) {
    return ::testing::AssertionFailure()
           << seen << " is " << got->width << " x " << got->height << ", " << path << " is "
           << expected->width << " x " << expected->height;
  }
  std::ostringstream differences;
  int count = 0;
  for (int y = 0; y < got->height; ++y) {
    for (int x = 0; x < got->width; ++x) {
      const Rgb a = got->at(x, y);
      const Rgb b = expected->at(x, y);
      if (a == b) continue;
      // Counting goes on after the tenth difference while the listing stops: 500 differing pixels
      // give ten lines and a count of 500.
      if (++count <= 10) {
        char line[96];
        std::snprintf(line, sizeof line, "  (%d, %d): seen #%02X%02X%02X, expected #%02X%02X%02X\n",
                      x, y, a.red, a.green, a.blue, b.red, b.green, b.blue);
        differences << line;
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels of " << seen << " differ from " << path
         << (count > 10 ? ", the first ten:\n" : ":\n") << differences.str();
}

}  // namespace lexomar::test
