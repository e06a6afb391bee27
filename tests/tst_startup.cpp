// Start-up and shutdown: the state the window starts in, the work buffer and its fallbacks, the
// fatal allocation failure, closing with temporary files, and closing while a job runs.
#include "app/Program.h"
#include "engine/FileNames.h"
#include "tests/FormTestSupport.h"
#include "tests/WindowTest.h"
#include "ui/Form1.h"
#include "ui/dialogs/FormMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// Counts the digests alive and the steps they take, so a test can tell whether a job is still
// running.
struct DigestCounter {
    std::atomic<int> alive{0};
    std::atomic<int> updates{0};
    std::atomic<int> finals{0};
    // When set, the second update waits until this says the job is being stopped, so the job is
    // certainly inside a read of the buffer when the window goes.
    std::function<bool()> holdSecondUpdateUntil;
    std::atomic<unsigned> checksum{0};
};

class CountedDigest : public StreamingDigest {
public:
    CountedDigest(EAlgorithm alg, std::shared_ptr<DigestCounter> counter)
        : m_inner(MakeEvpDigest(alg)), m_counter(std::move(counter)) {
        ++m_counter->alive;
    }
    ~CountedDigest() override { --m_counter->alive; }
    int Init() override { return m_inner->Init(); }
    int Update(const unsigned char* data, size_t length) override {
        if (++m_counter->updates == 2 && m_counter->holdSecondUpdateUntil) {
            while (!m_counter->holdSecondUpdateUntil()) {
                QThread::yieldCurrentThread();
            }
            // Give a window that did not wait for the job time to free the buffer, then read all of it
            // here, in code the sanitizer watches (the library's own digest code is not watched).
            QThread::msleep(20);
            unsigned sum = 0;
            for (size_t i = 0; i < length; ++i) {
                sum += data[i];
            }
            m_counter->checksum = sum;
        }
        return m_inner->Update(data, length); // reads the work buffer
    }
    int Final(unsigned char* digest) override {
        ++m_counter->finals;
        return m_inner->Final(digest);
    }

private:
    std::unique_ptr<StreamingDigest> m_inner;
    std::shared_ptr<DigestCounter> m_counter;
};

// Child process: no allocation succeeds. Reports what the message window shows, closes it, and
// lets the window end the process.
int RunFatalChild(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        auto* box = qobject_cast<FormMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        int mainWindowsShown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            mainWindowsShown += (qobject_cast<Form1*>(w) != nullptr && w->isVisible()) ? 1 : 0;
        }
        std::printf("title=%s\nmessage=%s\nmainWindowsShown=%d\n", qPrintable(box->windowTitle()),
                    qPrintable(box->lbMessage->text()), mainWindowsShown);
        std::fflush(stdout);
        box->btOK->click();
    });
    poll.start(10);
    Form1 form({}, [](int32_t) -> unsigned char* { return nullptr; });
    std::printf("constructor returned\n");
    return 3;
}

// Child process: the real entry point; the window is closed as soon as the loop runs, after it has
// told what the command line made of it.
void CloseWindowsOnceRunning() {
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<Form1*>(w)) {
                std::printf(
                    "shown=%d\ntab=%d\ncount=%s\nstatus=%s\nsingle=%s\nleftToRight=%d\n", w->isVisible() ? 1 : 0,
                    form->tabControl->currentIndex(), qPrintable(form->tbTabMultipleFilePath->text()),
                    qPrintable(form->toolStripStatusLabel->text()), qPrintable(form->TabSingleOpenFileDialog.FileName),
                    QApplication::layoutDirection() == Qt::LeftToRight ? 1 : 0);
                std::fflush(stdout);
                w->close();
            }
        }
    });
}

int RunMainChild(int argc, char** argv) {
    qAddPreRoutine(CloseWindowsOnceRunning);
    // The flag that chose this mode is not one of the program's arguments.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return Main(count, args.data());
}

// Child process: the real entry point with a FIFO named on the command line. Once the window runs,
// SHA-512 is started on it; when the job has reached the FIFO, the window is closed. With "kernel"
// the job's read stalls inside the kernel (a writer that never writes, read in blocking mode);
// with "nowriter" the FIFO never gets a writer and the job waits for one.
std::atomic<bool> g_fifoReached{false};
bool g_stallInKernel = false;

void StartOnTheFifoThenClose() {
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<Form1*>(w);
            if (form == nullptr) {
                continue;
            }
            form->fileReader = [](int fd, void* buffer, size_t size) -> ssize_t {
                if (g_stallInKernel) {
                    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                }
                g_fifoReached = true;
                return ::read(fd, buffer, size);
            };
            QTest::mouseClick(form->btTabSingleSHA512, Qt::LeftButton);
            auto* poll = new QTimer(form);
            QObject::connect(poll, &QTimer::timeout, form, [form] {
                if (g_fifoReached) {
                    std::printf("selected=%s\nclosing\n", qPrintable(form->TabSingleOpenFileDialog.FileName));
                    std::fflush(stdout);
                    form->close();
                }
            });
            poll->start(10);
        }
    });
}

int RunStalledChild(int argc, char** argv) {
    // argv: the program, --child-stalled, kernel or nowriter, then the program's own arguments.
    g_stallInKernel = std::strcmp(argv[2], "kernel") == 0;
    // The writer is there and silent until the process ends.
    if (g_stallInKernel && (argc < 4 || ::open(argv[3], O_RDWR | O_CLOEXEC) < 0)) {
        return 4;
    }
    qAddPreRoutine(StartOnTheFifoThenClose);
    std::vector<char*> args{argv[0]};
    for (int i = 3; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    const int status = Main(count, args.data());
    std::printf("main returned %d\n", status);
    std::fflush(stdout);
    return status;
}

QProcessEnvironment ChildEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child ends through exit(), with the toolkit's caches still held; they are not leaks of ours.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

} // namespace

class TestStartup : public testing::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    void startWithoutArguments() {
        Form1 form({});
        QCOMPARE(form.tabControl->currentWidget(), form.tabSingle);
        QCOMPARE(form.toolStripStatusLabel->text(), QString());
        QCOMPARE(form.TabSingleOpenFileDialog.FileName, QString());
        QCOMPARE(form.cbTabMultiple->currentIndex(), 0);
        QCOMPARE(form.cbTabMultiple->currentText(), QStringLiteral("MD5"));
        QCOMPARE(form.cbTabManual->currentIndex(), 0);
        QCOMPARE(form.cbTabManual->currentText(), QStringLiteral("MD5"));
        QVERIFY(form.L_TempFiles.isEmpty());
        QCOMPARE(form.iChunkSize, 131072);
        QVERIFY(form.btWorkBuffer != nullptr);
        QCOMPARE(form.tsProgressBar->value(), 0);
    }

    void bufferFallback_data() {
        QTest::addColumn<int>("largestGranted");
        QTest::addColumn<bool>("refuseByThrowing");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<QList<int>>("tried");
        QTest::newRow("128 KiB") << 131072 << false << 131072 << QList<int>{131072};
        QTest::newRow("64 KiB") << 65536 << false << 65536 << QList<int>{131072, 65536};
        QTest::newRow("4 KiB") << 4096 << false << 4096 << QList<int>{131072, 65536, 4096};
        QTest::newRow("64 KiB, refusals thrown") << 65536 << true << 65536 << QList<int>{131072, 65536};
        QTest::newRow("4 KiB, refusals thrown") << 4096 << true << 4096 << QList<int>{131072, 65536, 4096};
    }
    void bufferFallback() {
        QFETCH(int, largestGranted);
        QFETCH(bool, refuseByThrowing);
        QFETCH(int, chunkSize);
        QFETCH(QList<int>, tried);
        QList<int> asked;
        auto allocate = [&](int32_t size) -> unsigned char* {
            asked << size;
            if (size > largestGranted) {
                if (refuseByThrowing) {
                    throw std::bad_alloc();
                }
                return nullptr;
            }
            return Form1::PlainAllocate(size);
        };
        bool exited = false;
        Form1 form({}, allocate, [&](int) { exited = true; });
        QVERIFY(!exited);
        QCOMPARE(asked, tried);
        QCOMPARE(form.iChunkSize, chunkSize);
        QVERIFY(form.btWorkBuffer != nullptr);

        // A job reads through the smaller buffer just the same.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200000, 'z'));
        file.close();
        form.TabSingleOpenFileDialog.FileName = path;
        QTest::mouseClick(form.btTabSingleMD5, Qt::LeftButton);
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Done"));
        QCOMPARE(form.tbMD5->text(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(QByteArray(200000, 'z'), QCryptographicHash::Md5).toHex().toUpper()));
    }

    // No buffer at all: the message window, then the end of the process with status -1, and the
    // main window never shown.
    void fatalAllocation() {
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-fatal")});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 255); // -1 as the system reports it
        QVERIFY2(out.contains(QStringLiteral("title=Bad memory allocation\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("message=Memory allocation failed. Program will abort   \n")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("mainWindowsShown=0\n")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("constructor returned")), qPrintable(out));
    }

    // The program shows its window and returns 0 once it has closed.
    void mainReturnsZero() {
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-main")});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("shown=1\n")), qPrintable(out));
    }

    // Every argument after the program's name is a path for the intake, Qt's own options included,
    // decoded from its bytes without loss.
    void commandLinePaths() {
        QByteArray args[] = {"quorvel", "-name", "b.txt", "-style", "-reverse", "caf\xc3\xa9.txt", "bad\xff.bin", ""};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), nullptr};
        const QStringList paths = CommandLinePaths(8, argv);
        QCOMPARE(paths.size(), 7);
        QCOMPARE(paths.mid(0, 5),
                 QStringList({"-name", "b.txt", "-style", "-reverse", QString::fromUtf8("caf\u00e9.txt")}));
        QVERIFY(HasBytesNotUtf8(paths[5]));
        QCOMPARE(NativeBytesOfPath(paths[5]), QByteArray("bad\xff.bin"));
        QCOMPARE(paths[6], QString());
        QCOMPARE(CommandLinePaths(1, argv), QStringList());
        QCOMPARE(CommandLinePaths(0, argv), QStringList());
    }

    // Through the real entry point: Qt takes none of the arguments as its options, so "-reverse"
    // neither turns the layout around nor is lost, and "-name b.txt x.txt" is three files for the
    // multiple-files tab (a file named "-name" is in the folder; Qt takes "-name" on X11 only, which
    // the end-to-end test covers).
    void qtOptionsReachTheIntake_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-name b.txt x.txt") << QStringList{"-name", "b.txt", "x.txt"}
                                           << "tab=1\ncount=3 files selected\nstatus=\nsingle=\n"
                                              "leftToRight=1\n";
        QTest::newRow("-reverse x.txt")
            << QStringList{"-reverse", "x.txt"}
            << "tab=1\ncount=1 file selected\nstatus=Ignoring inexistent files as input arguments\nsingle=\n"
               "leftToRight=1\n";
        QTest::newRow("-style Windows") << QStringList{"-style", "Windows"}
                                        << "tab=1\ncount=\nstatus=Ignoring inexistent files as input arguments\n"
                                           "single=\nleftToRight=1\n";
        QTest::newRow("-qwindowgeometry 10x10 is two names")
            << QStringList{"-qwindowgeometry", "10x10"}
            << "tab=1\ncount=\nstatus=Ignoring inexistent files as input arguments\nsingle=\nleftToRight=1\n";
        QTest::newRow("one file named -name")
            << QStringList{"-name"} << "tab=0\ncount=\nstatus=\nsingle=-name\nleftToRight=1\n";
    }
    void qtOptionsReachTheIntake() {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"b.txt", "x.txt", "-name"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment());
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child-main")} + args);
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.endsWith("shown=1\n" + expected), qPrintable(out));
    }

    // Only the windows read the font configuration, starting before Qt does: the command line never
    // reads it. Fontconfig says on standard error when it cannot find the configuration it is given.
    void onlyTheWindowsReadFonts_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("readsFonts");
        QTest::newRow("window") << QStringList{"data.bin"} << true;
        QTest::newRow("--sum") << QStringList{"--sum", "data.bin"} << false;
        QTest::newRow("--check") << QStringList{"--check", "SHA256SUMS"} << false;
    }
    void onlyTheWindowsReadFonts() {
        QFETCH(QStringList, args);
        QFETCH(bool, readsFonts);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile data(dir.filePath(QStringLiteral("data.bin")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        QFile sums(dir.filePath(QStringLiteral("SHA256SUMS")));
        QVERIFY(sums.open(QIODevice::WriteOnly));
        sums.write("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  data.bin\n");
        sums.close();
        QProcess child;
        QProcessEnvironment env = ChildEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), dir.filePath(QStringLiteral("missing-fonts.conf")));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child-main")} + args);
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(readsFonts || out.contains(QStringLiteral("data.bin")), qPrintable(out));
        QVERIFY2(err.contains(QStringLiteral("Fontconfig")) == readsFonts, qPrintable(err));
    }

    // Closing deletes every recorded temporary file that is still there, in order, passing over
    // those already gone.
    void closingDeletesTemporaryFiles() {
        QTemporaryDir dir;
        QStringList paths;
        for (const char* name : {"a.txt", "gone.txt", "b.txt"}) {
            paths << dir.filePath(QLatin1String(name));
        }
        for (const QString& p : {paths[0], paths[2]}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString unrelated = dir.filePath(QStringLiteral("keep.txt"));
        {
            QFile f(unrelated);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Form1 form({});
        form.show();
        form.L_TempFiles = paths;
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QVERIFY(!QFile::exists(paths[0]));
        QVERIFY(!QFile::exists(paths[2]));
        QVERIFY(QFile::exists(unrelated));
    }

    // Closing and disposing of the window while the job is inside a read of the work buffer: the job
    // is stopped and waited for before the buffer goes, so nothing reads freed memory (the sanitizer
    // build checks the reads themselves). What the job reaches of the test is shared with it, so that
    // a job let go of on a slow machine never reaches into the test's ended frame.
    void closeMidJob() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'L');
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(f.write(block), block.size());
            }
        }
        const auto counter = std::make_shared<DigestCounter>();
        auto* form = new Form1({});
        // The hold asks the job's own requests, which live as long as the job's thread.
        const auto job = std::make_shared<std::atomic<JobWorker*>>(nullptr);
        form->bgWorker->DoWork = [job, work = form->bgWorker->DoWork](DoWorkEventArgs& e) {
            *job = e.Worker;
            work(e);
        };
        counter->holdSecondUpdateUntil = [job] {
            return job->load()->CancellationPending();
        };
        form->digestFactory = [counter](EAlgorithm alg) {
            return std::make_unique<CountedDigest>(alg, counter);
        };
        form->show();
        form->TabSingleOpenFileDialog.FileName = path;
        QTest::mouseClick(form->btTabSingleSHA512, Qt::LeftButton);
        QTRY_COMPARE(counter->updates.load(), 2); // held inside the second read
        QVERIFY(form->bgWorker->IsBusy());
        QVERIFY(form->close());
        QVERIFY(!form->bgWorker->CancellationPending()); // closing alone neither cancels nor waits
        delete form;
        QCOMPARE(counter->alive.load(), 0);  // the job has let go of everything
        QCOMPARE(counter->finals.load(), 0); // and it was stopped, not run to its end
        QCOMPARE(counter->updates.load(), 2);
        QCOMPARE(counter->checksum.load(), 131072u * 'L'); // the held read saw the file's data
        QCoreApplication::processEvents();                 // an ending posted to the gone window is dropped
        QCOMPARE(counter->updates.load(), 2);
    }

    // Closing while the job is stuck in a read that does not return: the window waits a moment, then
    // lets go of the job with the buffer it reads into, so disposal returns; when the read at last
    // returns, it writes into that buffer, still alive (the sanitizer build checks it).
    void closeWithAStalledRead() {
        testing::StalledRead stalled;
        QVERIFY(stalled.IsValid());
        const auto counter = std::make_shared<DigestCounter>();
        auto* form = new Form1({});
        form->fileReader = stalled.Reader();
        form->digestFactory = [counter](EAlgorithm alg) {
            return std::make_unique<CountedDigest>(alg, counter);
        };
        form->show();
        form->TabSingleOpenFileDialog.FileName = stalled.path;
        QTest::mouseClick(form->btTabSingleSHA512, Qt::LeftButton);
        QTRY_VERIFY(stalled.entered);
        QVERIFY(form->close());
        delete form;
        QCOMPARE(counter->alive.load(), 1); // still inside its read
        stalled.Release();
        QTRY_COMPARE(counter->alive.load(), 0);
        QCOMPARE(counter->updates.load(), 0); // stopped before it digested anything more
        QCoreApplication::processEvents();
    }

    // Closing during a job over thousands of empty files: the job stops between files, so disposal
    // waits for a few files at most, not for all of them.
    void closeDuringManyEmptyFiles() {
        QTemporaryDir dir;
        QStringList paths;
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) {
            paths << dir.filePath(QStringLiteral("empty-%1").arg(i, 4, 10, QLatin1Char('0')));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Shared with the job's own copy of the digest steps, which it holds until its thread ends.
        auto filesOpened = std::make_shared<std::atomic<int>>(0);
        auto* form = new Form1({});
        form->digestFactory = [filesOpened](EAlgorithm alg) {
            ++*filesOpened;
            return MakeEvpDigest(alg);
        };
        form->TabMultipleOpenFileDialog.Tag = QVariant(paths);
        form->show();
        QTest::mouseClick(form->btTabMutipleCalculate, Qt::LeftButton);
        QTRY_VERIFY(*filesOpened >= 20);
        QVERIFY(form->close());
        delete form;
        QTRY_COMPARE_WITH_TIMEOUT(filesOpened.use_count(), 1L, 60000); // the job's thread has ended
        QVERIFY2(*filesOpened < kFiles, qPrintable(QString::number(filesOpened->load())));
    }

    // The real program ends with status 0 once its window is closed, whatever the job's thread is
    // stuck in: a read inside the kernel, or the wait for a FIFO's writer that never comes.
    void closingEndsTheProcess_data() {
        QTest::addColumn<QString>("stall");
        QTest::newRow("read stalled in the kernel") << "kernel";
        QTest::newRow("FIFO without a writer") << "nowriter";
    }
    void closingEndsTheProcess() {
        QFETCH(QString, stall);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("p"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-stalled"), stall, fifo});
        // Loosely: it ends at all, well before the test's own limit; without the mend it never does.
        const bool ended = child.waitForFinished(30000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(ended, qPrintable(out));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("selected=") + fifo + QStringLiteral("\nclosing\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("main returned 0\n")), qPrintable(out));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-fatal") == 0) {
        return RunFatalChild(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--child-main") == 0) {
        return RunMainChild(argc, argv);
    }
    if (argc > 2 && std::strcmp(argv[1], "--child-stalled") == 0) {
        return RunStalledChild(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
