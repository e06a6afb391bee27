// The one table of what each row's status is called and how it looks in the checksum-file window: its
// words (the window's own: "does not match", "cannot be read", "not here"), the symbol beside them so that
// no status is told by colour alone, its colour, how bad it is (the order of "Problems first"), what it
// means and what to do (the row's tooltip), and the status the command line gives the same entry, whose
// words are coreutils' (FAILED, FAILED open or read, OK: CheckResultLine).
#pragma once

#include "engine/ChecksumFormat.h"
#include "ui/checksums/ChecksumRow.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quorvel {

struct StatusLook {
    RowStatus status;
    int severity;                           // 0 the worst; "Problems first" lists by it
    const char* symbol;                     // shown before the words
    const char* words;                      // the window's words, followed by ": reason" where there is one
    QColor onLight;                         // the words' colour on a light background (4.5:1 or better)...
    QColor onDark;                          // ...and on a dark one; invalid: the view's own text colour
    std::optional<CheckStatus> commandLine; // the entry's status as `quorvel --check` prints it
    bool alwaysProblem;                     // a problem whatever the choice about files that are not here
};

const StatusLook& LookOf(RowStatus status);

// The row of an entry the command line would print with this status.
RowStatus RowStatusOf(CheckStatus status);

// Whether a row needs the user's attention. Files that are not here do when the user counts them as
// problems (a folder's own checksum file, a backup), and not when a checksum file lists a whole release of
// which the user has one file.
bool IsProblem(RowStatus status, bool missingIsProblem);

// "✖ does not match", "⚠ cannot be read: Permission denied".
QString StatusText(const ChecksumRow& row);
// What the status means and what to do about it, for the row's tooltip. list names the checksum file,
// algorithm the row's algorithm as the window names it ("SHA-256"), or is empty.
QString StatusMeaning(const ChecksumRow& row, const QString& list, const QString& algorithm);
// The colour of the status's words on a background of this lightness; invalid for the view's own.
QColor StatusColour(RowStatus status, bool darkBackground);

} // namespace quorvel
