// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel/browser_channel.h"

#include <algorithm>
#include <utility>

#include "console/whole_number.h"

namespace lexomar::channel {

// Packs a run's screen and progress into bytes for the socket pair, and reads a progress message
// back. PackScreen lets one byte index run on across the row ends, so the rows follow each other
// without padding; pixels 3, 0, 2, 1 become binary 11001001, which is 201. PackProgress and
// UnpackProgress must agree on the order of the six fields and on their length limits, and
// NextField cuts those fields apart for the reader.
Frame PackScreen(const ScreenStore& store) {
  Frame frame{};
  std::size_t byte = 0;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; x += 4, ++byte) {
      frame[byte] = static_cast<std::uint8_t>(store.pixel(x, y) << 6 | store.pixel(x + 1, y) << 4 |
                                              store.pixel(x + 2, y) << 2 | store.pixel(x + 3, y));
    }
  }
  return frame;
}

}  // namespace lexomar::channel

namespace lexomar::channel {

namespace {
// The highest state UnpackProgress accepts: a RunState with a greater value than kSaved would be
// packed but refused on arrival.
constexpr int kLastState = static_cast<int>(RunState::kSaved);

// The next field up to its line feed; nothing if there is no line feed.
std::optional<std::string_view> NextField(std::string_view& rest) {
  const auto end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return field;
}
}  // namespace

std::string PackProgress(const RunProgress& progress) {
  std::string message{kProgress, static_cast<char>('0' + static_cast<int>(progress.state))};
  message += std::to_string(progress.question) + '\n' + std::to_string(progress.score) + '\n';
  const std::pair<const std::string*, std::size_t> texts[] = {
      {&progress.loginName, kLongestProgressName},
      {&progress.classSection, kLongestProgressName},
      {&progress.saveFailure, kLongestProgressFailure},
      {&progress.scoresKeptAt, kLongestProgressPlace}};
  for (const auto& [text, longest] : texts) {
    // The limit counts bytes, as the size checks in UnpackProgress do, so a text cut here passes
    // them.
    std::string field = text->substr(0, longest);
    // A line feed inside a text would end its field early and shift those after it; a blank in its
    // place keeps the length.
    std::replace(field.begin(), field.end(), '\n', ' ');
    message += field + '\n';
  }
  return message;
}

std::optional<RunProgress> UnpackProgress(std::string_view message) {
  if (message.size() < 2 || message[0] != kProgress) return std::nullopt;
  const int state = message[1] - '0';
  if (state < 0 || state > kLastState) return std::nullopt;
  RunProgress progress;
  progress.state = static_cast<RunState>(state);
  std::string_view rest = message.substr(2);
  const auto question = NextField(rest);
  const auto score = NextField(rest);
  const auto loginName = NextField(rest);
  const auto classSection = NextField(rest);
  const auto saveFailure = NextField(rest);
  const auto scoresKeptAt = NextField(rest);
  // NextField leaves `rest` as it was when it finds no line feed, so the calls after a failed one
  // fail too. Testing the sixth field thus covers the five before it, which are dereferenced
  // below. Bytes left after the sixth line feed also refuse the message.
  if (!scoresKeptAt || !rest.empty()) return std::nullopt;
  const auto questionNumber = ParseWholeNumber<int>(*question);
  const auto scoreNumber = ParseWholeNumber<long>(*score);
  if (!questionNumber || !scoreNumber || *questionNumber < 0 ||
      loginName->size() > kLongestProgressName || classSection->size() > kLongestProgressName ||
      saveFailure->size() > kLongestProgressFailure ||
      scoresKeptAt->size() > kLongestProgressPlace) {
    return std::nullopt;
  }
  progress.question = *questionNumber;
  progress.score = *scoreNumber;
  progress.loginName = std::string(*loginName);
  progress.classSection = std::string(*classSection);
  progress.saveFailure = std::string(*saveFailure);
  progress.scoresKeptAt = std::string(*scoresKeptAt);
  return progress;
}

}  // namespace lexomar::channel
