// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the desktop icon from a picture of the program's own screen: cuts a rectangle out of it,
// centres that on a square of the screen's background colour and enlarges it by a whole number,
// each pixel becoming a block, so that the 8 x 8 letters stay sharp.
//
//   icon_from_screen SCREEN.png X Y WIDTH HEIGHT SCALE ICON.png
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row after row

  // The first of the three bytes of the pixel at (x, y), both within the picture.
  unsigned char* pixel(int x, int y) {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                3];
  }
};

bool ReadPicture(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) {
    std::cerr << "icon_from_screen: " << path << ": " << image.message << '\n';
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    std::cerr << "icon_from_screen: " << path << ": " << image.message << '\n';
    return false;
  }
  return true;
}

bool WritePicture(const char* path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr) == 0) {
    std::cerr << "icon_from_screen: " << path << ": " << image.message << '\n';
    return false;
  }
  return true;
}

bool ReadNumber(const char* text, int& number) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 4096) return false;
  number = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int left = 0, top = 0, width = 0, height = 0, scale = 0;
  if (argc != 8 || !ReadNumber(argv[2], left) || !ReadNumber(argv[3], top) ||
      !ReadNumber(argv[4], width) || !ReadNumber(argv[5], height) || !ReadNumber(argv[6], scale) ||
      width == 0 || height == 0 || scale == 0) {
    std::cerr << "usage: icon_from_screen SCREEN.png X Y WIDTH HEIGHT SCALE ICON.png\n";
    return 2;
  }
  Picture screen;
  if (!ReadPicture(argv[1], screen)) return 1;
  if (left + width > screen.width || top + height > screen.height) {
    std::cerr << "icon_from_screen: the rectangle lies outside the " << screen.width << " x "
              << screen.height << " screen\n";
    return 1;
  }
  const int side = std::max(width, height);
  const int offsetX = (side - width) / 2;
  const int offsetY = (side - height) / 2;
  Picture icon;
  icon.width = side * scale;
  icon.height = side * scale;
  icon.rgb.resize(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 3);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const int squareX = x / scale - offsetX;
      const int squareY = y / scale - offsetY;
      const bool inside = squareX >= 0 && squareX < width && squareY >= 0 && squareY < height;
      // Around the rectangle: the colour of the screen's bottom right corner, on the bottom row
      // that the drill keeps blank, so its background.
      const int sourceX = inside ? left + squareX : screen.width - 1;
      const int sourceY = inside ? top + squareY : screen.height - 1;
      const unsigned char* from = screen.pixel(sourceX, sourceY);
      std::copy(from, from + 3, icon.pixel(x, y));
    }
  }
  return WritePicture(argv[7], icon) ? 0 : 1;
}
