#include "ui/checksums/ChecksumVerdict.h"

#include "ui/checksums/ChecksumResultsModel.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace quorvel {

VerdictColours ColoursOf(VerdictLevel level) {
    switch (level) {
    case VerdictLevel::Good:
        return {QColor(0x1a, 0x7f, 0x37), QColor(Qt::white)}; // 5.1:1
    case VerdictLevel::Warning:
        return {QColor(0xe5, 0xa5, 0x0a), QColor(Qt::black)}; // 9.7:1
    case VerdictLevel::Bad:
        return {QColor(0xc0, 0x1c, 0x28), QColor(Qt::white)}; // 6.1:1
    case VerdictLevel::Neutral:
        break;
    }
    return {};
}

QString CountOf(int64_t count, const QString& one, const QString& many) {
    return QLocale().toString(static_cast<qlonglong>(count)) + QLatin1Char(' ') + (count == 1 ? one : many);
}

QString CheckSummaryText(const ChecksumResultsModel& model, std::optional<int64_t> newFiles) {
    const QLocale locale;
    auto number = [&locale](int64_t n) {
        return locale.toString(static_cast<qlonglong>(n));
    };
    const int64_t ok = model.Count(RowStatus::Ok);
    const int64_t failed = model.Count(RowStatus::Failed);
    const int64_t missing = model.Count(RowStatus::Missing);
    const int64_t unreadable = model.Count(RowStatus::Unreadable);
    const int64_t improper = model.Count(RowStatus::ImproperLine);
    const int64_t notRead = model.Count(RowStatus::ListNotRead);

    QStringList parts;
    if (ok + failed + missing + unreadable > 0) {
        parts << number(ok) + QStringLiteral(" OK");
    }
    if (failed > 0) {
        parts << number(failed) + QStringLiteral(" FAILED");
    }
    if (missing > 0) {
        parts << number(missing) + QStringLiteral(" missing");
    }
    if (unreadable > 0) {
        parts << number(unreadable) + QStringLiteral(" unreadable");
    }
    if (improper > 0) {
        parts << CountOf(improper, QStringLiteral("line"), QStringLiteral("lines")) +
                     QStringLiteral(" improperly formatted");
    }
    if (notRead > 0) {
        parts << CountOf(notRead, QStringLiteral("checksum file"), QStringLiteral("checksum files")) +
                     QStringLiteral(" not read");
    }
    if (newFiles) {
        parts << (*newFiles == 0 ? QStringLiteral("no new files")
                                 : CountOf(*newFiles, QStringLiteral("new file"), QStringLiteral("new files")));
    }
    if (const int64_t notSearched = model.Count(RowStatus::NotSearched); notSearched > 0) {
        parts << CountOf(notSearched, QStringLiteral("path"), QStringLiteral("paths")) +
                     QStringLiteral(" not searched");
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace quorvel
