// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace lexomar {

namespace {
// Turns the store's colour indexes into RGB rows in memory and hands them to libpng, which writes
// them to a file created or emptied at the path. FileCloser lets the unique_ptr close that file on
// every return. Failures come back as text, and success is reported only after the last flush.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

std::string WriteScreenPng(const ScreenStore& store, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot create " + path + ": " + std::strerror(errno);

  // With no error callbacks passed, libpng prints its message and jumps to the setjmp point below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  // The rows are built before libpng's error jump can happen, so nothing leaks past it.
  std::vector<png_byte> rgb(static_cast<std::size_t>(kScreenWidthPixels) * kScreenHeightPixels * 3);
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      const Rgb colour = store.colourOf(store.pixel(x, y));
      // Three bytes per pixel, row after row: x = 2, y = 1 starts at (320 + 2) * 3 = 966.
      png_byte* out = &rgb[(static_cast<std::size_t>(y) * kScreenWidthPixels + x) * 3];
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
    }
  }
  std::vector<png_bytep> rows(kScreenHeightPixels);
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    rows[y] = &rgb[static_cast<std::size_t>(y) * kScreenWidthPixels * 3];
  }
  // Returns 0 when first called; an error in a libpng call below comes back here with a non-zero
  // value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kScreenWidthPixels, kScreenHeightPixels, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Bytes may still sit in the stdio buffer, and FileCloser drops the result of fclose, so a full
  // disk must be noticed here.
  if (std::fflush(file.get()) != 0) return "cannot write " + path;
  return {};
}

}  // namespace lexomar
