// What the checksum window says at a glance: the verdict's level and colours, and the summary line
// of counts ("1,234 OK · 2 FAILED · 1 missing · 3 lines improperly formatted").
#pragma once

#include "engine/ChecksumJobs.h"
#include "engine/ExpectedDigest.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel {

class ChecksumResultsModel;

enum class VerdictLevel {
    Neutral, // nothing decided yet: the desktop's own colours
    Good,    // every file is intact
    Warning, // stopped before the end, without a problem so far
    Bad      // a problem
};

// The banner a verdict is shown on, and its text. Always also said in words; the colours are chosen
// to read at 4.5:1 or better, and to stand out on light and dark desktop themes alike. Invalid for
// Neutral.
struct VerdictColours {
    QColor background;
    QColor text;
};
VerdictColours ColoursOf(VerdictLevel level);

// What a check found, and how it is to be told.
struct CheckFacts {
    bool missingIsProblem = true;    // listed files that are not here count as problems
    bool cancelled = false;          // the check was stopped before its end
    std::optional<int64_t> newFiles; // new files found, once they were looked for
    QString listNames;               // the checksum file ("SHA256SUMS"), or several: "SHA256SUMS and SHA512SUMS"
};

struct CheckVerdict {
    VerdictLevel level = VerdictLevel::Neutral;
    QString headline; // without its symbol
    QString summary;
};

// The verdict of a check that is over (or was cancelled), in words. It tells apart three facts: files
// here that do not match or cannot be read (the alarm), listed files that are not here (an alarm only when
// they count as problems: a folder's own checksum file, a backup), and files here that are intact.
//     "debian-12.8.0-amd64-netinst.iso is intact" / "4 other files listed in SHA256SUMS are not in this folder"
//     "2 of 1,237 files here are not intact" / "1,235 OK · 1 does not match · 1 cannot be read"
CheckVerdict VerdictOfCheck(const ChecksumResultsModel& model, const CheckFacts& facts);

// The summary line of counts: "1,234 OK · 2 do not match · 1 cannot be read · 1 not here · 3 lines
// improperly formatted · 1 checksum file not read", then "4 new files" (or "no new files") once new files
// were looked for; numbers in the user's locale. Files that are not here and do not count as problems are
// told as a calm fact: "4 other files listed in SHA256SUMS are not in this folder". Empty while there is
// nothing to count.
QString CheckSummaryText(const ChecksumResultsModel& model, const CheckFacts& facts);

// The verdict on a download checked against the checksum files beside it that list it: its own entries
// only, every one of them; any mismatch is the alarm, which no other checksum file can outvote.
//     "debian-12.8.0-amd64-netinst.iso is intact" / "Checked against SHA256SUMS (SHA-256) and SHA512SUMS (SHA-512)"
CheckVerdict VerdictOfDownload(const ChecksumResultsModel& model, const QString& name, bool cancelled);

// The verdict on a download checked against a digest the user gave.
CheckVerdict VerdictOfDigest(const QString& name, const ExpectedDigest& expected, const FileDigestsResult& result);

// "3 files", "1 file": a count in the user's locale with its noun.
QString CountOf(int64_t count, const QString& one, const QString& many);

} // namespace quorvel
