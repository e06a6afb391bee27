// File names in the program's texts, and names whose bytes are not UTF-8.
//
// A name may hold any byte but "/" and NUL. Wherever a name or path is shown or written (the report,
// the job's entries and failure texts, the summary file, the status line, the path box), the
// characters that would break a line or hide themselves are written visibly, so that one file is
// always one block and one line:
//
//     tab, line feed, carriage return            \t  \n  \r
//     any other C0 control, DEL, C1 control      \xHH   (two upper-case hexadecimal digits: \x1B, \x7F, \x85)
//     line separator, paragraph separator        \u2028  \u2029
//     a byte that is not UTF-8 (see below)       \xHH   (the byte itself: \xFF)
//
// (Any other lone surrogate, which no name decoded from bytes holds, is written \uHHHH.) Every other
// character, the backslash included, is written as it is, so a name without such characters reads
// exactly as before. The escapes are for reading: a name holding a backslash and an "n" reads like
// one holding a line feed.
//
// Paths from the command line are decoded from their bytes without loss: valid UTF-8 as UTF-8 (a
// leading byte-order mark kept, which Qt's own decoding drops), and each byte that is not part of
// valid UTF-8 as the lone surrogate U+DC80 + (byte - 0x80), which no decoded name ever holds. Such a
// path can be recognised, and turned back into its bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvel {

// The text with the characters listed above escaped.
QString EscapeControlCharacters(const QString& text);

// The last component of a path, as it is. Texts name a file by FileNameForText.
QString FileNameOf(const QString& path);

// A desktop shortcut (".lnk"), which the window takes no more than a folder. Judged by its exact
// extension: "notes.LNK" is an ordinary file.
bool IsShortcutName(const QString& path);

// The name every text of the program gives a file: the path's last component, escaped.
QString FileNameForText(const QString& path);

// The bytes of a command-line argument (or any native path) as a path, without loss.
QString PathFromNativeBytes(QByteArrayView bytes);
// The path holds bytes that are not UTF-8 and so cannot be opened through Qt's file names.
bool HasBytesNotUtf8(const QString& path);
// The native bytes of a path from PathFromNativeBytes (or of any other path).
QByteArray NativeBytesOfPath(const QString& path);

// The temporary file a save writes beside its target before the file takes the target's place:
// "." + the target's name (at most its first 200 bytes, never cut inside a UTF-8 sequence, so that the
// temporary name stays within the 255 bytes a name may have) + ".quorvel-" + six random letters or
// digits: hidden, and telling whose it is, so that no file of the user's is ever taken for one.
QByteArray TemporaryNameBeside(const QByteArray& targetName);
// Whether name is one TemporaryNameBeside can give for the target.
bool IsTemporaryNameBeside(const QByteArray& targetName, const QByteArray& name);

// A name from a checksum file may be megabytes long, and the toolkit lays out every character of a
// text it is given, on each repaint, however little of it fits: seconds for such a name, during
// which the window is frozen. Windows show at most this many characters of a name or path; a table
// cell, a status line or a screen reader has no use for more.
inline constexpr qsizetype kShownNameLimit = 2000;

// The text when it has at most limit characters; else its first and last characters around "…",
// limit in all, so that it still tells which file it is. A surrogate pair is never split.
QString ElideMiddle(const QString& text, qsizetype limit = kShownNameLimit);
// PathFromNativeBytes of the bytes, elided the same way when they are more than limit: of at most
// limit bytes, their first and last, never splitting a UTF-8 sequence.
QString ElideMiddleOfNativeBytes(QByteArrayView bytes, qsizetype limit = kShownNameLimit);

} // namespace quorvel
