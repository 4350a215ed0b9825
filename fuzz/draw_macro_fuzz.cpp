// Drawing macro strings, the program's own and any bytes, from a pen that may stand far off the
// screen: nothing crashes, no command takes more than a screen's width of steps, and the pen
// stays within the range the console keeps it in.
//
// The input: a choice of the pen's starting place, a choice of one of the program's own strings
// to run first, then the macro string itself (the rest of the bytes).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
  const std::string macro = data.ConsumeRemainingBytesAsString();
  Run(store, pen, macro);
  // Every one of the program's strings must still work from wherever the pen was left.
  for (std::string_view own : kProgramMacros) {
    if (!RunDrawMacro(store, pen, own)) Fail("one of the program's own strings was refused", own);
  }
  return 0;
}
