// SPDX-License-Identifier: GPL-3.0-or-later
// What a browser run and the server that serves its page say to each other over their socket
// pair. The pair keeps message boundaries (SOCK_SEQPACKET): one message is one packet, and its
// first byte says what it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/run_progress.h"
#include "console/screen_store.h"

namespace lexomar::channel {

// The whole screen at 2 bits a pixel (the colour index), rows from the top, four pixels a
// byte with the leftmost pixel in the two highest bits.
inline constexpr std::size_t kFrameBytes = kScreenWidthPixels * kScreenHeightPixels / 4;
using Frame = std::array<std::uint8_t, kFrameBytes>;

Frame PackScreen(const ScreenStore& store);

// A progress message: its type, the state's digit, then the question, the score, the login name,
// the class section, the save's failure and where the scores were kept instead, each ended by a
// line feed (the names come from line input, which never holds one). Names longer than
// kLongestProgressName are cut, a failure longer than kLongestProgressFailure and a place
// longer than kLongestProgressPlace too.
inline constexpr std::size_t kLongestProgressName = 80;
inline constexpr std::size_t kLongestProgressFailure = 200;
inline constexpr std::size_t kLongestProgressPlace = 4096;
std::string PackProgress(const RunProgress& progress);
// Nothing if `message` is not a whole progress message.
std::optional<RunProgress> UnpackProgress(std::string_view message);

// From the run to the server. The run's frames are numbered from 1 in the order they go (the
// pair keeps the order and loses nothing): a key may name the frame its page showed.
inline constexpr char kFrame = 'F';      // then the kFrameBytes of the screen
inline constexpr char kBell = 'B';       // the bell sounds
inline constexpr char kCursorAt = 'C';   // then the row and the column, one byte each
inline constexpr char kCursorOff = 'O';  // the line input's cursor is gone
inline constexpr char kProgress = 'P';   // then the run's progress, as PackProgress packs it

// From the server to the run.
// Then the key's code and scan code, and, for a key pressed while the page showed a frame of
// the run, that frame's number (kFrameNumberBytes, lowest byte first).
inline constexpr char kKey = 'K';
inline constexpr char kQuit = 'Q';  // the run is to stop as a closed window stops it

inline constexpr std::size_t kKeyBytes = 3;
inline constexpr std::size_t kFrameNumberBytes = 8;
inline constexpr std::size_t kKeyNamingFrameBytes = kKeyBytes + kFrameNumberBytes;

// The largest message either side sends: a frame with its type.
inline constexpr std::size_t kLargestMessageBytes = 1 + kFrameBytes;

}  // namespace lexomar::channel
