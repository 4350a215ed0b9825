/*
 * Packs the screen into a frame row by row, four pixels to a byte, the leftmost in the top bits.
 */
#include "console/browser/browser_channel.h"

namespace lexomar::channel {

Frame PackScreen(const ScreenStore& store) {
  Frame frame{};
  std::size_t byte = 0;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; x += 4, ++byte) {
      // Colours 3, 0, 1, 2 give 0xC6.
      frame[byte] = static_cast<std::uint8_t>(store.pixel(x, y) << 6 | store.pixel(x + 1, y) << 4 |
                                              store.pixel(x + 2, y) << 2 | store.pixel(x + 3, y));
    }
  }
  return frame;
}

}  // namespace lexomar::channel
