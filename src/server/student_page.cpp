// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/student_page.h"

#include <string_view>

#include "console/cp437.h"
#include "console/screen_store.h"
#include "server/page_files.h"

namespace lexomar {

namespace {
// Fills the student's page template with two JavaScript arrays, the screen's colours and the
// characters that can be typed, both taken from the console's own code so that page and program
// agree. Each page is built at its first request and kept.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // The search goes on behind the inserted value, so a value that held the placeholder could not
  // loop forever.
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// The four colours as the console shows them: the drill's background and palette.
std::string PaletteArray() {
  ScreenStore colours;
  colours.setColours(0, 1);
  std::string array = "[";
  for (std::uint8_t index = 0; index < 4; ++index) {
    const Rgb rgb = colours.colourOf(index);
    if (index > 0) array += ", ";
    array += "[" + std::to_string(rgb.red) + ", " + std::to_string(rgb.green) + ", " +
             std::to_string(rgb.blue) + "]";
  }
  return array + "]";
}

// The characters a key message may carry, as a JavaScript array of strings.
std::string TypeableArray() {
  std::string array = "[";
  // An int, since an 8-bit counter would wrap from 255 to 0 and never end the loop.
  for (int code = 1; code < 256; ++code) {
    if (!IsPrintableCp437(static_cast<std::uint8_t>(code))) continue;
    std::string character = Cp437ToUtf8(static_cast<std::uint8_t>(code));
    // Unescaped, a quote would end the JavaScript string and a backslash would swallow the quote
    // after it.
    if (character == "\"" || character == "\\") character = "\\" + character;
    if (array.size() > 1) array += ",";
    array += "\"" + character + "\"";
  }
  return array + "]";
}

std::string BuildStudentPage() {
  std::string page(pages::kStudent);
  ReplaceAll(page, "@PALETTE@", PaletteArray());
  ReplaceAll(page, "@TYPEABLE@", TypeableArray());
  return page;
}
}  // namespace

const std::string& StudentPage() {
  static const std::string page = BuildStudentPage();
  return page;
}

const std::string& ClassFullPage() {
  static const std::string page(pages::kClassFull);
  return page;
}

}  // namespace lexomar
