// The process-wide settings of the desktop toolkit, made once before any window exists.
#pragma once

namespace quorvel {

// Starts reading the font configuration on a thread of its own, before the QApplication is made, so
// that it is read while the program connects to the display. For the windows only: the command line
// never reads it.
void StartLoadingFonts();

// One style on every desktop and the compiled-in pictures; waits for the font configuration to be
// read. Needs the QApplication to exist.
void SetUpApplication();

} // namespace quorvel
