// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing macro strings, the program's own and any bytes, from a pen that may stand far off the
// screen: nothing crashes, no command takes more than a screen's width of steps, and the pen
// stays within the range the console keeps it in. Besides, one line between any two points near
// the screen gives the very pixels that walking every one of its steps would give.
//
// The input: from its end, the pen's starting place and colour, a choice of one of the program's
// own strings to run first and the ends of the line; from its front, the macro string.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/drawing.h"
#include "console/screen_store.h"

namespace lexomar {
namespace {

// The widest the console lets the pen go, either way along either axis.
constexpr std::int64_t kPenLimit = std::int64_t{1} << 40;

// The strings the drill draws its frames and rules with.
constexpr std::array<std::string_view, 10> kProgramMacros{
    "C1",
    "BU40 BL100 U40 R200 D40 L200",
    "C0 M -170,-88",
    "C2 R350",
    "BR60 BU35",
    "L130 D20 R130 U20",
    "C0 M -270,-55",
    "BU35 BR70",
    "BM 160,100",
    "BM+1099511627776,-1099511627776",
};

// Places far off the screen and on its edges, besides any place in the range.
constexpr std::array<std::int64_t, 12> kEdgePlaces{
    -kPenLimit, kPenLimit, -1, 0, 1, 199, 200, 319, 320, -1'000'000, 1'000'000, kPenLimit - 1};

std::int64_t PlaceOf(FuzzedDataProvider& data) {
  if (data.ConsumeBool()) return data.PickValueInArray(kEdgePlaces);
  return data.ConsumeIntegralInRange<std::int64_t>(-kPenLimit, kPenLimit);
}

[[noreturn]] void Fail(const char* what, std::string_view macro) {
  std::fprintf(stderr, "draw macro fault: %s in \"%.*s\"\n", what, static_cast<int>(macro.size()),
               macro.data());
  std::abort();
}

// Runs one string and checks what it left.
void Run(ScreenStore& store, Pen& pen, std::string_view macro) {
  const auto started = std::chrono::steady_clock::now();
  RunDrawMacro(store, pen, macro);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  if (pen.x < -kPenLimit || pen.x > kPenLimit || pen.y < -kPenLimit || pen.y > kPenLimit) {
    Fail("the pen left the range the console keeps it in", macro);
  }
  if (pen.colour > 3) Fail("the pen took a colour beyond 3", macro);
  // A command draws at most one pixel for each column or row of the screen, however long its
  // line: a string of n bytes has at most n commands. A generous bound per command keeps this
  // free of false alarms on a loaded machine while still catching a line stepped off screen.
  const auto limit = std::chrono::milliseconds(100) + std::chrono::microseconds(100) * macro.size();
  if (elapsed > limit) Fail("a string took far longer than its commands can need", macro);
}

// Ends near enough to the screen that every step of a line can be walked one by one.
constexpr std::int64_t kNearPixels = 2000;

// floor(a / b) for b > 0.
std::int64_t Floor(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// The screen pixels of the same line walked over every one of its steps, on screen or not, each
// at its exact place rounded half up along the shorter axis: what the clipped line must set.
std::vector<std::pair<int, int>> WalkedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                            std::int64_t y1) {
  std::vector<std::pair<int, int>> pixels;
  const std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  for (std::int64_t i = 0; i <= steps; ++i) {
    std::int64_t x = x0;
    std::int64_t y = y0;
    if (steps != 0) {
      if (alongX) {
        x = x0 + (dx < 0 ? -i : i);
        y = y0 + Floor(2 * i * dy + steps, 2 * steps);
      } else {
        y = y0 + (dy < 0 ? -i : i);
        x = x0 + Floor(2 * i * dx + steps, 2 * steps);
      }
    }
    if (x >= 0 && y >= 0 && x < kScreenWidthPixels && y < kScreenHeightPixels) {
      pixels.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
  }
  return pixels;
}

void CheckClipping(FuzzedDataProvider& data) {
  std::int64_t ends[4];
  for (auto& end : ends) end = data.ConsumeIntegralInRange<std::int64_t>(-kNearPixels, kNearPixels);
  ScreenStore clipped;
  const auto before = clipped.version();
  DrawLine(clipped, ends[0], ends[1], ends[2], ends[3], 3);
  const auto walked = WalkedLine(ends[0], ends[1], ends[2], ends[3]);
  // One pixel set on the screen for each step that lies on it, and each where the walk puts it.
  bool same = clipped.version() - before == walked.size();
  for (const auto& [x, y] : walked) same = same && clipped.pixel(x, y) == 3;
  if (!same) {
    std::fprintf(stderr,
                 "draw macro fault: the line from %lld,%lld to %lld,%lld is clipped wrong\n",
                 static_cast<long long>(ends[0]), static_cast<long long>(ends[1]),
                 static_cast<long long>(ends[2]), static_cast<long long>(ends[3]));
    std::abort();
  }
}

}  // namespace
}  // namespace lexomar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  FuzzedDataProvider data(bytes, size);
  ScreenStore store;
  Pen pen;
  pen.x = PlaceOf(data);
  pen.y = PlaceOf(data);
  pen.colour = data.ConsumeIntegralInRange<std::uint8_t>(0, 3);
  const auto first = data.ConsumeIntegralInRange<std::size_t>(0, kProgramMacros.size());
  if (first < kProgramMacros.size()) Run(store, pen, kProgramMacros[first]);
  CheckClipping(data);
  const std::string macro = data.ConsumeRemainingBytesAsString();
  Run(store, pen, macro);
  // Every one of the program's strings must still work from wherever the pen was left.
  for (std::string_view own : kProgramMacros) {
    if (!RunDrawMacro(store, pen, own)) Fail("one of the program's own strings was refused", own);
  }
  return 0;
}
