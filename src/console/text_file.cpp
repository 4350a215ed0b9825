// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/error_text.h"
#include "console/file_in_place.h"
#include "console/folder_lock.h"
#include "console/put_in_place.h"
#include "console/temporary_file.h"

namespace lexomar {

namespace {
constexpr mode_t kPermissionBits = 0777;
}  // namespace

TextFile::~TextFile() {
  discard();
}

void TextFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporaryName_.c_str());
  }
  if (lockDescriptor_ >= 0) {
    ::close(lockDescriptor_);
    lockDescriptor_ = -1;
  }
}

void TextFile::fail(std::string_view what, int errorNumber) {
  fail(what, UpperCaseError(errorNumber));
}

void TextFile::fail(std::string_view what, std::string_view reason) {
  if (!error_.empty()) return;  // the first failure is the one that counts
  reason_ = reason;
  error_ = UpperCase(std::string(what) + " " + name_ + ": ") + reason_;
}

bool TextFile::open(const std::string& name) {
  discard();
  error_.clear();
  reason_.clear();
  backupName_.clear();
  name_ = name;
  lineLength_ = 0;
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    fail("CANNOT CREATE", EINVAL);
    return false;
  }
  RemoveLeftoverTemporaries(name);
  const LockedTemporary temporary = CreateLockedTemporary(name);
  if (temporary.descriptor < 0) {
    fail("CANNOT CREATE", temporary.errorNumber);
    return false;
  }
  // The file is the teacher's to read: the usual permissions of a new file, not mkstemp's 0600.
  ::fchmod(temporary.descriptor, NewFileMode());
  // The lock belongs to the open file, not to one descriptor: this copy keeps it after fclose.
  lockDescriptor_ = ::fcntl(temporary.descriptor, F_DUPFD_CLOEXEC, 0);
  file_ = ::fdopen(temporary.descriptor, "wb");
  if (file_ == nullptr || lockDescriptor_ < 0) {
    fail("CANNOT CREATE", errno);
    if (file_ == nullptr) ::close(temporary.descriptor);
    temporaryName_ = temporary.name;
    discard();
    std::remove(temporary.name.c_str());
    return false;
  }
  temporaryName_ = temporary.name;
  return true;
}

void TextFile::write(std::string_view text) {
  if (file_ == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("CANNOT WRITE", errno);
  lineLength_ += text.size();
}

void TextFile::zone() {
  write(std::string(kZoneWidth - lineLength_ % kZoneWidth, ' '));
}

void TextFile::lineEnd() {
  write("\r\n");
  lineLength_ = 0;
}

bool TextFile::isOwnFile(const struct stat& target) const {
  return ownFile_ && ownFile_->name == name_ && ownFile_->device == target.st_dev &&
         ownFile_->inode == target.st_ino;
}

bool TextFile::close() {
  if (file_ == nullptr) {
    if (error_.empty()) fail("CANNOT WRITE", EBADF);
    return false;
  }
  if (std::fflush(file_) != 0) fail("CANNOT WRITE", errno);
  // What stands under the name now decides the new file's mode and whether it may be replaced.
  struct stat target {};
  const bool targetExists = ::lstat(name_.c_str(), &target) == 0;
  const bool targetIsFile = targetExists && S_ISREG(target.st_mode);
  if (targetExists && S_ISDIR(target.st_mode)) fail("CANNOT REPLACE", EISDIR);
  if (targetIsFile && (target.st_mode & S_IWUSR) == 0) fail("CANNOT REPLACE", "FILE IS READ-ONLY");
  if (error_.empty() && targetIsFile &&
      ::fchmod(::fileno(file_), target.st_mode & kPermissionBits) != 0) {
    fail("CANNOT WRITE", errno);
  }
  if (error_.empty() && ::fsync(::fileno(file_)) != 0) fail("CANNOT WRITE", errno);
  struct stat written {};
  if (error_.empty() && ::fstat(::fileno(file_), &written) != 0) fail("CANNOT WRITE", errno);
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) fail("CANNOT WRITE", errno);
  bool temporaryHoldsAnotherFile = false;
  if (error_.empty()) {
    // Whatever stands under the name at the moment of the swap is what is kept.
    const FolderLock folderLock = FolderLock::Shared();
    const Placement placement = PutInPlace(
        temporaryName_, name_, [this](const struct stat& file) { return isOwnFile(file); });
    if (placement.failed == Placement::Step::kBackup) {
      fail("CANNOT KEEP A BACKUP OF", placement.errorNumber);
    } else if (placement.failed == Placement::Step::kReplace) {
      fail("CANNOT REPLACE", placement.errorNumber);
    }
    backupName_ = placement.backupName;
    temporaryHoldsAnotherFile = placement.replacedUnderTemporary;
  }
  ::close(lockDescriptor_);
  lockDescriptor_ = -1;
  if (!error_.empty()) {
    if (!temporaryHoldsAnotherFile) std::remove(temporaryName_.c_str());
    return false;
  }
  ownFile_ = Identity{name_, written.st_dev, written.st_ino};
  // The rename itself reaches the disk only with the folder.
  SyncFolderOf(name_);
  return true;
}

}  // namespace lexomar
