/*
 * Maps each RowStatus to one fixed entry of a table indexed by the enum's value. Each entry holds
 * a severity, a symbol, words, colours for light and dark backgrounds, the command-line status and
 * whether it is always a problem. The row's status text, its problem flag and its colour are all
 * read from that entry. StatusMeaning is the one function that does not read the table: it builds
 * a tooltip sentence for each status from the checksum file's name, the algorithm and the row's
 * reason.
 */
#include "ui/checksums/ChecksumStatus.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// In the order of RowStatus. The colours read at 4.5:1 or better on white and on the dark themes'
// backgrounds (#1e1e1e to #353535).
const std::array<StatusLook, kRowStatusCount> kLooks{{
    {RowStatus::Ok, 8, "\u2714", "OK", QColor(0x1a, 0x7f, 0x37), QColor(0x56, 0xd3, 0x64), CheckStatus::Ok, false},
    {RowStatus::Failed, 0, "\u2716", "does not match", QColor(0xc0, 0x1c, 0x28), QColor(0xff, 0x7b, 0x72),
     CheckStatus::Failed, true},
    {RowStatus::Missing, 3, "\u25cb", "not here", QColor(0x5e, 0x5e, 0x5e), QColor(0xa8, 0xa8, 0xa8),
     CheckStatus::Missing, false},
    {RowStatus::Unreadable, 1, "\u26a0", "cannot be read", QColor(0x8a, 0x4b, 0x00), QColor(0xf0, 0xb4, 0x29),
     CheckStatus::Unreadable, true},
    {RowStatus::ImproperLine, 4, "?", "improperly formatted line", QColor(0x6f, 0x42, 0xc1), QColor(0xc2, 0x97, 0xff),
     std::nullopt, true},
    {RowStatus::ListNotRead, 2, "\u26a0", "", QColor(0x8a, 0x4b, 0x00), QColor(0xf0, 0xb4, 0x29), std::nullopt, true},
    {RowStatus::NotListed, 6, "+", "new: not in the checksum file", QColor(0x1f, 0x5f, 0xae), QColor(0x79, 0xb8, 0xff),
     std::nullopt, true},
    {RowStatus::NotSearched, 5, "\u26a0", "not searched for new files", QColor(0x8a, 0x4b, 0x00),
     QColor(0xf0, 0xb4, 0x29), std::nullopt, true},
    {RowStatus::Listed, 9, "\u2714", "listed", QColor(0x1a, 0x7f, 0x37), QColor(0x56, 0xd3, 0x64), std::nullopt, false},
    {RowStatus::Skipped, 7, "\u2013", "skipped", QColor(0x5e, 0x5e, 0x5e), QColor(0xa8, 0xa8, 0xa8), std::nullopt,
     false},
}};

} // namespace

// Indexes the table by the enum's value, so the table's entries must stay in RowStatus order; the
// assertion catches an entry out of place in debug builds.
const StatusLook& LookOf(RowStatus status) {
    const StatusLook& look = kLooks[static_cast<size_t>(status)];
    Q_ASSERT(look.status == status);
    return look;
}

// Searches for the entry whose commandLine equals the given status and takes the first match. In
// the table only Ok, Failed, Missing and Unreadable carry a command-line status, so those are the
// only rows this can return.
RowStatus RowStatusOf(CheckStatus status) {
    const auto look = std::find_if(kLooks.begin(), kLooks.end(),
                                   [status](const StatusLook& look) { return look.commandLine == status; });
    Q_ASSERT(look != kLooks.end());
    return look->status;
}

// Failed, Unreadable, ImproperLine, ListNotRead, NotListed and NotSearched are problems whatever
// the flag; Missing is one only when missingIsProblem is set; Ok, Listed and Skipped never are.
bool IsProblem(RowStatus status, bool missingIsProblem) {
    return LookOf(status).alwaysProblem || (status == RowStatus::Missing && missingIsProblem);
}

QString StatusText(const ChecksumRow& row) {
    const StatusLook& look = LookOf(row.status);
    QString words = QString::fromUtf8(look.words);
    // "not here" says all that "No such file or directory" would.
    if (!row.reason.isEmpty() && row.status != RowStatus::Missing) {
        // ListNotRead has no words of its own, so its text is the reason alone; other statuses add
        // ": reason". For example, Unreadable with "Permission denied" gives "cannot be read:
        // Permission denied".
        words = words.isEmpty() ? row.reason : words + QStringLiteral(": ") + row.reason;
    }
    return QString::fromUtf8(look.symbol) + QLatin1Char(' ') + words;
}

QString StatusMeaning(const ChecksumRow& row, const QString& list, const QString& algorithm) {
    // With algorithm "SHA-256" the sentences read "SHA-256 digest"; with an empty algorithm, just
    // "digest".
    const QString digest = algorithm.isEmpty() ? QStringLiteral("digest") : algorithm + QStringLiteral(" digest");
    // Unreadable, ListNotRead, NotSearched and Skipped insert row.reason into their sentence; the
    // other statuses do not use it, and Missing, ImproperLine and NotListed name only the checksum
    // file.
    switch (row.status) {
    case RowStatus::Ok:
        return QStringLiteral("Its %1 is the one %2 gives: the file is intact.").arg(digest, list);
    case RowStatus::Failed:
        return QStringLiteral("Its %1 is not the one %2 gives: the file is damaged, or it is not the file that "
                              "was published. Download it again, or restore it from another copy.")
            .arg(digest, list);
    case RowStatus::Missing:
        return QStringLiteral("%1 lists it, but there is no such file in this folder. That is expected for the "
                              "files of a release you did not download; in a backup, the file has gone.")
            .arg(list);
    case RowStatus::Unreadable:
        return QStringLiteral("It is listed, but it could not be read (%1), so whether it is intact is not known. "
                              "Check that you may read it, and that its disk answers.")
            .arg(row.reason);
    case RowStatus::ImproperLine:
        return QStringLiteral("This line of %1 is neither a checksum line nor a comment, so it checks nothing. A "
                              "checksum file that was cut short or edited by hand can have such lines.")
            .arg(list);
    case RowStatus::ListNotRead:
        return QStringLiteral("This checksum file could not be used (%1): none of its files was checked.")
            .arg(row.reason);
    case RowStatus::NotListed:
        return QStringLiteral("This file is in the folder, but %1 does not list it, so nothing tells whether it is "
                              "intact.")
            .arg(list);
    case RowStatus::NotSearched:
        return QStringLiteral("This path in the checksum file's folder could not be looked at (%1), so files under "
                              "it may be missing from the new files.")
            .arg(row.reason);
    case RowStatus::Listed:
        return QStringLiteral("Its %1 is in the new checksum file.").arg(digest);
    case RowStatus::Skipped:
        return QStringLiteral("Not in the new checksum file: %1.").arg(row.reason);
    }
    // Reached only for a value outside the enum, which then gets an empty tooltip.
    return QString();
}

QColor StatusColour(RowStatus status, bool darkBackground) {
    const StatusLook& look = LookOf(status);
    // Only picks one of the entry's two colours; which background counts as dark is the caller's
    // decision.
    return darkBackground ? look.onDark : look.onLight;
}

} // namespace quorvel
