// Writing the program's text files: UTF-8 without a byte-order mark, created anew or replacing
// an existing file as a whole.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quorvel {

// Writes text (line ends already in it) to path the way a careful editor saves, and returns true
// only once every byte is on the disk.
//
// - A new file, or a regular file with one name in a folder the user may write, is replaced as a
//   whole: the text goes to a temporary file beside it, which then takes the file's place with its
//   owner and permission bits. A failure at any step leaves the old file as it was.
// - A regular file that cannot be replaced that way (it has several hard links, its folder may not
//   be written, or it belongs to someone else) is written in place, so that it stays the same file.
//   The space for the text is reserved first, so a full disk fails before anything is overwritten.
// - A symbolic link is followed: the file it leads to is written by the same rules, the link stays.
// - A file the user may not write, a folder, a FIFO, a device or a socket is never written.
//
// On failure returns false with the reason in *error (if given), in the system's words where the
// system gave one ("No space left on device").
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr);
// The same for bytes written as they are: a checksum file names files by their bytes, which need not
// be UTF-8.
bool WriteBytesFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Test seam: called on the writing thread once the text is whole in the temporary file, before it takes
// the target's place: a test holds a save there, as a slow disk would.
void SetBeforeReplacingForTesting(std::function<void()> hook);

// The text as the lines of a file: cut at every "\n", empty pieces kept, each piece followed by
// "\r\n". A text that ends in "\n" therefore leaves a final empty line.
QString WithCrLfLines(const QString& text);

} // namespace quorvel
