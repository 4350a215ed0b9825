#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lexomar {

namespace {
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

TextFile::~TextFile() { discard(); }

void TextFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporaryName_.c_str());
  }
}

void TextFile::fail(std::string_view what, int errorNumber) {
  if (!error_.empty()) return;  // the first failure is the one that counts
  reason_ = UpperCase(std::strerror(errorNumber));
  error_ = UpperCase(std::string(what) + " " + name_ + ": ") + reason_;
}

bool TextFile::open(const std::string& name) {
  discard();
  error_.clear();
  reason_.clear();
  name_ = name;
  lineLength_ = 0;
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    fail("CANNOT CREATE", EINVAL);
    return false;
  }
  // mkstemp wants a writable template ending in six X.
  std::string pattern = "." + name + ".XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) {
    fail("CANNOT CREATE", errno);
    return false;
  }
  // The file is the teacher's to read: the usual permissions of a new file, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  file_ = ::fdopen(descriptor, "wb");
  if (file_ == nullptr) {
    fail("CANNOT CREATE", errno);
    ::close(descriptor);
    std::remove(pattern.c_str());
    return false;
  }
  temporaryName_ = pattern;
  return true;
}

void TextFile::write(std::string_view text) {
  if (file_ == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("CANNOT WRITE", errno);
  lineLength_ += text.size();
}

void TextFile::zone() { write(std::string(kZoneWidth - lineLength_ % kZoneWidth, ' ')); }

void TextFile::lineEnd() {
  write("\r\n");
  lineLength_ = 0;
}

bool TextFile::close() {
  if (file_ == nullptr) {
    if (error_.empty()) fail("CANNOT WRITE", EBADF);
    return false;
  }
  if (std::fflush(file_) != 0) fail("CANNOT WRITE", errno);
  if (error_.empty() && ::fsync(::fileno(file_)) != 0) fail("CANNOT WRITE", errno);
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) fail("CANNOT WRITE", errno);
  if (error_.empty() && std::rename(temporaryName_.c_str(), name_.c_str()) != 0) {
    fail("CANNOT REPLACE", errno);
  }
  if (!error_.empty()) {
    std::remove(temporaryName_.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the folder.
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace lexomar
