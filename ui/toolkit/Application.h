// The process-wide settings of the desktop toolkit, made once before any window exists.
#pragma once

namespace quorvel {

// One style on every desktop and the compiled-in pictures. Needs the QApplication to exist.
void SetUpApplication();

} // namespace quorvel
