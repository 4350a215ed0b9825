// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_files.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "console/file_in_place.h"
#include "console/whole_file.h"
#include "report/report_texts.h"

namespace lexomar {

namespace {

std::string Reason(int errorNumber) {
  return std::strerror(errorNumber);
}

std::string ReadFault(const std::string& path, const WholeFileLimits& limits,
                      std::string& content) {
  const auto fault = ReadWholeFile(path, limits, content);
  if (!fault) return {};
  switch (fault->kind) {
    case FileReadFault::Kind::kFolder:
    case FileReadFault::Kind::kNotRegular:
      return "not a regular file";
    case FileReadFault::Kind::kTooLarge:
      return "larger than " + std::to_string(limits.maxBytes / (1024 * 1024)) +
             " MiB, not a scores file";
    case FileReadFault::Kind::kCannotOpen:
    case FileReadFault::Kind::kCannotRead:
      break;
  }
  return "cannot be read: " + Reason(fault->errorNumber);
}

std::string WriteFault(const std::string& path, const std::optional<InPlaceFault>& fault) {
  if (!fault) return {};
  switch (fault->step) {
    case InPlaceFault::Step::kCreate: {
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      return "cannot create a file in " + ShownName(folder.empty() ? "." : folder.string()) + ": " +
             Reason(fault->errorNumber);
    }
    case InPlaceFault::Step::kWrite:
      return "cannot write " + ShownName(path) + ": " + Reason(fault->errorNumber);
    case InPlaceFault::Step::kReplace:
      return "cannot put the new file in place of " + ShownName(path) + ": " +
             Reason(fault->errorNumber);
    case InPlaceFault::Step::kWriter:
      break;
  }
  return fault->writerFault;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

std::string ReadWholeScoresFile(const std::string& path, std::uintmax_t maxBytes,
                                std::string& content) {
  return ReadFault(path, {.maxBytes = static_cast<std::size_t>(maxBytes), .regularOnly = true},
                   content);
}

std::string ReadFileStart(const std::string& path, std::uintmax_t maxBytes, std::string& content) {
  return ReadFault(
      path,
      {.maxBytes = static_cast<std::size_t>(maxBytes), .regularOnly = true, .cutAtLimit = true},
      content);
}

std::string WriteReportFile(const std::string& path, const std::string& content) {
  return WriteFault(path, WriteFileInPlace(path, content));
}

std::string WriteReportFile(const std::string& path,
                            const std::function<std::string(const std::string&)>& write) {
  return WriteFault(path, WriteFileInPlace(path, write));
}

}  // namespace lexomar
