// Measures the checksum-file window on a long list: a SHA256SUMS of 100,000 small files opened and
// checked in the window, against `quorvel --check` on the same list in the same run. The window must
// answer all along: the longest stretch in which its event loop handles nothing (its longest stall) is
// printed, with the target of 50 ms, beside the total time and its ratio to the command line's.
//
// The window runs twice, each in a child process: offscreen, and on a real X server (a private Xvfb)
// where every update is drawn. After the check the same child times what a user then does with the
// 100,000 rows: sorting them by name, showing the problems only, copying the results.
//
// Usage: quorvel_bench_checkwindow [ENTRIES]   (default 100000; the files are kept in the temp folder)

#include "bench/PrivateXvfb.h"
#include "engine/Algorithm.h"
#include "engine/ChecksumFormat.h"
#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/checksums/ChecksumWindow.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Clipboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using quorvel::EAlgorithm;

constexpr int kDefaultEntries = 100000;
constexpr double kStallTargetMs = 50.0;
constexpr int kRepetitions = 3;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "quorvel_bench_checkwindow: %s\n", what.c_str());
    std::exit(1);
}

// N files of 0 to 4 KiB in 100 folders, and SHA256SUMS listing them; made once.
QString PrepareFiles(int entries) {
    const QString folder = QDir::temp().filePath(QStringLiteral("quorvel_bench_window_%1").arg(entries));
    const QString list = folder + QStringLiteral("/SHA256SUMS");
    if (QFile::exists(folder + QStringLiteral("/.complete"))) {
        return list;
    }
    std::printf("Writing %d small files in %s...\n", entries, qPrintable(folder));
    std::fflush(stdout);
    QByteArray sums;
    uint64_t state = 0x853C49E6748FEA9BULL;
    for (int i = 0; i < entries; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        QByteArray content(static_cast<qsizetype>(state % 4096), Qt::Uninitialized);
        for (qsizetype b = 0; b < content.size(); ++b) {
            content[b] = static_cast<char>((state >> (b % 56)) + static_cast<uint64_t>(b));
        }
        const QByteArray name = "d" + QByteArray::number(i % 100) + "/file " + QByteArray::number(i) + ".dat";
        QDir().mkpath(folder + QStringLiteral("/d") + QString::number(i % 100));
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            Fail("cannot write " + file.fileName().toStdString());
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(content.constData(), static_cast<size_t>(content.size()), digest, &length, EVP_sha256(), nullptr);
        sums += quorvel::ChecksumLine(EAlgorithm::SHA256, digest, name, quorvel::ChecksumStyle::Gnu);
    }
    QFile out(list);
    if (!out.open(QIODevice::WriteOnly) || out.write(sums) != sums.size()) {
        Fail("cannot write " + list.toStdString());
    }
    out.close();
    QFile(folder + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
    return list;
}

// The longest the event loop went without handling anything while work runs, in ms: a zero timer
// fires each time the loop gets round to its events.
class StallProbe {
public:
    StallProbe() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_ticks = 0;
        m_timer.start();
    }
    void Tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_ticks;
    }
    // Also counts a last stretch that a synchronous step (a sort, a copy) took before the loop ran.
    void Stop() {
        Tick();
        m_timer.stop();
    }
    double LongestMs() const { return static_cast<double>(m_longest) * 1e-6; }
    double Seconds() const { return static_cast<double>(m_clock.nsecsElapsed()) * 1e-9; }
    qint64 Ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_ticks = 0;
};

// One user step after the check, run from the event loop: its own stall is what the user waits.
double TimeStep(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) * 1e-6;
}

int RunWindow(const QString& list, int entries) {
    int argc = 1;
    char name[] = "quorvel_bench_checkwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    quorvel::SetUpApplication();
    quorvel::Clipboard::SetPlatformPutForTesting([](const QByteArray&) { return true; });

    quorvel::ChecksumWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        Fail("the window was not shown");
    }
    StallProbe probe;
    // How long the table takes to take in one batch of rows (the model, its view order and the view),
    // apart from the rest of the event loop and from the load of other programs.
    QElapsedTimer batchClock;
    batchClock.start();
    qint64 batchStart = 0;
    qint64 longestBatch = 0;
    int batches = 0;
    QObject::connect(window.resultsModel, &QAbstractItemModel::rowsAboutToBeInserted,
                     [&] { batchStart = batchClock.nsecsElapsed(); });
    QObject::connect(window.resultsModel, &QAbstractItemModel::rowsInserted, [&] {
        ++batches;
        longestBatch = std::max(longestBatch, batchClock.nsecsElapsed() - batchStart);
    });
    probe.Start();
    window.CheckFiles({list});
    while (window.CheckBusy()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    probe.Stop();
    const double seconds = probe.Seconds();
    const int64_t ok = window.resultsModel->Count(quorvel::RowStatus::Ok);
    if (window.resultsModel->rowCount() != entries || ok != entries) {
        Fail("the window holds " + std::to_string(window.resultsModel->rowCount()) + " rows, " + std::to_string(ok) +
             " OK, for " + std::to_string(entries) + " entries: " + window.VerdictText().toStdString());
    }
    const double sortMs =
        TimeStep([&] { window.resultsProxy->SortBy(quorvel::ChecksumResultsModel::FileColumn, Qt::DescendingOrder); });
    const double backMs = TimeStep([&] { window.resultsProxy->SortBy(std::nullopt); });
    const double problemsOnlyMs = TimeStep([&] { window.problemsOnlyBox->setChecked(true); });
    const double allMs = TimeStep([&] { window.problemsOnlyBox->setChecked(false); });
    const double copyMs = TimeStep([&] { window.CopyResults(); });
    std::printf("%.3f %.3f %lld %d %.3f %.3f %.3f %.3f %.3f %.3f\n", seconds, probe.LongestMs(),
                static_cast<long long>(probe.Ticks()), batches, static_cast<double>(longestBatch) * 1e-6, sortMs,
                backMs, problemsOnlyMs, allMs, copyMs);
    return 0;
}

struct WindowResult {
    bool ran = false;
    double seconds = 0, stallMs = 0, batchMs = 0, sortMs = 0, backMs = 0, problemsOnlyMs = 0, allMs = 0, copyMs = 0;
    long long ticks = 0;
    int batches = 0;
};

WindowResult RunChild(const QString& self, const QString& list, int entries, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--window"), list, QString::number(entries)});
    WindowResult result;
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return result;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 10) {
        return result;
    }
    result.ran = true;
    result.seconds = fields[0].toDouble();
    result.stallMs = fields[1].toDouble();
    result.ticks = fields[2].toLongLong();
    result.batches = fields[3].toInt();
    result.batchMs = fields[4].toDouble();
    result.sortMs = fields[5].toDouble();
    result.backMs = fields[6].toDouble();
    result.problemsOnlyMs = fields[7].toDouble();
    result.allMs = fields[8].toDouble();
    result.copyMs = fields[9].toDouble();
    return result;
}

double BestCheckSeconds(const QString& quorvel, const QString& list) {
    double best = 1e300;
    for (int i = 0; i < kRepetitions; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(quorvel, {QStringLiteral("--check"), list});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            Fail("quorvel --check did not pass the list");
        }
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--window") {
        return RunWindow(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : kDefaultEntries;
    if (entries <= 0) {
        Fail("usage: quorvel_bench_checkwindow [ENTRIES]");
    }
    const QString list = PrepareFiles(entries);
    const QString self = QCoreApplication::applicationFilePath();
    const QString quorvel = QStringLiteral(QUORVEL_BINARY);

    // Once to warm the cache, then the best of the command line's runs.
    BestCheckSeconds(quorvel, list);
    const double cli = BestCheckSeconds(quorvel, list);

    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const WindowResult headless = RunChild(self, list, entries, offscreen);

    WindowResult real;
    quorvel::bench::PrivateXvfb xvfb;
    if (!xvfb.Display().isEmpty()) {
        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        x11.insert(QStringLiteral("DISPLAY"), xvfb.Display());
        x11.remove(QStringLiteral("WAYLAND_DISPLAY"));
        real = RunChild(self, list, entries, x11);
    }

    std::printf("\n%d small files (0-4 KiB) in one SHA256SUMS, checked in the checksum-file window\n", entries);
    std::printf("%-30s %8.3f s\n", "quorvel --check (best of 3)", cli);
    std::printf("%-12s %9s %10s %17s %9s %8s %16s\n", "window", "total", "window/cli", "longest stall", "answers",
                "batches", "longest batch");
    for (const auto& [label, run] : {std::pair{"offscreen", headless}, std::pair{"X11 (Xvfb)", real}}) {
        if (!run.ran) {
            std::printf("%-12s %9s\n", label, "not run");
            continue;
        }
        std::printf("%-12s %7.3f s %10.2f %9.1f ms %s %9lld %8d %13.1f ms\n", label, run.seconds, run.seconds / cli,
                    run.stallMs, run.stallMs <= kStallTargetMs ? "ok  " : "OVER", run.ticks, run.batches, run.batchMs);
    }
    std::printf("\nAfter the check, with %d rows (ms): sort by name, back to the file's order, problems only, all "
                "again, copy the results\n",
                entries);
    for (const auto& [label, run] : {std::pair{"offscreen", headless}, std::pair{"X11 (Xvfb)", real}}) {
        if (run.ran) {
            std::printf("%-12s %6.0f %6.0f %6.0f %6.0f %6.0f\n", label, run.sortMs, run.backMs, run.problemsOnlyMs,
                        run.allMs, run.copyMs);
        }
    }
    std::printf("target: longest stall <= %.0f ms while the check runs\n", kStallTargetMs);
    return headless.ran ? 0 : 1;
}
