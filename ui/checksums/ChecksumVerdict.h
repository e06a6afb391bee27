// What the checksum window says at a glance: the verdict's level and colours, and the summary line
// of counts ("1,234 OK · 2 FAILED · 1 missing · 3 lines improperly formatted").
#pragma once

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

// "1,234 OK · 2 FAILED · 1 missing · 1 unreadable · 3 lines improperly formatted · 1 checksum file
// not read", then "4 new files" (or "no new files") once new files were looked for; numbers in the
// user's locale. Empty while there is nothing to count.
QString CheckSummaryText(const ChecksumResultsModel& model, std::optional<int64_t> newFiles);

// "3 files", "1 file": a count in the user's locale with its noun.
QString CountOf(int64_t count, const QString& one, const QString& many);

} // namespace quorvel
