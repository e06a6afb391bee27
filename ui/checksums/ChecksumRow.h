// One row of the checksum window's tables: a file a checksum file lists and how its check ended, a
// line that is no checksum line, a file the checksum file does not list, or a file written into a
// new checksum file. Rows are made on a job's thread and handed to the window in batches.
#pragma once

#include "engine/Algorithm.h"
#include "engine/ChecksumFormat.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel {

enum class RowStatus : uint8_t {
    Ok,           // checked: the digest is as listed
    Failed,       // checked: the digest differs
    Missing,      // listed, but there is no such file
    Unreadable,   // listed, but it could not be read, is no regular file, or its name is not UTF-8
    ImproperLine, // a line of the checksum file that is neither a checksum line, a comment nor empty
    ListNotRead,  // a checksum file that could not be read, or that holds no checksum line
    NotListed,    // found under the checksum file's folder, and not named by it
    NotSearched,  // under the checksum file's folder, but could not be looked at for new files (reason given)
    Listed,       // creating: its line is in the new checksum file
    Skipped,      // creating: found in a folder, but not a regular file (or a link back up the tree)
};
inline constexpr int kRowStatusCount = 10;

struct ChecksumRow {
    ChecksumName name;  // as the checksum file names it (relative to its folder, or absolute)
    QString reason;     // the system's or this program's words, for the statuses that have one
    int64_t line = 0;   // the line of the checksum file (entries and improper lines)
    int32_t source = 0; // the checksum file (or folder) of the window's list it belongs to
    RowStatus status = RowStatus::Ok;
    int8_t alg = -1; // an EAlgorithm, or -1 for the rows without one
    // The name in the user's collation, made on the job's thread so that sorting by name costs
    // the window no more than comparing bytes.
    std::optional<QCollatorSortKey> sortKey;

    std::optional<EAlgorithm> Algorithm() const {
        return alg < 0 ? std::nullopt : std::optional<EAlgorithm>(static_cast<EAlgorithm>(alg));
    }
};

// Makes the rows' sort keys on one thread: a collator of the user's language, with numbers in file
// names ordered by their value ("file 9" before "file 10"), as file managers list them.
class RowKeyMaker {
public:
    RowKeyMaker();
    void SetKey(ChecksumRow& row) const;
    QCollatorSortKey Key(const QString& text) const { return m_collator.sortKey(text); }

private:
    QCollator m_collator;
};

} // namespace quorvel
