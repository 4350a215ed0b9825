// SPDX-License-Identifier: GPL-3.0-or-later
// Where a file goes that could not be saved where it was to go, at a moment when nobody is left
// to be asked (the run ends): into a folder kept for such files, by the same rules as every save
// (the whole file or nothing, a numbered backup of a file it replaces), or else whole onto
// standard error, where the server's log (the journal) takes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexomar {

// Makes `folder` (an absolute path) where it is missing, for its owner alone (mode 0700, and so
// any folder above it that is missing), and checks that it can take files. A folder another user
// owns is not used: in a folder all may write in, as /var/tmp, someone else could have made it
// first to read or change what goes into it. False, with `error` set (upper case, as the drill's
// reports are), if it cannot be used.
bool MakeFallbackFolder(const std::string& folder, std::string& error);

// Saves `content` as the file `name` (a bare name) in `folder`, made as MakeFallbackFolder makes
// it. The path of the file; nothing, with `error` set, when it could not be saved there.
std::optional<std::string> SaveInFolder(const std::string& folder, const std::string& name,
                                        std::string_view content, std::string& error);

// Writes `content` whole to standard error, between a line that names the file and says why it
// is there and a line that ends it, all in one write where the system takes it whole, so that the
// lines of the server and of other runs on the same standard error do not come in between.
void WriteWholeToStandardError(const std::string& name, std::string_view why,
                               std::string_view content);

// The line that ends a file written to standard error: "lexomar: END OF BKOLPEN.VK1".
std::string StandardErrorEndLine(const std::string& name);

}  // namespace lexomar
