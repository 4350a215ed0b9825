// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal type says about the terminal, read from the terminfo database before the
// terminal is taken over.
#pragma once

namespace lexomar {

// Whether terminal type `type` is known and can place the cursor. A type that cannot (dumb)
// would get every screen run together on one row.
bool CanPlaceTheCursor(const char* type);

}  // namespace lexomar
