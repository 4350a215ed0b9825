// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/drawing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace lexomar {

namespace {
// Pen positions are kept within this range, so that no sum of offsets can overflow.
constexpr std::int64_t kPenLimit = std::int64_t{1} << 40;

// Stops a coordinate at 2^40 in either direction. Adding a distance, itself at most 2^40, to a
// clamped coordinate therefore stays far inside 64 bits.
std::int64_t ClampPen(std::int64_t value) { return std::clamp(value, -kPenLimit, kPenLimit); }

// floor(a / b) for b > 0; wide enough for the products of two pen distances.
using Wide = __int128;
std::int64_t FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  // Integer division truncates toward zero, so a negative inexact quotient comes out one too high:
  // -3 / 2 gives -1 and is corrected to -2. Lines running to smaller coordinates need this to
  // round the same way as the others.
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<std::int64_t>(q);
}

// A cursor that only moves forward over the macro text. It holds a view, so the text must outlive
// the reader.
class MacroReader {
 public:
  explicit MacroReader(std::string_view text) : text_(text) {}

  void skipSeparators() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ',' || text_[pos_] == ';')) {
      ++pos_;
    }
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  // Reads without a bounds check, so callers test atEnd() first. The cast to unsigned char keeps
  // toupper defined for bytes above 127.
  char command() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }

  // A number with an optional sign; blanks may stand before it. Absent means `fallback`.
  struct Number {
    std::int64_t value = 0;
    bool present = false;
    // Kept apart from the value because the sign has a meaning of its own: M+5,3 is an offset
    // while M5,3 is a point.
    bool signed_ = false;
  };
  Number number() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    Number result;
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      result.signed_ = true;
      negative = text_[pos_] == '-';
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      result.present = true;
      // Capping at each digit keeps the next multiplication by ten from overflowing; the remaining
      // digits are still consumed.
      result.value = std::min(result.value * 10 + (text_[pos_] - '0'), kPenLimit);
      ++pos_;
    }
    if (negative) result.value = -result.value;
    return result;
  }
  bool comma() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};
}  // namespace

void DrawLine(ScreenStore& store, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint8_t colour) {
  const std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  // A tie goes to x, so a 45 degree line steps along x.
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  // Major axis (a) and minor axis (b) of the line; the minor coordinate at step i is the exact
  // one rounded half up, which is what stepping with an error term gives.
  const std::int64_t a0 = alongX ? x0 : y0;
  const std::int64_t b0 = alongX ? y0 : x0;
  const std::int64_t da = alongX ? dx : dy;
  const std::int64_t db = alongX ? dy : dx;
  const std::int64_t steps = std::llabs(da);
  const std::int64_t stepA = da < 0 ? -1 : 1;
  const std::int64_t screenA = alongX ? kScreenWidthPixels : kScreenHeightPixels;
  // Only the steps whose major coordinate lies on the screen can put a pixel there.
  std::int64_t first = 0;
  std::int64_t last = steps;
  if (stepA > 0) {
    // Starting at a0 = -1000 skips straight to step 1000 instead of walking there, which could
    // take up to 2^41 steps. A line wholly off this axis gets first > last and draws nothing.
    first = std::max<std::int64_t>(first, -a0);
    last = std::min<std::int64_t>(last, screenA - 1 - a0);
  } else {
    first = std::max<std::int64_t>(first, a0 - (screenA - 1));
    last = std::min<std::int64_t>(last, a0);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t a = a0 + stepA * i;
    // From (0,0) to (4,2), steps is 4 and db is 2: step 1 gives (4 + 4) / 8 = 1, step 2 gives 12 /
    // 8 = 1 and step 3 gives 16 / 8 = 2. The products can pass 64 bits, hence Wide. A single point
    // has zero steps and must avoid the division.
    const std::int64_t b =
        steps == 0 ? b0 : b0 + FloorDiv(Wide{2} * i * db + steps, Wide{2} * steps);
    if (alongX) {
      // Clamping to one pixel outside the screen keeps the narrowing to int from wrapping a far
      // coordinate back onto it.
      store.setPixel(static_cast<int>(a), static_cast<int>(std::clamp<std::int64_t>(b, -1, kScreenHeightPixels)), colour);
    } else {
      store.setPixel(static_cast<int>(std::clamp<std::int64_t>(b, -1, kScreenWidthPixels)), static_cast<int>(a), colour);
    }
  }
}

bool RunDrawMacro(ScreenStore& store, Pen& pen, std::string_view macro) {
  MacroReader reader(macro);
  for (;;) {
    reader.skipSeparators();
    if (reader.atEnd()) return true;
    bool moveOnly = false;
    char command = reader.command();
    if (command == 'B') {
      moveOnly = true;
      reader.skipSeparators();
      // A B with nothing after it ends the macro as a success.
      if (reader.atEnd()) return true;
      command = reader.command();
    }
    std::int64_t toX = pen.x;
    std::int64_t toY = pen.y;
    switch (command) {
      case 'C': {
        const auto n = reader.number();
        if (!n.present) return false;
        // Keeps the low two bits, so C5 sets 1. The continue skips the move, and a B in front of C
        // has no effect.
        pen.colour = static_cast<std::uint8_t>(n.value & 3);
        continue;
      }
      case 'U':
      case 'D':
      case 'L':
      case 'R': {
        const auto n = reader.number();
        // U alone moves one pixel, and a negative number reverses the direction: U-3 goes down
        // three.
        const std::int64_t distance = n.present ? n.value : 1;
        if (command == 'U') toY -= distance;
        if (command == 'D') toY += distance;
        if (command == 'L') toX -= distance;
        if (command == 'R') toX += distance;
        break;
      }
      case 'M': {
        const auto x = reader.number();
        if (!x.present || !reader.comma()) return false;
        const auto y = reader.number();
        if (!y.present) return false;
        // The sign of x alone decides for both coordinates: M+5,3 adds 3 to y, while M5,-3 goes to
        // y = -3.
        if (x.signed_) {
          toX += x.value;
          toY += y.value;
        } else {
          toX = x.value;
          toY = y.value;
        }
        break;
      }
      default:
        return false;
    }
    // Clamped before drawing, so that DrawLine and the next command both start from coordinates in
    // range.
    toX = ClampPen(toX);
    toY = ClampPen(toY);
    if (!moveOnly) DrawLine(store, pen.x, pen.y, toX, toY, pen.colour);
    pen.x = toX;
    pen.y = toY;
  }
}

}  // namespace lexomar
