// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_token.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/whole_file.h"

namespace lexomar {

namespace {
// Makes the teacher's token or reads it from a file, and compares a given text with it. Both
// sources return nullopt with error set when they fail. A token made here has 32 characters from
// 0-9 and a-f, so it would also pass the rules for a token file.
constexpr std::size_t kTokenBits = 128;
constexpr std::size_t kShortestToken = 16;
constexpr std::size_t kLongestToken = 256;

// The ranges are spelled out because std::isalnum depends on the locale and is undefined for a
// negative char.
bool IsTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '~' || c == '-';
}
}  // namespace

std::optional<std::string> NewTeacherToken(std::string& error) {
  std::array<unsigned char, kTokenBits / 8> bytes{};
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
  // goes on from got until all 16 are there.
  while (got < bytes.size()) {
    const ssize_t size = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (size < 0) {
      if (errno == EINTR) continue;
      error = std::string("no random bytes for the teacher's token: ") + std::strerror(errno);
      return std::nullopt;
    }
    got += static_cast<std::size_t>(size);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char byte : bytes) {
    // The high half comes first: the byte 0x3f becomes "3f".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0xf];
  }
  return token;
}

std::optional<std::string> ReadTeacherTokenFile(const std::filesystem::path& file,
                                                std::string& error) {
  const std::string name = file.string();
  std::string content;
  if (const auto fault = ReadWholeFile(name, {.maxBytes = kLargestTokenFileBytes}, content)) {
    if (fault->kind == FileReadFault::Kind::kTooLarge) {
      error = name + ": longer than " + std::to_string(kLargestTokenFileBytes) +
              " bytes: not a token file";
    } else {
      error = name + ": " + std::strerror(fault->errorNumber);
    }
    return std::nullopt;
  }
  // Without a newline find gives npos and substr takes the whole content. Lines after the first
  // are ignored, and a '\r' left by a CRLF ending is dropped before the length is tested.
  std::string token = content.substr(0, content.find('\n'));
  if (!token.empty() && token.back() == '\r') token.pop_back();
  if (token.size() < kShortestToken || token.size() > kLongestToken ||
      !std::all_of(token.begin(), token.end(), IsTokenCharacter)) {
    error = name + ": the first line must be the token: " + std::to_string(kShortestToken) +
            " to " + std::to_string(kLongestToken) + " letters, digits or . _ ~ -";
    return std::nullopt;
  }
  return token;
}

// Two empty texts count as the same; TeacherGate::check passes only a given text that is not
// empty.
bool SameToken(std::string_view given, std::string_view token) {
  // Every character of the token is looked at, whatever the given one holds; only the length
  // may show.
  unsigned difference = given.size() == token.size() ? 0U : 1U;
  // The loop covers the token's length only, so for "abcd" against "abc" the starting 1 alone
  // makes the result false. Differing bits are gathered with |= and never cleared, and a given
  // text that is too short is read as '\0' past its end.
  for (std::size_t i = 0; i < token.size(); ++i) {
    const char other = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned>(static_cast<unsigned char>(other ^ token[i]));
  }
  return difference == 0;
}

}  // namespace lexomar
