// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_log.h"

#include <cstdint>
#include <ctime>

#include "console/cp437.h"

namespace lexomar {

namespace {
// Writes time-stamped lines to one output stream, for callers that may be on different threads.
// The public logging methods take the mutex and then call write, which takes no lock itself and
// relies on its caller holding it. The refusal counts are kept under the same lock.
constexpr std::size_t kShortIdLength = 8;

// "2026-12-26 06:30:05": the local time, as the school's clock on the wall shows it.
std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, size);
}
}  // namespace

std::string_view ShortId(std::string_view id) {
  return id.substr(0, kShortIdLength);
}

std::string LogPath(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    // Where char is signed, UTF-8 bytes are negative and would test as below 0x20 without this
    // cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return text;
}

std::string RunLogName(std::string_view id, const RunProgress& progress) {
  std::string name = "run " + std::string(ShortId(id));
  if (!progress.loginName.empty()) {
    // The drill's letters as themselves, a control character as a blank.
    name += " (" + Cp437TextToUtf8(progress.loginName) + " of " +
            Cp437TextToUtf8(progress.classSection) + ")";
  }
  return name;
}

void ClassLog::always(std::string_view text) {
  const std::lock_guard lock(mutex_);
  write(text);
}

void ClassLog::event(std::string_view text) {
  if (quiet_) return;
  const std::lock_guard lock(mutex_);
  write(text);
}

void ClassLog::refusal(Refusal kind, std::string_view text, Clock::time_point now) {
  if (quiet_) return;
  const std::lock_guard lock(mutex_);
  RefusalCount& count = refusals_[static_cast<std::size_t>(kind)];
  // If five refusals of a kind fall within the interval after a written line, they are only
  // counted, and the next one after it is written with "(and 5 more like it since the last line)".
  if (count.written && now - count.last < kRefusalInterval) {
    ++count.leftOut;
    return;
  }
  std::string line(text);
  if (count.leftOut > 0) {
    line += " (and " + std::to_string(count.leftOut) + " more like it since the last line)";
  }
  count = {true, now, 0};
  write(line);
}

void ClassLog::write(std::string_view text) {
  std::string line = LocalTimeNow() + " lexomar serve: ";
  line += text;
  line += '\n';
  out_ << line << std::flush;
}

}  // namespace lexomar
