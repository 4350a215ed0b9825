// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace lexomar::test {

// Reads the whole file through stream iterators, in binary mode so that its line ends arrive
// unchanged.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lexomar::test
