// The pictures compiled into the program, each drawn from its SVG source at the very size and
// display scale it is shown at, so that it is sharp at 1x, 1.5x, 2x and any other scale.
#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

namespace quorvel {

// Registers the pictures with Qt's resource system; safe to call more than once.
void InitPictures();

// The copy picture of the copy buttons, drawn on a 24 by 24 grid: two overlapping pages.
QIcon CopyPicture();
// The paste picture of the verification dialog: a clipboard with a sheet of paper.
QIcon PastePicture();
// The red cross of the status strip's cancel button.
QIcon CancelPicture();
// The red cross on a round badge of the cancel item in its drop-down.
QIcon CancelItemPicture();
// The small icon of the message and About windows.
QIcon DialogPicture();
// The application icon, made for 16, 32, 48, 64, 128 and 256 pixels.
QIcon ApplicationPicture();
// The same at the sizes title bars and task bars show it at, 16 to 64 pixels, without the large ones
// of window switchers: quick to draw.
QIcon SmallApplicationPicture();

} // namespace quorvel
