// Measures a multiple-files job over many small files in the window, from Calculate to "Done":
// on a real X server (Xvfb, started here when no display is set) and offscreen, for 10,000 and
// 100,000 files by default.
//
// The job pauses 1 ms after every file (MD5 pauses after files only), so its bound is
// files x 1 ms + the bare time to read and digest the same files, measured in the same run just
// before each window run. total/bound near 1 means that neither the job nor the window's work on
// its progress and its report adds anything beyond those pauses. The report is built on the window
// thread after the job, with the window's events handled between files; the report time is from
// the job's ending to "Done". The longest stall is the longest the window's event loop went without
// answering (a 1 ms timer that could not fire), from Calculate to "Done", and how much of that the
// window thread was busy (its CPU time; the rest it waited for a core). The peak resident size
// is the whole window process's (each run is a process of its own).
//
// A run goes on the real window with the "Multiple files" tab in front, so the view, the bar and
// the status line are painted as the user would see them; offscreen, Qt paints into memory.
// Every configuration runs several times, in turns, and the medians are printed, since other
// work on the machine makes single runs noisy.
//
// Usage: quorvel_bench_report [--runs N] [FILES...]   (defaults: 3 runs of 10000 and of 100000)

#include "engine/DigestJob.h"
#include "engine/Report.h"
#include "ui/Form1.h"
#include "ui/toolkit/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace quorvel;

constexpr int kFileSize = 1024;
constexpr int kBareRepetitions = 3;
constexpr double kPauseSeconds = 0.001;
constexpr int kDefaultRuns = 3;
constexpr int kControlSeconds = 10;
const std::vector<int> kDefaultFiles{10000, 100000};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "quorvel_bench_report: %s\n", what.c_str());
    std::exit(1);
}

QString FilePath(const QString& folder, int i) {
    return folder + QStringLiteral("/file%1.bin").arg(i, 6, 10, QLatin1Char('0'));
}

QStringList Paths(const QString& folder, int count) {
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        paths << FilePath(folder, i);
    }
    return paths;
}

void WriteFiles(const QString& folder, int count) {
    std::mt19937 random(12345);
    QByteArray content(kFileSize, '\0');
    for (int i = 0; i < count; ++i) {
        for (char& c : content) {
            c = static_cast<char>(random() & 0xFF);
        }
        QFile file(FilePath(folder, i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            Fail("cannot write " + file.fileName().toStdString());
        }
    }
}

// Open, read, digest and close every file, as bare as it gets: the job's work without its pauses.
double BareSeconds(const QStringList& paths) {
    std::vector<unsigned char> buffer(131072);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Fail("cannot open " + path.toStdString());
        }
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        ssize_t n = 0;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
            EVP_DigestUpdate(ctx, buffer.data(), static_cast<size_t>(n));
        }
        EVP_DigestFinal_ex(ctx, digest, &length);
        ::close(fd);
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    EVP_MD_CTX_free(ctx);
    return seconds;
}

double BestBareSeconds(const QStringList& paths) {
    double best = 1e300;
    for (int i = 0; i < kBareRepetitions; ++i) {
        best = std::min(best, BareSeconds(paths));
    }
    return best;
}

// The same report as text only, without the window: what the report's own work costs.
double TextOnlySeconds(const QStringList& paths) {
    OutputArguments result;
    result.L_Files = paths;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        result.L_Hashes << QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    }
    result.tab = ETab::MULTIPLE_FILES;
    QElapsedTimer timer;
    timer.start();
    const QString text = BuildReportText(result);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    if (text.isEmpty()) {
        Fail("empty report text");
    }
    return seconds;
}

qint64 ThreadCpuNanoseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long PeakKiBOfThisProcess() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// ---- One run in the window, in a process of its own --------------------------------------------

struct WindowRun {
    double totalSeconds = 0;
    double jobSeconds = 0;
    double reportSeconds = 0;
    double longestStallSeconds = 0;
    double longestBusySeconds = 0;
    double jobCpuSeconds = 0; // the window thread's CPU time while the job ran
    long peakKiB = 0;
};

// Fires whenever the event loop gets round to its events, at most every millisecond; the longest
// gap between two firings is the longest the loop could not answer, and the thread's CPU time in
// that gap how much of it the thread was busy (the rest it waited for a core).
class StallProbe {
public:
    explicit StallProbe(std::function<void(qint64 now, qint64 cpu)> onAnswer = {}) : m_onAnswer(std::move(onAnswer)) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNanoseconds();
            m_longestStall = std::max(m_longestStall, now - m_lastAnswer);
            m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
            m_lastAnswer = now;
            m_lastCpu = cpu;
            if (m_onAnswer) {
                m_onAnswer(now, cpu);
            }
        });
    }
    void Start() {
        m_lastCpu = ThreadCpuNanoseconds();
        m_clock.start();
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    qint64 Elapsed() const { return m_clock.nsecsElapsed(); }
    double LongestStallSeconds() const { return static_cast<double>(m_longestStall) * 1e-9; }
    double LongestBusySeconds() const { return static_cast<double>(m_longestBusy) * 1e-9; }

private:
    std::function<void(qint64, qint64)> m_onAnswer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastAnswer = 0;
    qint64 m_longestStall = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestBusy = 0;
};

int RunWindow(const QString& folder, int files) {
    int argc = 1;
    char name[] = "quorvel_bench_report";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    SetUpApplication();
    const QStringList paths = Paths(folder, files);

    Form1 form({});
    form.tabControl->setCurrentWidget(form.tabMultiple);
    form.show();
    QElapsedTimer settle;
    settle.start();
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        if (settle.elapsed() > 10000) {
            Fail("the window was never shown");
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    while (settle.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    form.TabMultipleOpenFileDialog.Tag = QVariant(paths);
    form.cbTabMultiple->setCurrentIndex(static_cast<int>(EAlgorithm::MD5));

    qint64 reportStart = -1;
    qint64 reportStartCpu = 0;
    qint64 end = -1;
    const QString processing = ProcessingResultsText();
    StallProbe probe([&](qint64 now, qint64 cpu) {
        const QString status = form.toolStripStatusLabel->text();
        if (reportStart < 0 && status == processing) {
            reportStart = now;
            reportStartCpu = cpu;
        }
        if (status.startsWith(QStringLiteral("Done")) && form.btTabMutipleCalculate->isEnabled()) {
            end = now;
        }
    });

    const qint64 startCpu = ThreadCpuNanoseconds();
    probe.Start();
    form.btTabMutipleCalculate->click();
    while (end < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    probe.Stop();

    // The peak is taken before the report is read back, which a copy or a save would add to it.
    const long peakKiB = PeakKiBOfThisProcess();
    // The run counts only if the window ended as it should, with the whole report in the view.
    const QString view = form.rtbTabMultiple->toPlainText();
    if (form.toolStripStatusLabel->text() != QStringLiteral("Done") || form.tsProgressBar->value() != 100 ||
        view.count(QStringLiteral("File      : ")) != files || reportStart < 0) {
        Fail("the window did not end as it should: status \"" + form.toolStripStatusLabel->text().toStdString() +
             "\", bar " + std::to_string(form.tsProgressBar->value()));
    }
    WindowRun run;
    run.totalSeconds = static_cast<double>(end) * 1e-9;
    run.jobSeconds = static_cast<double>(reportStart) * 1e-9;
    run.reportSeconds = static_cast<double>(end - reportStart) * 1e-9;
    run.longestStallSeconds = probe.LongestStallSeconds();
    run.longestBusySeconds = probe.LongestBusySeconds();
    run.jobCpuSeconds = static_cast<double>(reportStartCpu - startCpu) * 1e-9;
    run.peakKiB = peakKiB;
    std::printf("RESULT %.6f %.6f %.6f %.6f %.6f %ld %.6f\n", run.totalSeconds, run.jobSeconds, run.reportSeconds,
                run.longestStallSeconds, run.longestBusySeconds, run.peakKiB, run.jobCpuSeconds);
    std::fflush(stdout);
    return 0;
}

// The reference for the stalls: a bare event loop with the same probe, woken once a millisecond by
// a thread as the job wakes the window, for the given time. Whatever it shows is the machine's.
int RunControl(int seconds) {
    int argc = 1;
    char name[] = "quorvel_bench_report";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StallProbe probe;
    std::atomic<bool> stop{false};
    probe.Start();
    std::thread poster([&] {
        while (!stop) {
            QMetaObject::invokeMethod(
                &app, [] {}, Qt::QueuedConnection);
            PauseOneMillisecond();
        }
    });
    QTimer::singleShot(seconds * 1000, &app, [&] {
        stop = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    poster.join();
    std::printf("RESULT %.6f 0 0 %.6f %.6f %ld\n", static_cast<double>(probe.Elapsed()) * 1e-9,
                probe.LongestStallSeconds(), probe.LongestBusySeconds(), PeakKiBOfThisProcess());
    std::fflush(stdout);
    return 0;
}

// ---- The driver -----------------------------------------------------------------------------------

// Starts Xvfb on a display it picks itself; returns its process id and sets DISPLAY.
pid_t StartXvfb() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        Fail("no pipe");
    }
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> command{"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                     "1024x768x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        Fail("cannot start Xvfb (scripts/deps installs it)");
    }
    std::string display;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        display += c;
    }
    ::close(pipeFds[0]);
    if (display.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        Fail("Xvfb did not start");
    }
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    return pid;
}

void StopXvfb(pid_t pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

// Runs this program again with the arguments on the given platform and reads what it measured.
WindowRun RunChild(const char* self, const std::string& platform, const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        Fail("no pipe");
    }
    std::vector<std::string> command{self};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) {
            environment.emplace_back(*e);
        }
    }
    environment.push_back("QT_QPA_PLATFORM=" + platform);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        Fail("cannot start a window run");
    }
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    WindowRun run;
    const size_t at = output.find("RESULT ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "RESULT %lf %lf %lf %lf %lf %ld %lf", &run.totalSeconds, &run.jobSeconds,
                    &run.reportSeconds, &run.longestStallSeconds, &run.longestBusySeconds, &run.peakKiB,
                    &run.jobCpuSeconds) < 6) {
        Fail("a window run on " + platform + " failed:\n" + output);
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Samples {
    std::vector<double> totalRatio, jobRatio, reportSeconds, stallMs, busyMs, peakMiB, jobCpu, bound, bare;
};

std::string Spread(const std::vector<double>& values, const char* format) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    auto text = [format](double value) {
        char out[32];
        std::snprintf(out, sizeof out, format, value);
        return std::string(out);
    };
    return text(Median(values)) + " (" + text(*low) + "-" + text(*high) + ")";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--window") == 0) {
        return RunWindow(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--control") == 0) {
        return RunControl(std::atoi(argv[2]));
    }
    int runs = kDefaultRuns;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            counts.push_back(std::atoi(argv[i]));
        }
    }
    if (counts.empty()) {
        counts = kDefaultFiles;
    }
    if (runs <= 0 || std::any_of(counts.begin(), counts.end(), [](int n) { return n <= 0; })) {
        Fail("usage: quorvel_bench_report [--runs N] [FILES...]");
    }
    const char* self = "/proc/self/exe";
    char selfPath[4096];
    const ssize_t selfLength = ::readlink(self, selfPath, sizeof selfPath - 1);
    if (selfLength <= 0) {
        Fail("cannot find this program");
    }
    selfPath[selfLength] = '\0';

    QTemporaryDir dir;
    if (!dir.isValid()) {
        Fail("no temp folder");
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    std::printf("Writing %d files of %d bytes in %s...\n", most, kFileSize, qPrintable(dir.path()));
    std::fflush(stdout);
    WriteFiles(dir.path(), most);

    // Qt wants a private runtime folder; a bare session (a script, CI) has none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        if (!QDir().mkdir(runtime) ||
            !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            Fail("cannot make a runtime folder");
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    pid_t xvfb = -1;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = StartXvfb();
    }
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    const std::vector<std::pair<std::string, std::string>> platforms{
        {"xcb", "X window (" + display + (xvfb > 0 ? ", Xvfb" : "") + ")"}, {"offscreen", "offscreen"}};

    std::map<std::pair<int, std::string>, Samples> samples;
    std::map<int, double> textOnly;
    for (int n : counts) {
        textOnly[n] = TextOnlySeconds(Paths(dir.path(), n));
    }
    Samples control;
    for (int run = 0; run < runs; ++run) {
        const WindowRun bare = RunChild(selfPath, "offscreen", {"--control", std::to_string(kControlSeconds)});
        control.stallMs.push_back(bare.longestStallSeconds * 1e3);
        control.busyMs.push_back(bare.longestBusySeconds * 1e3);
        std::printf("run %d/%d, reference: a bare event loop woken every ms for %d s: stall %.1f ms (busy %.1f ms)\n",
                    run + 1, runs, kControlSeconds, bare.longestStallSeconds * 1e3, bare.longestBusySeconds * 1e3);
        for (int n : counts) {
            const QStringList paths = Paths(dir.path(), n);
            for (const auto& [platform, label] : platforms) {
                const double bare = BestBareSeconds(paths);
                const double bound = n * kPauseSeconds + bare;
                const WindowRun window =
                    RunChild(selfPath, platform, {"--window", dir.path().toStdString(), std::to_string(n)});
                Samples& s = samples[{n, platform}];
                s.totalRatio.push_back(window.totalSeconds / bound);
                s.jobRatio.push_back(window.jobSeconds / bound);
                s.reportSeconds.push_back(window.reportSeconds);
                s.stallMs.push_back(window.longestStallSeconds * 1e3);
                s.busyMs.push_back(window.longestBusySeconds * 1e3);
                s.jobCpu.push_back(window.jobCpuSeconds);
                s.peakMiB.push_back(static_cast<double>(window.peakKiB) / 1024.0);
                s.bound.push_back(bound);
                s.bare.push_back(bare);
                std::printf("run %d/%d, %6d files, %-10s total/bound %.3f  job/bound %.3f  report %.3f s  "
                            "stall %.1f ms (busy %.1f ms)  peak %.0f MiB  window CPU in job %.2f s\n",
                            run + 1, runs, n, platform.c_str(), window.totalSeconds / bound, window.jobSeconds / bound,
                            window.reportSeconds, window.longestStallSeconds * 1e3, window.longestBusySeconds * 1e3,
                            static_cast<double>(window.peakKiB) / 1024.0, window.jobCpuSeconds);
                std::fflush(stdout);
            }
        }
    }
    StopXvfb(xvfb);

    std::printf("\nMultiple-files job, MD5, files of %d bytes: medians of %d runs (lowest-highest)\n", kFileSize, runs);
    std::printf("%-7s %-10s %-20s %-20s %-23s %-20s %-20s %-14s %-20s\n", "files", "window", "total/bound", "job/bound",
                "report s", "longest stall ms", "longest busy ms", "peak RSS MiB", "window CPU in job s");
    for (int n : counts) {
        for (const auto& [platform, label] : platforms) {
            const Samples& s = samples[{n, platform}];
            std::printf("%-7d %-10s %-20s %-20s %-23s %-20s %-20s %-14s %-20s\n", n, platform.c_str(),
                        Spread(s.totalRatio, "%.3f").c_str(), Spread(s.jobRatio, "%.3f").c_str(),
                        Spread(s.reportSeconds, "%.3f").c_str(), Spread(s.stallMs, "%.1f").c_str(),
                        Spread(s.busyMs, "%.1f").c_str(), Spread(s.peakMiB, "%.0f").c_str(),
                        Spread(s.jobCpu, "%.2f").c_str());
        }
        const Samples& s = samples[{n, platforms.front().first}];
        std::printf("        bound = %d x 1 ms + bare read+digest %.3f s (median) = %.3f s; report text alone %.3f s\n",
                    n, Median(s.bare), Median(s.bound), textOnly[n]);
    }
    std::printf("%-18s %-66s %-20s %-20s\n", "reference", "a bare event loop woken every ms, no window",
                Spread(control.stallMs, "%.1f").c_str(), Spread(control.busyMs, "%.1f").c_str());
    std::printf("\n%s. \"longest busy\": the most CPU time the window thread spent between two turns\n"
                "of its event loop (on a virtual machine it also counts time the host took the core away). The\n"
                "reference row shows what the machine alone does to a bare event loop in the same run. \"Window CPU\n"
                "in job\": the CPU time the window thread spent on the job's progress, which the job's own\n"
                "thread competes with on a machine of two cores.\n"
                "Goals: total/bound <= 1.05 at 10000 files and <= 1.08 at 100000, report <= 0.5 s at 10000,\n"
                "longest stall <= 20 ms, peak RSS <= 150 MiB at 100000\n",
                platforms.front().second.c_str());
    return 0;
}
