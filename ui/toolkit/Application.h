// The process-wide settings of the desktop toolkit, made once before any window exists.
#pragma once

namespace quorvel {

// One style on every desktop, the substitutes for the fonts the layout names, and the compiled-in
// pictures. Needs the QApplication to exist.
void SetUpApplication();

// Quit: asks every window to close, each on its own. QApplication::closeAllWindows stops at the first
// that stays open, and a checksum-file window stays open until the file it is saving is whole.
void CloseEveryWindow();

} // namespace quorvel
