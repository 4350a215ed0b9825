// Sequential text file output: open by name, write, zone, line end (CR LF), close. The whole file
// goes to a temporary file beside the target and is renamed over it only when every write, the
// flush to disk and the close have succeeded, so a failed save never leaves a half-written file in
// place of a good one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace lexomar {

inline constexpr std::size_t kZoneWidth = 14;

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file still open is discarded: the target keeps what it had.
  ~TextFile();

  // Opens `name` in the current folder for output. The name must be a bare file name.
  bool open(const std::string& name);
  void write(std::string_view text);
  // Blanks, 1 to 14 of them, up to the next line length that is a multiple of 14.
  void zone();
  void lineEnd();
  // Flushes to disk and puts the file in place of `name`. False, with error() set, if any step of
  // the whole save failed.
  bool close();

  // What failed, such as "CANNOT CREATE BKOLPEN.VK1: PERMISSION DENIED"; empty while all went well.
  const std::string& error() const { return error_; }
  // Why it failed, short enough for one row of the screen: "PERMISSION DENIED".
  const std::string& reason() const { return reason_; }

 private:
  void fail(std::string_view what, int errorNumber);
  void discard();

  std::FILE* file_ = nullptr;
  std::string name_;
  std::string temporaryName_;
  std::size_t lineLength_ = 0;
  std::string error_;
  std::string reason_;
};

}  // namespace lexomar
