#include "ui/checksums/ChecksumResultsModel.h"

#include "engine/FileNames.h"
#include "ui/checksums/ChecksumStatus.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <algorithm>
#include <iterator>
#include <limits>

namespace quorvel {

namespace {

constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();

// A name as a path (a name that is not UTF-8 kept byte for byte), elided when longer than limit.
QString NameAsPath(const ChecksumName& name, qsizetype limit) {
    return name.IsUtf8() ? ElideMiddle(name.text, limit) : ElideMiddleOfNativeBytes(name.undecodableBytes, limit);
}

// No path the system opens is longer (PATH_MAX): beyond these characters a name sorts by its file order.
constexpr qsizetype kSortedNameLimit = 4096;

} // namespace

RowKeyMaker::RowKeyMaker() {
    QLocale locale;
    // The C locale collates nothing; English is what a file manager would use there.
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    m_collator = QCollator(locale);
    m_collator.setNumericMode(true);
}

void RowKeyMaker::SetKey(ChecksumRow& row) const {
    // A key as long as a name of megabytes would be kept with every such row for nothing.
    row.sortKey = m_collator.sortKey(row.name.text.left(kSortedNameLimit));
}

ChecksumResultsModel::ChecksumResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

int32_t ChecksumResultsModel::AddSource(Source source) {
    // Named on the command line, a checksum file's name can be as long as an argument may be.
    source.label = ElideMiddle(source.label);
    m_sources.push_back(std::move(source));
    return static_cast<int32_t>(m_sources.size() - 1);
}

void ChecksumResultsModel::Append(std::vector<ChecksumRow> rows) {
    if (rows.empty()) {
        return;
    }
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (const ChecksumRow& row : rows) {
        ++m_counts[static_cast<size_t>(row.status)];
    }
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ChecksumResultsModel::RemoveRows(const QSet<int32_t>& sources, std::initializer_list<RowStatus> statuses) {
    auto removed = [&](const ChecksumRow& row) {
        return sources.contains(row.source) &&
               std::find(statuses.begin(), statuses.end(), row.status) != statuses.end();
    };
    if (std::none_of(m_rows.begin(), m_rows.end(), removed)) {
        return;
    }
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), removed), m_rows.end());
    m_counts.fill(0);
    for (const ChecksumRow& row : m_rows) {
        ++m_counts[static_cast<size_t>(row.status)];
    }
    endResetModel();
}

void ChecksumResultsModel::SetMissingIsProblem(bool missingIsProblem) {
    if (missingIsProblem == m_missingIsProblem) {
        return;
    }
    m_missingIsProblem = missingIsProblem;
    if (!m_rows.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, ColumnCount - 1), {Qt::FontRole});
    }
}

void ChecksumResultsModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_sources.clear();
    m_counts.fill(0);
    endResetModel();
}

QString ChecksumResultsModel::PathOf(const ChecksumRow& row) const {
    return PathOf(row, kWhole);
}

QString ChecksumResultsModel::PathOf(const ChecksumRow& row, qsizetype nameLimit) const {
    const Source& source = SourceAt(row.source);
    if (row.status == RowStatus::ListNotRead || row.status == RowStatus::ImproperLine) {
        return ElideMiddle(source.path, nameLimit);
    }
    const QString name = NameAsPath(row.name, nameLimit);
    if (name.startsWith(QLatin1Char('/')) || source.folder.isEmpty()) {
        return name;
    }
    return source.folder.endsWith(QLatin1Char('/')) ? source.folder + name : source.folder + QLatin1Char('/') + name;
}

QString ChecksumResultsModel::FileText(const ChecksumRow& row) const {
    return FileText(row, kShownNameLimit);
}

QString ChecksumResultsModel::FileText(const ChecksumRow& row, qsizetype nameLimit) const {
    switch (row.status) {
    case RowStatus::ImproperLine:
        return QStringLiteral("%1, line %2").arg(SourceAt(row.source).label, QLocale().toString(row.line));
    case RowStatus::ListNotRead:
        return SourceAt(row.source).label;
    default:
        return EscapeControlCharacters(NameAsPath(row.name, nameLimit));
    }
}

QByteArray ChecksumResultsModel::ResultLines(bool problemsOnly, bool ignoreMissing) const {
    QByteArray text;
    for (const ChecksumRow& row : m_rows) {
        const std::optional<CheckStatus> status = LookOf(row.status).commandLine;
        if (status && !(problemsOnly && *status == CheckStatus::Ok) &&
            !(ignoreMissing && *status == CheckStatus::Missing)) {
            text += CheckResultLine(row.name, *status);
        }
    }
    return text;
}

QByteArray ChecksumResultsModel::ResultLines(const std::vector<int>& rows) const {
    QByteArray text;
    for (const int index : rows) {
        const ChecksumRow& row = RowAt(index);
        if (const std::optional<CheckStatus> status = LookOf(row.status).commandLine) {
            text += CheckResultLine(row.name, *status);
        } else {
            text += (FileText(row, kWhole) + QStringLiteral(": ") + StatusText(row)).toUtf8() + '\n';
        }
    }
    return text;
}

int ChecksumResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ChecksumResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChecksumResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
        return QVariant();
    }
    const ChecksumRow& row = RowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn:
            return FileText(row);
        case AlgorithmColumn:
            return row.Algorithm() ? QString::fromLatin1(Info(*row.Algorithm()).itemText) : QString();
        case StatusColumn:
            return StatusText(row);
        }
        break;
    case Qt::ToolTipRole: {
        // What the status means and what to do, on every cell of the row; the file's cell names it whole.
        const QString meaning =
            StatusMeaning(row, SourceAt(row.source).label,
                          row.Algorithm() ? QString::fromLatin1(Info(*row.Algorithm()).itemText) : QString());
        if (index.column() == FileColumn) {
            return EscapeControlCharacters(PathOf(row, kToolTipNameLimit)) + QStringLiteral("\n\n") + meaning;
        }
        return meaning;
    }
    case Qt::ForegroundRole:
        if (index.column() == StatusColumn) {
            const QColor colour =
                StatusColour(row.status, QGuiApplication::palette().color(QPalette::Base).lightnessF() < 0.5);
            if (colour.isValid()) {
                return colour;
            }
        }
        break;
    case Qt::FontRole:
        // Problems stand out without colour.
        if (index.column() == StatusColumn && IsProblem(row.status, m_missingIsProblem)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant ChecksumResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case FileColumn:
        return QStringLiteral("File");
    case AlgorithmColumn:
        return QStringLiteral("Algorithm");
    case StatusColumn:
        return QStringLiteral("Status");
    }
    return QVariant();
}

ChecksumResultsProxy::ChecksumResultsProxy(ChecksumResultsModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
    // Qt's own sort column stays fixed; lessThan applies the order chosen here. That keeps the proxy
    // sorting new rows into place as they arrive.
    sort(0, Qt::AscendingOrder);
}

void ChecksumResultsProxy::SetProblemsOnly(bool problemsOnly) {
    if (problemsOnly != m_problemsOnly) {
        m_problemsOnly = problemsOnly;
        invalidateRowsFilter();
    }
}

void ChecksumResultsProxy::SetProblemsFirst(bool problemsFirst) {
    if (problemsFirst != m_problemsFirst) {
        m_problemsFirst = problemsFirst;
        invalidate();
    }
}

void ChecksumResultsProxy::SortBy(std::optional<int> column, Qt::SortOrder order) {
    if (column != m_column || order != m_order) {
        m_column = column;
        m_order = order;
        invalidate();
    }
}

bool ChecksumResultsProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    (void)sourceParent;
    return !m_problemsOnly || IsProblem(m_model->RowAt(sourceRow).status, m_model->MissingIsProblem());
}

bool ChecksumResultsProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int l = left.row();
    const int r = right.row();
    const ChecksumRow& a = m_model->RowAt(l);
    const ChecksumRow& b = m_model->RowAt(r);
    // The worst first: a file that does not match above one that cannot be read, above one that is not
    // here, above an improper line, above the intact ones.
    if (m_problemsFirst && LookOf(a.status).severity != LookOf(b.status).severity) {
        return LookOf(a.status).severity < LookOf(b.status).severity;
    }
    int order = 0;
    if (m_column == ChecksumResultsModel::FileColumn) {
        if (a.sortKey && b.sortKey) {
            order = a.sortKey->compare(*b.sortKey);
        } else if (a.sortKey.has_value() != b.sortKey.has_value()) {
            order = a.sortKey ? 1 : -1; // lines and checksum files first
        }
    } else if (m_column == ChecksumResultsModel::AlgorithmColumn) {
        order = a.alg - b.alg;
    } else if (m_column == ChecksumResultsModel::StatusColumn) {
        order = LookOf(a.status).severity - LookOf(b.status).severity;
        if (order == 0) {
            order = a.reason.compare(b.reason);
        }
    }
    if (order == 0) {
        return l < r; // the checksum files' order, which is the order the rows arrived in
    }
    return m_order == Qt::DescendingOrder ? order > 0 : order < 0;
}

} // namespace quorvel
