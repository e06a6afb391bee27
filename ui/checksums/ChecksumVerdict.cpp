/*
 * Turns a finished check's rows into a verdict: a level that picks the banner colours, a one-line
 * headline and a summary line. VerdictOfCheck and CheckSummaryText read the model's per-status
 * counts through Counts, and scan rows only to name files or a checksum file's reason.
 * VerdictOfDownload scans the rows of each source to tell which checksum files matched one
 * downloaded file. VerdictOfDigest compares a file's computed digests with a single digest that
 * was given. Each verdict function takes the first branch that applies, so the order of its
 * branches is the order of importance.
 */
#include "ui/checksums/ChecksumVerdict.h"

#include "ui/checksums/ChecksumResultsModel.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace quorvel {

// Gives the colour pair for each level, and each comment gives the contrast ratio between its two
// colours; Neutral gets a default-constructed VerdictColours.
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

// Uses the singular only for exactly 1, so 0 reads "0 files"; the number is grouped as the current
// locale groups it.
QString CountOf(int64_t count, const QString& one, const QString& many) {
    return QLocale().toString(static_cast<qlonglong>(count)) + QLatin1Char(' ') + (count == 1 ? one : many);
}

namespace {

QString Number(int64_t n) {
    return QLocale().toString(static_cast<qlonglong>(n));
}

// The name of the one row with one of these statuses, as the window shows it.
QString NameOfOnly(const ChecksumResultsModel& model, std::initializer_list<RowStatus> statuses) {
    // Returns the first matching row's name. Callers use it where the counts show there is exactly
    // one such row; it gives an empty string when there is none.
    for (int64_t i = 0; i < model.RowCount(); ++i) {
        const ChecksumRow& row = model.RowAt(static_cast<int>(i));
        if (std::find(statuses.begin(), statuses.end(), row.status) != statuses.end()) {
            return model.FileText(row);
        }
    }
    return QString();
}

// The files of the rows with this status, each once (two checksum files of one folder may list the same
// file), as the window shows them; at most limit + 1, enough to tell whether there are more.
QStringList DistinctFiles(const ChecksumResultsModel& model, RowStatus status, qsizetype limit) {
    QStringList files;
    QSet<QString> seen;
    // The loop stops once files holds limit + 1 names. With limit 3, a fourth distinct file tells
    // the caller there are more without scanning the remaining rows.
    for (int64_t i = 0; i < model.RowCount() && files.size() <= limit; ++i) {
        const ChecksumRow& row = model.RowAt(static_cast<int>(i));
        if (row.status != status) {
            continue;
        }
        // Duplicates are recognised by the source's folder joined to the listed name. Two checksum
        // files of one folder that name one file therefore count it once, while the same relative
        // name under two different folders counts twice.
        const QString where = model.SourceAt(row.source).folder + QLatin1Char('/') + row.name.text;
        if (!seen.contains(where)) {
            seen.insert(where);
            files << model.FileText(row);
        }
    }
    return files;
}

// "a", "a and b", "a, b and c".
QString Together(const QStringList& names) {
    // An empty list gives an empty string, because value(0) of an empty list is a default QString;
    // a single name is returned as it is.
    if (names.size() <= 1) {
        return names.value(0);
    }
    // Joins all but the last name with commas and puts " and " before the last, so three names
    // give "a, b and c".
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// Used when exactly one checksum file could not be used: returns its label, a colon and the reason
// its row gives.
QString FirstListProblem(const ChecksumResultsModel& model) {
    for (int64_t i = 0; i < model.RowCount(); ++i) {
        const ChecksumRow& row = model.RowAt(static_cast<int>(i));
        if (row.status == RowStatus::ListNotRead) {
            return model.SourceAt(row.source).label + QStringLiteral(": ") + row.reason;
        }
    }
    return QString();
}

// The counts a verdict and its summary are made of.
struct Counts {
    // bad and here are computed from members declared above them, and members are initialised in
    // declaration order. Moving these two declarations ahead of ok, failed or unreadable would
    // make them read those members before they are set.
    explicit Counts(const ChecksumResultsModel& model)
        : ok(model.Count(RowStatus::Ok)), failed(model.Count(RowStatus::Failed)),
          unreadable(model.Count(RowStatus::Unreadable)), missing(model.Count(RowStatus::Missing)),
          improper(model.Count(RowStatus::ImproperLine)), listsNotRead(model.Count(RowStatus::ListNotRead)),
          bad(failed + unreadable), here(ok + bad) {}
    const int64_t ok;
    const int64_t failed;
    const int64_t unreadable;
    const int64_t missing;
    const int64_t improper;
    const int64_t listsNotRead;
    const int64_t bad;  // here, and not intact
    const int64_t here; // listed, and in the folder
};

} // namespace

// Branches in order: a file here that failed or could not be read, then an unusable checksum file,
// then a cancellation, then missing files counted as problems, then all files here intact, then
// only missing files, then nothing at all. Only the first branch prefixes the cancellation notice;
// the cancelled branch says it in its own headline.
CheckVerdict VerdictOfCheck(const ChecksumResultsModel& model, const CheckFacts& facts) {
    const Counts counts(model);

    CheckVerdict verdict;
    verdict.summary = CheckSummaryText(model, facts);
    const QString cancelled = facts.cancelled ? QStringLiteral("Check cancelled \u2014 ") : QString();
    if (counts.bad > 0) {
        verdict.level = VerdictLevel::Bad;
        // With one file here and that file bad, it is named: failed == 1 means it did not match,
        // otherwise it is the unreadable one.
        if (counts.here == 1) {
            const QString name = NameOfOnly(model, {RowStatus::Failed, RowStatus::Unreadable});
            verdict.headline = counts.failed == 1 ? QStringLiteral("%1 does not match: it is not intact").arg(name)
                                                  : QStringLiteral("%1 cannot be read").arg(name);
        } else {
            // "here" only where some listed files are not.
            const QString files = counts.missing > 0
                                      ? CountOf(counts.here, QStringLiteral("file here"), QStringLiteral("files here"))
                                      : CountOf(counts.here, QStringLiteral("file"), QStringLiteral("files"));
            // Example: 2 bad files among 10 here, with 1 missing, gives "2 of 10 files here are
            // not intact".
            verdict.headline =
                QStringLiteral("%1 of %2 %3 not intact")
                    .arg(Number(counts.bad), files, counts.bad == 1 ? QStringLiteral("is") : QStringLiteral("are"));
        }
        verdict.headline.prepend(cancelled);
    } else if (counts.listsNotRead > 0) {
        verdict.level = VerdictLevel::Bad;
        verdict.headline = counts.listsNotRead == 1 ? FirstListProblem(model)
                                                    : CountOf(counts.listsNotRead, QStringLiteral("checksum file"),
                                                              QStringLiteral("checksum files")) +
                                                          QStringLiteral(" could not be used");
    } else if (facts.cancelled) {
        verdict.level = VerdictLevel::Warning;
        // Missing rows are counted with those here, so 3 OK and 2 missing read "Check cancelled
        // after 5 files".
        const int64_t checked = counts.here + counts.missing;
        verdict.headline = checked == 0 ? QStringLiteral("Check cancelled before any file was checked")
                                        : QStringLiteral("Check cancelled after %1")
                                              .arg(CountOf(checked, QStringLiteral("file"), QStringLiteral("files")));
    } else if (counts.here > 0 && counts.missing > 0 && facts.missingIsProblem) {
        // Reached only with no bad file and no unusable checksum file. When missing files are not
        // problems, the check falls through to Good even though some are missing.
        verdict.level = VerdictLevel::Warning;
        verdict.headline = counts.missing == 1
                               ? QStringLiteral("1 listed file is not here")
                               : QStringLiteral("%1 listed files are not here").arg(Number(counts.missing));
    } else if (counts.here > 0) {
        verdict.level = VerdictLevel::Good;
        // A few files are named; two checksum files that list the same file make it no more files.
        constexpr qsizetype kNamed = 3;
        // intact holds at most kNamed + 1 names, so four or more switches to the overall count. It
        // is never empty here: bad is 0 and here > 0, so ok > 0.
        const QStringList intact = DistinctFiles(model, RowStatus::Ok, kNamed);
        if (intact.size() <= kNamed) {
            verdict.headline =
                QStringLiteral("%1 %2 intact")
                    .arg(Together(intact), intact.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
        } else {
            // The number is counts.here, which counts rows rather than distinct files; "here" is
            // added only when some listed files are missing.
            verdict.headline = counts.missing > 0
                                   ? QStringLiteral("All %1 files here are intact").arg(Number(counts.here))
                                   : QStringLiteral("All %1 files are intact").arg(Number(counts.here));
        }
    } else if (counts.missing > 0) {
        // Nothing that is listed is in the folder; this is a warning whether or not missing files
        // count as problems.
        verdict.level = VerdictLevel::Warning;
        verdict.headline = counts.missing == 1
                               ? QStringLiteral("The file listed in %1 is not in this folder").arg(facts.listNames)
                               : QStringLiteral("None of the %1 files listed in %2 is in this folder")
                                     .arg(Number(counts.missing), facts.listNames);
    } else {
        // The level keeps CheckVerdict's default.
        verdict.headline = QStringLiteral("Nothing to check");
    }
    return verdict;
}

CheckVerdict VerdictOfDownload(const ChecksumResultsModel& model, const QString& name, bool cancelled) {
    // Which checksum files were used, each with its algorithms, and which of them match and which do not.
    QStringList used;
    QStringList mismatched;
    QStringList matched;
    QString unreadable;
    // For each source, scans every row and collects that source's algorithm names once each, in
    // first-seen order, and whether any of its rows failed or matched. A source with both a failed
    // and an OK row counts as mismatched. The reason of the first unreadable row of any source is
    // kept.
    for (int32_t source = 0; source < model.SourceCount(); ++source) {
        QStringList algorithms;
        bool failed = false;
        bool ok = false;
        for (int64_t i = 0; i < model.RowCount(); ++i) {
            const ChecksumRow& row = model.RowAt(static_cast<int>(i));
            if (row.source != source) {
                continue;
            }
            if (row.Algorithm()) {
                const QString algorithm = QString::fromLatin1(Info(*row.Algorithm()).itemText);
                if (!algorithms.contains(algorithm)) {
                    algorithms.append(algorithm);
                }
            }
            failed = failed || row.status == RowStatus::Failed;
            ok = ok || row.status == RowStatus::Ok;
            if (row.status == RowStatus::Unreadable && unreadable.isEmpty()) {
                unreadable = row.reason;
            }
        }
        const QString label = model.SourceAt(source).label;
        used << (algorithms.isEmpty()
                     ? label
                     : label + QStringLiteral(" (") + algorithms.join(QStringLiteral(", ")) + QLatin1Char(')'));
        if (failed) {
            mismatched << label;
        } else if (ok) {
            matched << label;
        }
    }
    CheckVerdict verdict;
    // Example: source "A" with SHA-256 rows and source "B" with no algorithm give "Checked against
    // A (SHA-256) and B".
    verdict.summary = QStringLiteral("Checked against ") + used.join(QStringLiteral(" and "));
    if (!mismatched.isEmpty()) {
        // A checksum file that does not match is never outvoted; but where another matches, the download
        // may be whole and one of them wrong, which is said rather than guessed.
        verdict.level = VerdictLevel::Bad;
        verdict.headline =
            matched.isEmpty() ? QStringLiteral("%1 does not match %2: it is not intact").arg(name, Together(mismatched))
                              : QStringLiteral("%1 does not match %2, though it matches %3: the checksum files "
                                               "disagree")
                                    .arg(name, Together(mismatched), Together(matched));
    } else if (cancelled) {
        // Cancellation matters only when nothing mismatched. The summary is then replaced by what
        // matched before the stop, or emptied when nothing matched.
        verdict.level = VerdictLevel::Warning;
        verdict.headline = QStringLiteral("Check of %1 cancelled").arg(name);
        verdict.summary =
            matched.isEmpty()
                ? QString()
                : QStringLiteral("It matches %1; the check stopped before the end").arg(Together(matched));
    } else if (!unreadable.isEmpty()) {
        // The unreadable file is reported only when there is no mismatch and no cancellation, with
        // the reason of the first unreadable row.
        verdict.level = VerdictLevel::Bad;
        verdict.headline = QStringLiteral("%1 cannot be read: %2").arg(name, unreadable);
    } else if (model.Count(RowStatus::Ok) > 0) {
        // Good needs at least one OK row in the whole model and no failed row.
        verdict.level = VerdictLevel::Good;
        verdict.headline = QStringLiteral("%1 is intact").arg(name);
    } else {
        verdict.headline = QStringLiteral("Nothing to check");
    }
    return verdict;
}

// Requires result.digests to hold one digest per entry of expected.algorithms, in the same order,
// each at least as long as the given digest.
CheckVerdict VerdictOfDigest(const QString& name, const ExpectedDigest& expected, const FileDigestsResult& result) {
    QStringList names;
    for (const EAlgorithm alg : expected.algorithms) {
        names << QString::fromLatin1(Info(alg).itemText);
    }
    const QString algorithms = names.join(QStringLiteral(" or "));
    // The given digest's bytes; their length bounds every comparison below.
    const QByteArray given(reinterpret_cast<const char*>(expected.bytes.data()),
                           static_cast<qsizetype>(expected.bytes.size()));
    CheckVerdict verdict;
    if (!result.read) {
        verdict.level = VerdictLevel::Bad;
        verdict.headline = QStringLiteral("%1 cannot be read: %2").arg(name, result.reason);
        return verdict;
    }
    for (size_t i = 0; i < expected.algorithms.size(); ++i) {
        // Only the first given.size() bytes of each computed digest are compared. The first
        // algorithm that matches decides the verdict, and the remaining algorithms are not
        // reported.
        const QByteArray computed(reinterpret_cast<const char*>(result.digests[i].data()), given.size());
        if (computed == given) {
            verdict.level = VerdictLevel::Good;
            verdict.headline = QStringLiteral("%1 matches the %2 digest given")
                                   .arg(name, QString::fromLatin1(Info(expected.algorithms[i]).itemText));
            verdict.summary = QStringLiteral("Its %1 digest: %2")
                                  .arg(QString::fromLatin1(Info(expected.algorithms[i]).itemText),
                                       QString::fromLatin1(computed.toHex()));
            return verdict;
        }
    }
    // No algorithm matched: the headline names every candidate joined by "or", and the summary
    // shows the given digest in hex followed by each computed digest cut to the same length.
    verdict.level = VerdictLevel::Bad;
    verdict.headline = QStringLiteral("%1 does not match the %2 digest given: it is not intact").arg(name, algorithms);
    QStringList computed;
    for (size_t i = 0; i < expected.algorithms.size(); ++i) {
        computed
            << QStringLiteral("its %1 digest: %2")
                   .arg(names[static_cast<qsizetype>(i)],
                        QString::fromLatin1(
                            QByteArray(reinterpret_cast<const char*>(result.digests[i].data()), given.size()).toHex()));
    }
    verdict.summary = QStringLiteral("The digest given: %1 \u00b7 ").arg(QString::fromLatin1(given.toHex())) +
                      computed.join(QStringLiteral(" \u00b7 "));
    return verdict;
}

QString CheckSummaryText(const ChecksumResultsModel& model, const CheckFacts& facts) {
    const Counts counts(model);

    QStringList parts;
    // The OK count appears whenever any row is here or missing, even as "0 OK".
    if (counts.here + counts.missing > 0) {
        parts << Number(counts.ok) + QStringLiteral(" OK");
    }
    if (counts.failed > 0) {
        parts << Number(counts.failed) +
                     (counts.failed == 1 ? QStringLiteral(" does not match") : QStringLiteral(" do not match"));
    }
    if (counts.unreadable > 0) {
        parts << Number(counts.unreadable) + QStringLiteral(" cannot be read");
    }
    if (counts.missing > 0) {
        // The short form is used when missing files are problems or when none is here; otherwise
        // they are described at length as other listed files. Example: 8 OK, 1 failed and 2
        // missing counted as problems give "8 OK · 1 does not match · 2 not here".
        if (facts.missingIsProblem || counts.here == 0) {
            parts << Number(counts.missing) + QStringLiteral(" not here");
        } else {
            parts << (counts.missing == 1
                          ? QStringLiteral("1 other file listed in %1 is not in this folder").arg(facts.listNames)
                          : QStringLiteral("%1 other files listed in %2 are not in this folder")
                                .arg(Number(counts.missing), facts.listNames));
        }
    }
    if (counts.improper > 0) {
        parts << CountOf(counts.improper, QStringLiteral("line"), QStringLiteral("lines")) +
                     QStringLiteral(" improperly formatted");
    }
    if (counts.listsNotRead > 0) {
        parts << CountOf(counts.listsNotRead, QStringLiteral("checksum file"), QStringLiteral("checksum files")) +
                     QStringLiteral(" not read");
    }
    if (facts.newFiles) {
        // newFiles is set only when the caller counted new files; a count of 0 is then written as
        // "no new files" rather than left out.
        parts << (*facts.newFiles == 0
                      ? QStringLiteral("no new files")
                      : CountOf(*facts.newFiles, QStringLiteral("new file"), QStringLiteral("new files")));
    }
    if (const int64_t notSearched = model.Count(RowStatus::NotSearched); notSearched > 0) {
        parts << CountOf(notSearched, QStringLiteral("path"), QStringLiteral("paths")) +
                     QStringLiteral(" not searched");
    }
    // Parts with a zero count are left out, so a model without rows and without newFiles gives an
    // empty summary.
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace quorvel
