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

// Quit: asks every window to close, each on its own. QApplication::closeAllWindows stops at the first
// that stays open, and a checksum-file window stays open until the file it is saving is whole.
void CloseEveryWindow();

} // namespace quorvel
