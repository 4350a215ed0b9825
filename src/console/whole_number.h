// SPDX-License-Identifier: GPL-3.0-or-later
// A whole number as a command line, a key script or a message between the server and a run
// writes it.
#pragma once

#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

namespace lexomar {

// `text` as a number from `low` to `high`, or std::nullopt: decimal digits and nothing else (a
// minus sign before them for a negative number; no plus sign, no blank).
template <std::integral Number>
std::optional<Number> ParseWholeNumber(std::string_view text,
                                       Number low = std::numeric_limits<Number>::min(),
                                       Number high = std::numeric_limits<Number>::max()) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace lexomar
