// SPDX-License-Identifier: GPL-3.0-or-later
// Sequential text file output: open by name, write, zone, line end (CR LF), close. The whole file
// goes to a temporary file beside the target and is renamed over it only when every write, the
// flush to disk and the close have succeeded, so a failed save never leaves a half-written file in
// place of a good one. A file that this run did not write itself is kept as a numbered backup
// (NAME.~1~, NAME.~2~, ...) before it is replaced; the replaced file's permission bits stay. Saves
// of one name in many processes at once each keep their file (put_in_place.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <optional>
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

  // Opens `name` in the current folder for output. The name must be a bare file name. Removes
  // what saves of the same name that were killed part way left behind.
  bool open(const std::string& name);
  void write(std::string_view text);
  // Blanks, 1 to 14 of them, up to the next line length that is a multiple of 14.
  void zone();
  void lineEnd();
  // Flushes to disk and puts the file in place of `name`. False, with error() set, if any step of
  // the whole save failed. A file whose owner may not write it is not replaced.
  bool close();

  // A new run begins: the file its saves wrote is from now on another run's file, and what they
  // failed on is no longer this run's.
  void forgetOwnFile() {
    ownFile_.reset();
    error_.clear();
    reason_.clear();
  }
  // Whether this run has put a file in place since it began.
  bool savedSinceForgotten() const { return ownFile_.has_value(); }

  // What failed, such as "CANNOT CREATE BKOLPEN.VK1: PERMISSION DENIED"; empty while all went well.
  const std::string& error() const { return error_; }
  // Why it failed, short enough for one row of the screen: "PERMISSION DENIED".
  const std::string& reason() const { return reason_; }
  // The backup the last close kept of the file it replaced; empty when it kept none.
  const std::string& backupName() const { return backupName_; }

 private:
  // The file as the last good close of this run left it: which name, which file.
  struct Identity {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
  };

  void fail(std::string_view what, int errorNumber);
  void fail(std::string_view what, std::string_view reason);
  void discard();
  bool isOwnFile(const struct ::stat& target) const;

  std::FILE* file_ = nullptr;
  int lockDescriptor_ = -1;  // holds the temporary file's lock until it is renamed into place
  std::string name_;
  std::string temporaryName_;
  std::size_t lineLength_ = 0;
  std::string error_;
  std::string reason_;
  std::string backupName_;
  std::optional<Identity> ownFile_;
};

}  // namespace lexomar
