// The rows of a check (or of a checksum file being made) as a table, and the view's order and filter
// over it. Rows are only ever appended, a batch at a time, so that 100,000 of them arrive without the
// view redoing its work for each.
#pragma once

#include "engine/FileNames.h"
#include "ui/checksums/ChecksumRow.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace quorvel {

class ChecksumResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, AlgorithmColumn, StatusColumn, ColumnCount };

    // A name's tooltip shows more of a long name than its cell (kShownNameLimit): it is laid out only
    // when asked for, and this much still fits on a screen.
    static constexpr qsizetype kToolTipNameLimit = 2 * kShownNameLimit;

    // A checksum file the rows come from (or, when making one, the file being made).
    struct Source {
        QString label;  // its name as the window shows it
        QString path;   // the file itself
        QString folder; // where its relative names are taken from; empty: the current folder
    };

    explicit ChecksumResultsModel(QObject* parent = nullptr);

    // Returns the index that rows give as their source.
    int32_t AddSource(Source source);
    const Source& SourceAt(int32_t index) const { return m_sources[static_cast<size_t>(index)]; }
    // Once the checksum file is read: a pipe's names are taken from the current folder.
    void SetSourceFolder(int32_t index, const QString& folder) {
        m_sources[static_cast<size_t>(index)].folder = folder;
    }
    int32_t SourceCount() const { return static_cast<int32_t>(m_sources.size()); }

    void Append(std::vector<ChecksumRow> rows);
    // Whether a listed file that is not here needs the user's attention (bold, among the problems).
    void SetMissingIsProblem(bool missingIsProblem);
    bool MissingIsProblem() const { return m_missingIsProblem; }
    void Clear();
    // Takes away the rows of these sources that have one of these statuses (a search that was cancelled).
    void RemoveRows(const QSet<int32_t>& sources, std::initializer_list<RowStatus> statuses);

    const ChecksumRow& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    int64_t Count(RowStatus status) const { return m_counts[static_cast<size_t>(status)]; }
    int64_t RowCount() const { return static_cast<int64_t>(m_rows.size()); }

    // The file a row names, as a path to open (a name that is not UTF-8 kept byte for byte).
    QString PathOf(const ChecksumRow& row) const;
    // What the window shows for a row: its name escaped, and elided in the middle when it is longer
    // than kShownNameLimit characters.
    QString FileText(const ChecksumRow& row) const;

    // What `quorvel --check` prints for the checked rows, in the checksum files' order: every row,
    // or only those that are not OK (as `quorvel --check --quiet` prints them); without the files that are
    // not here when they are ignored (as with --ignore-missing).
    QByteArray ResultLines(bool problemsOnly, bool ignoreMissing = false) const;
    // The same for the given rows, in the order given.
    QByteArray ResultLines(const std::vector<int>& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The same with the name elided to at most nameLimit characters.
    QString PathOf(const ChecksumRow& row, qsizetype nameLimit) const;
    QString FileText(const ChecksumRow& row, qsizetype nameLimit) const;

    std::vector<Source> m_sources;
    std::vector<ChecksumRow> m_rows;
    std::array<int64_t, kRowStatusCount> m_counts{};
    bool m_missingIsProblem = true;
};

// The order and filter the view shows. Without a column chosen, rows keep the order of their
// checksum files; "problems first" puts every problem above the rest in any order.
class ChecksumResultsProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ChecksumResultsProxy(ChecksumResultsModel* model, QObject* parent = nullptr);

    void SetProblemsOnly(bool problemsOnly);
    bool ProblemsOnly() const { return m_problemsOnly; }
    void SetProblemsFirst(bool problemsFirst);
    bool ProblemsFirst() const { return m_problemsFirst; }
    // Sorted by a column, or (nothing) in the checksum files' order.
    void SortBy(std::optional<int> column, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<int> SortColumn() const { return m_column; }
    Qt::SortOrder Order() const { return m_order; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const ChecksumResultsModel* m_model;
    bool m_problemsOnly = false;
    bool m_problemsFirst = true;
    std::optional<int> m_column;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

} // namespace quorvel
