// The checksum-file window, offscreen: each file's state and the counts after checking checksum
// files of every kind of trouble, the verdict, cancelling (with Esc, and a checksum file that never
// comes), a second checksum file, new files, the view's filter and order, the results as
// `quorvel --check` prints them, making checksum files that coreutils accepts, drops, 100,000 rows,
// and the window under a dark palette and for screen readers.
#include "app/Program.h"
#include "engine/FileNames.h"
#include "tests/FakeXdgOpen.h"
#include "ui/Form1.h"
#include "ui/JobThread.h"
#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/checksums/ChecksumStatus.h"
#include "ui/checksums/ChecksumWindow.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Clipboard.h"
#include "ui/toolkit/Desktop.h"
#include "ui/toolkit/FileDialogs.h"
#include "ui/toolkit/Styles.h"
#include "ui/toolkit/TextFile.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::testing;

namespace {

constexpr int kWaitMs = 60000;

QByteArray Hash(const QByteArray& data, QCryptographicHash::Algorithm alg = QCryptographicHash::Sha256) {
    return QCryptographicHash::hash(data, alg).toHex();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

Run RunProgram(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// What the window shows, row by row in the checksum files' order: "file=status".
QStringList Rows(const ChecksumResultsModel& model) {
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        // The words, without the symbol before them.
        rows << model.FileText(model.RowAt(i)) + QLatin1Char('=') + StatusText(model.RowAt(i)).section(' ', 1);
    }
    return rows;
}

// The view's rows, top to bottom: "file=status".
QStringList ViewRows(const QAbstractItemModel& view) {
    QStringList rows;
    for (int i = 0; i < view.rowCount(); ++i) {
        rows << view.index(i, ChecksumResultsModel::FileColumn).data().toString() + QLatin1Char('=') +
                    view.index(i, ChecksumResultsModel::StatusColumn).data().toString().section(' ', 1);
    }
    return rows;
}

// A dark desktop theme, as the GTK platform theme hands Adwaita's dark colours to Qt.
QPalette DarkDesktopPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    return palette;
}

bool WaitIdle(ChecksumWindow& window) {
    return QTest::qWaitFor([&window] { return !window.CheckBusy(); }, kWaitMs);
}

// A FIFO that a test keeps from blocking anyone at its end: a reader waiting in open() is given a
// writer that ends at once.
class Fifo {
public:
    explicit Fifo(QString path) : m_path(std::move(path)) { m_made = ::mkfifo(QFile::encodeName(m_path), 0600) == 0; }
    ~Fifo() { Release(); }
    bool Made() const { return m_made; }
    void Release() {
        if (!m_made) {
            return;
        }
        // Opening for writing without waiting works only while someone has it open for reading;
        // then closing ends that reader's wait with an empty read.
        const int fd = ::open(QFile::encodeName(m_path), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
    }

private:
    QString m_path;
    bool m_made = false;
};

// Child process: the real entry point. Once the checksum-file window has nothing more to do, it
// tells what it shows and is closed.
void ReportChecksumWindowWhenIdle() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return; // the command-line tool's own application object, which only reads the options
    }
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<ChecksumWindow*>(widget);
            if (window == nullptr || !window->isVisible() || window->CheckBusy()) {
                continue;
            }
            poll->stop();
            const QWidgetList windows = QApplication::topLevelWidgets();
            const bool mainWindow = std::any_of(windows.begin(), windows.end(),
                                                [](QWidget* w) { return qobject_cast<Form1*>(w) != nullptr; });
            std::printf("mainWindow=%d\nverdict=%s\nsummary=%s\n", mainWindow ? 1 : 0,
                        qPrintable(window->VerdictText()), qPrintable(window->SummaryText()));
            std::fflush(stdout);
            window->close();
            return;
        }
    });
    poll->start(10);
}

int RunMainChild(int argc, char** argv) {
    qAddPreRoutine(ReportChecksumWindowWhenIdle);
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return Main(count, args.data());
}

} // namespace

class TestChecksumWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void statesAndCounts_data();
    void statesAndCounts();
    void cancelMidCheck_data();
    void cancelMidCheck();
    void checksumFileThatNeverComesIsLetGo();
    void deviceAsChecksumFileIsRefused();
    void secondChecksumFile();
    void findNewFiles();
    void findNewFilesCancelled();
    void problemsOnlyAndProblemsFirst();
    void downloadAmongAbsentImages_data();
    void downloadAmongAbsentImages();
    void backupWithAFileGone();
    void downloadOpenedItself_data();
    void downloadOpenedItself();
    void downloadBesideChecksumFilesOfEveryKind_data();
    void downloadBesideChecksumFilesOfEveryKind();
    void eachDownloadInAWindowOfItsOwn();
    void downloadWithoutAChecksumFile_data();
    void downloadWithoutAChecksumFile();
    void openingTheSameFileTwiceOrNoFile();
    void checkAgain();
    void everyStatusHasWordsSymbolColourAndMeaning_data();
    void everyStatusHasWordsSymbolColourAndMeaning();
    void sortByColumns();
    void resultsAsTheCommandLinePrintsThem_data();
    void resultsAsTheCommandLinePrintsThem();
    void longNamesAreShownElided_data();
    void longNamesAreShownElided();
    void longNamesSortByTheirStart();
    void createChecksumFile_data();
    void createChecksumFile();
    void createLeavesOutItsOwnFile();
    void createSkipsAFifoChosenOnItsOwn();
    void createCancelledWritesNothing();
    void saveIsNeverLetGoHalfWay();
    void drops();
    void hundredThousandRows();
    void openContainingFolder();
    void openFolderWithoutFileManager_data();
    void openFolderWithoutFileManager();
    void statusMessageGoesWithTheNextCheck_data();
    void statusMessageGoesWithTheNextCheck();
    void createTableTakesTheHeight();
    void fileMenuOfTheMainWindow();
    void fileDialogsTellKindsByName();
    void closingTheMainWindowClosesChecksumWindows();
    void commandLineOpensTheWindow_data();
    void commandLineOpensTheWindow();
    void accessibleNames();
    void keyboardReachesEveryControl();
    void readableUnderLightAndDarkPalettes_data();
    void readableUnderLightAndDarkPalettes();
    void uncheckedBoxesSeenUnderLightAndDarkPalettes_data();
    void uncheckedBoxesSeenUnderLightAndDarkPalettes();
    void verdictReachesScreenReaders();

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray Sha256Of(const QString& name) const { return Hash(ReadFile(Path(name))); }
    // A checksum file in the corpus, returned as its path.
    QString List(const QString& name, const QByteArray& text) const {
        WriteFile(Path(name), text);
        return Path(name);
    }
    QByteArray GoodLines() const {
        return Sha256Of("a.txt") + "  a.txt\n" + Sha256Of("b.txt") + "  b.txt\n" + Sha256Of("sub/c.txt") +
               "  sub/c.txt\n";
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Fifo> m_fifoEntry;
};

void TestChecksumWindow::initTestCase() {
    SetUpApplication();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("sub"));
    QVERIFY(QDir(m_dir.path()).mkpath("a folder"));
    WriteFile(Path("a.txt"), "alpha\n");
    WriteFile(Path("b.txt"), "bravo\n");
    WriteFile(Path("changed.txt"), "changed after it was listed\n");
    WriteFile(Path("with space.txt"), "space\n");
    WriteFile(Path("sub/c.txt"), "charlie\n");
    m_fifoEntry = std::make_unique<Fifo>(Path("fifo"));
    QVERIFY(m_fifoEntry->Made());
}

void TestChecksumWindow::cleanup() {
    FileDialogBase::ClearQueuedAnswers();
    Clipboard::SetPlatformPutForTesting(nullptr);
    Desktop::SetOpenUrlForTesting(nullptr);
}

void TestChecksumWindow::statesAndCounts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("headline");

    const QByteArray a = Sha256Of("a.txt");
    const QByteArray b = Sha256Of("b.txt");
    const QByteArray listedChange = Hash("as it was when listed\n");
    const int good = int(VerdictLevel::Good);
    const int bad = int(VerdictLevel::Bad);

    QTest::newRow("all intact") << "SHA256SUMS" << GoodLines() << QStringList{"a.txt=OK", "b.txt=OK", "sub/c.txt=OK"}
                                << "3 OK" << good << "\u2714 a.txt, b.txt and sub/c.txt are intact";
    QTest::newRow("one file") << "x.sha256" << a + "  a.txt\n"
                              << QStringList{"a.txt=OK"} << "1 OK" << good << "\u2714 a.txt is intact";
    QTest::newRow("changed and missing") << "SHA256SUMS"
                                         << a + "  a.txt\n" + listedChange + "  changed.txt\n" + b + "  gone.txt\n"
                                         << QStringList{"a.txt=OK", "changed.txt=does not match", "gone.txt=not here"}
                                         << "1 OK \u00b7 1 does not match \u00b7 1 not here" << bad
                                         << "\u2716 1 of 2 files here is not intact";
    QTest::newRow("unreadable: FIFO, folder, name not UTF-8")
        << "SHA256SUMS" << a + "  fifo\n" + a + "  sub\n" + a + "  bad\xff.txt\n" + b + "  b.txt\n"
        << QStringList{"fifo=cannot be read: not a regular file", "sub=cannot be read: Is a directory",
                       "bad\\xFF.txt=cannot be read: the file name is not valid UTF-8", "b.txt=OK"}
        << "1 OK \u00b7 3 cannot be read" << bad << "\u2716 3 of 4 files are not intact";
    QTest::newRow("improperly formatted lines, in their place")
        << "SHA256SUMS"
        << "not a checksum\n" + a + "  a.txt\n# a comment\nxyz  b.txt\n\n" + b + "  b.txt\nend\n"
        << QStringList{"SHA256SUMS, line 1=improperly formatted line", "a.txt=OK",
                       "SHA256SUMS, line 4=improperly formatted line", "b.txt=OK",
                       "SHA256SUMS, line 7=improperly formatted line"}
        << "2 OK \u00b7 3 lines improperly formatted" << good << "\u2714 a.txt and b.txt are intact";
    QTest::newRow("BLAKE2 digests, which would read as SHA-512 ones by their length")
        << "b2sums.txt" << Hash("alpha\n", QCryptographicHash::Blake2b_512) + "  a.txt\n"
        << QStringList{"b2sums.txt=not checked: Quorvel does not check BLAKE2 digests"} << "1 checksum file not read"
        << bad << "\u2716 b2sums.txt: not checked: Quorvel does not check BLAKE2 digests";
    QTest::newRow("no checksum line at all") << "notes.sha256" << QByteArray("hello\n")
                                             << QStringList{"notes.sha256, line 1=improperly formatted line",
                                                            "notes.sha256=no properly formatted checksum lines found"}
                                             << "1 line improperly formatted \u00b7 1 checksum file not read" << bad
                                             << "\u2716 notes.sha256: no properly formatted checksum lines found";
    QTest::newRow("BSD, OpenSSL and MD5 lines mixed, CR LF, byte-order mark")
        << "CHECKSUMS"
        << "\xEF\xBB\xBFSHA256 (a.txt) = " + a + "\r\nMD5(b.txt)= " + Hash("bravo\n", QCryptographicHash::Md5) +
               "\r\n" + Hash("space\n", QCryptographicHash::Sha1) + "  with space.txt\r\n"
        << QStringList{"a.txt=OK", "b.txt=OK", "with space.txt=OK"} << "3 OK" << good
        << "\u2714 a.txt, b.txt and with space.txt are intact";
}

void TestChecksumWindow::statesAndCounts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, summary);
    QFETCH(int, verdict);
    QFETCH(QString, headline);
    ChecksumWindow window;
    window.CheckFiles({List(name, text)});
    QVERIFY(WaitIdle(window));
    QCOMPARE(Rows(*window.resultsModel), rows);
    QCOMPARE(window.SummaryText(), summary);
    QCOMPARE(int(window.Verdict()), verdict);
    QCOMPARE(window.VerdictText(), headline);
    // Said in words in the title too, where the task bar shows it, with the checksum file named once.
    QVERIFY2(window.windowTitle().contains(headline.mid(2)), qPrintable(window.windowTitle()));
    QCOMPARE(window.windowTitle().count(name), 1);
}

void TestChecksumWindow::cancelMidCheck_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

// A large sparse file read to its end takes long enough to be cancelled on the way; the window
// says so, keeps what was checked and never calls the unfinished files intact.
void TestChecksumWindow::cancelMidCheck() {
    QFETCH(bool, escape);
    const QString big = Path("big.bin");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(8) << 30));
    }
    const QString list = List("cancel.sha256", Sha256Of("a.txt") + "  a.txt\n" + Hash("") + "  big.bin\n" +
                                                   Sha256Of("b.txt") + "  b.txt\n");
    ChecksumWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.CheckFiles({list});
    QVERIFY(QTest::qWaitFor([&] { return window.checkTask->Progress().bytesDone > 0; }, kWaitMs));
    QVERIFY(window.checkProgressRow->isVisible());
    QVERIFY(window.checkCancelButton->isVisible());
    if (escape) {
        QTest::keyClick(window.resultsView, Qt::Key_Escape);
    } else {
        QTest::mouseClick(window.checkCancelButton, Qt::LeftButton);
    }
    QVERIFY(WaitIdle(window));
    QFile::remove(big);
    QCOMPARE(Rows(*window.resultsModel), QStringList{"a.txt=OK"});
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Warning));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u26a0 Check cancelled after 1 file"));
    QVERIFY(!window.checkProgressRow->isVisible());
}

// A FIFO as the checksum file keeps its reader waiting in open() until a writer comes: Cancel lets
// go of that job after a short grace, and the window carries on.
void TestChecksumWindow::checksumFileThatNeverComesIsLetGo() {
    Fifo fifo(Path("never.sha256"));
    QVERIFY(fifo.Made());
    ChecksumWindow window;
    window.CheckFiles({Path("never.sha256")});
    QTest::qWait(100);
    QVERIFY(window.CheckBusy());
    // What it waits for is said, and how to stop waiting.
    QVERIFY(QTest::qWaitFor([&window] { return window.SummaryText().contains("never.sha256 is a pipe"); }));
    QVERIFY2(window.SummaryText().contains("Esc"), qPrintable(window.SummaryText()));
    window.CancelWork();
    QVERIFY(WaitIdle(window));
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Warning));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u26a0 Check cancelled before any file was checked"));
    // The window takes the next file at once.
    window.CheckFiles({List("after.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("3 OK"));
    fifo.Release(); // the job that was let go of ends, and reaches nothing
}

// A device chosen as the checksum file is not read: /dev/zero would never end, /dev/null would pass
// for an empty list.
void TestChecksumWindow::deviceAsChecksumFileIsRefused() {
    ChecksumWindow window;
    window.CheckFiles({QStringLiteral("/dev/null")});
    QVERIFY(WaitIdle(window));
    QCOMPARE(Rows(*window.resultsModel), QStringList{"null=not read: not a regular file"});
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2716 null: not read: not a regular file"));
}

void TestChecksumWindow::secondChecksumFile() {
    const QString first = List("first.sha256", GoodLines());
    const QString second = List("second.md5", Hash("alpha\n", QCryptographicHash::Md5) + "  a.txt\n" +
                                                  Hash("x", QCryptographicHash::Md5) + "  changed.txt\n");
    ChecksumWindow window;
    window.CheckFiles({first});
    window.AddFiles({second}); // queued behind the first
    QVERIFY(WaitIdle(window));
    QCOMPARE(Rows(*window.resultsModel),
             (QStringList{"a.txt=OK", "b.txt=OK", "sub/c.txt=OK", "a.txt=OK", "changed.txt=does not match"}));
    QCOMPARE(window.resultsModel->RowAt(3).Algorithm(), std::optional(EAlgorithm::MD5));
    QCOMPARE(window.SummaryText(), QStringLiteral("4 OK \u00b7 1 does not match"));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2716 1 of 5 files is not intact"));
    QCOMPARE(window.checkFilesLabel->text(), QStringLiteral("Checksum files: first.sha256, second.md5"));
    // Added once everything is done: checked after, the earlier results kept.
    window.AddFiles({List("third.sha256", Sha256Of("b.txt") + "  b.txt\n")});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("5 OK \u00b7 1 does not match"));
    // Opening replaces them.
    window.CheckFiles({first});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("3 OK"));
}

void TestChecksumWindow::findNewFiles() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("deep/er"));
    WriteFile(dir.filePath("listed"), "1");
    WriteFile(dir.filePath("deep/er/new one"), "2");
    WriteFile(dir.filePath("new two"), "3");
    WriteFile(dir.filePath("SHA256SUMS"), Hash("1") + "  listed\n");
    ChecksumWindow window;
    QVERIFY(!window.findNewAction->isEnabled());
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    QVERIFY(window.findNewAction->isEnabled());
    window.FindNewFiles();
    QVERIFY(WaitIdle(window));
    QCOMPARE(Rows(*window.resultsModel), (QStringList{"listed=OK", "deep/er/new one=new: not in the checksum file",
                                                      "new two=new: not in the checksum file"}));
    QCOMPARE(window.SummaryText(), QStringLiteral("1 OK \u00b7 2 new files"));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 listed is intact"));
    // Once looked through, the folder is not listed twice.
    QVERIFY(!window.findNewAction->isEnabled());
    // The results text is the coreutils one: new files are no part of it.
    QCOMPARE(window.ResultsText(), QByteArray("listed: OK\n"));

    // A folder without new files says so.
    QFile::remove(dir.filePath("new two"));
    QVERIFY(QDir(dir.filePath("deep")).removeRecursively());
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    window.FindNewFiles();
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("1 OK \u00b7 no new files"));
}

void TestChecksumWindow::findNewFilesCancelled() {
    // Cancelling the search leaves the check's verdict as it was, takes back what the search had found,
    // and lets it be made again.
    QTemporaryDir dir;
    WriteFile(dir.filePath("listed"), "1");
    WriteFile(dir.filePath("SHA256SUMS"), Hash("1") + "  listed\n");
    QVERIFY(QDir(dir.path()).mkdir("many"));
    for (int i = 0; i < 5000; ++i) {
        WriteFile(dir.filePath(QStringLiteral("many/%1").arg(i)), QByteArray());
    }
    ChecksumWindow window;
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    window.FindNewFiles();
    window.CancelWork();
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 listed is intact"));
    QCOMPARE(window.resultsModel->Count(RowStatus::NotListed), 0);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Looking for new files was cancelled"));
    QVERIFY(window.findNewAction->isEnabled());
    window.FindNewFiles();
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("1 OK \u00b7 5,000 new files"));
}

namespace {

// A release as a distribution publishes it: five images listed in SHA256SUMS, of which the user has
// downloaded one, intact or damaged.
const QByteArray kImage = "debian-12.8.0-amd64-netinst.iso";
const QByteArrayList kRelease{"debian-12.8.0-amd64-DVD-1.iso", "debian-12.8.0-amd64-DVD-2.iso", kImage,
                              "debian-edu-12.8.0-amd64-netinst.iso", "debian-mac-12.8.0-amd64-netinst.iso"};

QByteArray ImageContent(const QByteArray& name) {
    return "ISO 9660 image of " + name + '\n' + QByteArray(64 * 1024, 'i');
}

// Writes SHA256SUMS for the whole release into folder, and the downloaded image as given (empty: none).
QString Release(const QString& folder, const QByteArray& downloaded) {
    QByteArray lines;
    for (const QByteArray& name : kRelease) {
        lines += Hash(ImageContent(name)) + "  " + name + '\n';
    }
    WriteFile(folder + "/SHA256SUMS", lines);
    if (!downloaded.isEmpty()) {
        WriteFile(folder + '/' + QString::fromUtf8(kImage), downloaded);
    }
    return folder + "/SHA256SUMS";
}

} // namespace

void TestChecksumWindow::downloadAmongAbsentImages_data() {
    QTest::addColumn<QByteArray>("downloaded");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("firstRow");
    QByteArray damaged = ImageContent(kImage);
    damaged[1000] = 'j';
    QTest::newRow("intact") << ImageContent(kImage) << int(VerdictLevel::Good)
                            << "\u2714 debian-12.8.0-amd64-netinst.iso is intact"
                            << "1 OK \u00b7 4 other files listed in SHA256SUMS are not in this folder"
                            << "debian-12.8.0-amd64-DVD-1.iso=not here";
    QTest::newRow("damaged") << damaged << int(VerdictLevel::Bad)
                             << "\u2716 debian-12.8.0-amd64-netinst.iso does not match: it is not intact"
                             << "0 OK \u00b7 1 does not match \u00b7 4 other files listed in SHA256SUMS are not in "
                                "this folder"
                             << "debian-12.8.0-amd64-netinst.iso=does not match";
    QTest::newRow("none of them") << QByteArray() << int(VerdictLevel::Warning)
                                  << "\u26a0 None of the 5 files listed in SHA256SUMS is in this folder"
                                  << "0 OK \u00b7 5 not here"
                                  << "debian-12.8.0-amd64-DVD-1.iso=not here";
}

void TestChecksumWindow::downloadAmongAbsentImages() {
    // The images the user did not download do not turn a good download into an alarm; a damaged one is
    // the alarm, and the first row.
    QFETCH(QByteArray, downloaded);
    QFETCH(int, verdict);
    QFETCH(QString, headline);
    QFETCH(QString, summary);
    QFETCH(QString, firstRow);
    QTemporaryDir dir;
    ChecksumWindow window;
    window.CheckFiles({Release(dir.path(), downloaded)});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), headline);
    QCOMPARE(int(window.Verdict()), verdict);
    QCOMPARE(window.SummaryText(), summary);
    QVERIFY(!window.VerdictText().contains("not intact") || verdict == int(VerdictLevel::Bad));
    QVERIFY(!window.missingProblemsBox->isChecked());
    QCOMPARE(ViewRows(*window.resultsProxy).first(), firstRow);
    // Files that are not here are no problem to show, in bold or among the problems only.
    const int rows = window.resultsProxy->rowCount();
    window.problemsOnlyBox->setChecked(true);
    QCOMPARE(window.resultsProxy->rowCount(), verdict == int(VerdictLevel::Bad) ? 1 : 0);
    window.problemsOnlyBox->setChecked(false);
    QCOMPARE(window.resultsProxy->rowCount(), rows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex status = window.resultsProxy->index(row, ChecksumResultsModel::StatusColumn);
        const bool bold = status.data(Qt::FontRole).value<QFont>().bold();
        QCOMPARE(bold, status.data().toString().contains("does not match"));
    }
}

void TestChecksumWindow::backupWithAFileGone() {
    // A folder's own checksum file, as a backup keeps it: a file that has gone shows at once, and the
    // choice makes it a calm fact instead.
    QTemporaryDir dir;
    QByteArray lines;
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "photo-" + QByteArray::number(i) + ".jpg";
        WriteFile(dir.filePath(QString::fromUtf8(name)), name);
        lines += Hash(name) + "  " + name + '\n';
    }
    WriteFile(dir.filePath("SHA256SUMS"), lines);
    QFile::remove(dir.filePath("photo-4.jpg"));
    ChecksumWindow window;
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    QVERIFY(window.missingProblemsBox->isChecked());
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Warning));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u26a0 1 listed file is not here"));
    QCOMPARE(window.SummaryText(), QStringLiteral("9 OK \u00b7 1 not here"));
    QCOMPARE(ViewRows(*window.resultsProxy).first(), QStringLiteral("photo-4.jpg=not here"));
    QCOMPARE(window.ResultsText().count('\n'), 10);

    window.missingProblemsBox->click();
    QVERIFY(!window.missingProblemsAction->isChecked());
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Good));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 All 9 files here are intact"));
    QCOMPARE(window.SummaryText(),
             QStringLiteral("9 OK \u00b7 1 other file listed in SHA256SUMS is not in this folder"));
    // Copied as --ignore-missing has it.
    QVERIFY(!window.ResultsText().contains("photo-4.jpg"));
    // Checking again is the same check: the choice stays.
    window.checkAgainButton->click();
    QVERIFY(WaitIdle(window));
    QVERIFY(!window.missingProblemsBox->isChecked());
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Good));
    // The choice is the user's for this check; a new check starts from the rule again.
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    QVERIFY(window.missingProblemsBox->isChecked());
}

void TestChecksumWindow::downloadOpenedItself_data() {
    QTest::addColumn<QByteArray>("downloaded");
    QTest::addColumn<QByteArray>("sha512Name"); // how SHA512SUMS names the image
    QTest::addColumn<bool>("sha512Right");      // whether SHA512SUMS gives its true digest
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("summary");
    QByteArray damaged = ImageContent(kImage);
    damaged[1000] = 'j';
    const QString both = "Checked against SHA256SUMS (SHA-256) and SHA512SUMS (SHA-512)";
    QTest::newRow("intact") << ImageContent(kImage) << kImage << true << int(VerdictLevel::Good)
                            << "\u2714 debian-12.8.0-amd64-netinst.iso is intact" << both;
    QTest::newRow("named ./name") << ImageContent(kImage) << "./" + kImage << true << int(VerdictLevel::Good)
                                  << "\u2714 debian-12.8.0-amd64-netinst.iso is intact" << both;
    QTest::newRow("damaged") << damaged << kImage << true << int(VerdictLevel::Bad)
                             << "\u2716 debian-12.8.0-amd64-netinst.iso does not match SHA256SUMS and SHA512SUMS: it "
                                "is not intact"
                             << both;
    QTest::newRow("one checksum file disagrees, and is not outvoted")
        << ImageContent(kImage) << kImage << false << int(VerdictLevel::Bad)
        << "\u2716 debian-12.8.0-amd64-netinst.iso does not match SHA512SUMS, though it matches SHA256SUMS: the "
           "checksum files disagree"
        << both;
    QTest::newRow("a copy of the same name elsewhere is not the file")
        << ImageContent(kImage) << "mirror/" + kImage << true << int(VerdictLevel::Good)
        << "\u2714 debian-12.8.0-amd64-netinst.iso is intact"
        << "Checked against SHA256SUMS (SHA-256)";
}

void TestChecksumWindow::downloadOpenedItself() {
    // The download itself opened, as from a file manager: checked against every checksum file beside it
    // that lists it, its own entries only; the other images of the release are no part of it.
    QFETCH(QByteArray, downloaded);
    QFETCH(QByteArray, sha512Name);
    QFETCH(bool, sha512Right);
    QFETCH(int, verdict);
    QFETCH(QString, headline);
    QFETCH(QString, summary);
    QTemporaryDir dir;
    Release(dir.path(), downloaded);
    QVERIFY(QDir(dir.path()).mkdir("mirror"));
    WriteFile(dir.filePath("mirror/" + QString::fromUtf8(kImage)), ImageContent(kImage));
    QByteArray sha512;
    for (const QByteArray& name : kRelease) {
        const QByteArray content = name == kImage && !sha512Right ? QByteArray("another build\n") : ImageContent(name);
        sha512 += Hash(content, QCryptographicHash::Sha512) + "  " + (name == kImage ? sha512Name : name) + '\n';
    }
    WriteFile(dir.filePath("SHA512SUMS"), sha512);
    ChecksumWindow window;
    window.CheckFiles({dir.filePath(QString::fromUtf8(kImage))});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), headline);
    QCOMPARE(int(window.Verdict()), verdict);
    QCOMPARE(window.SummaryText(), summary);
    for (int row = 0; row < window.resultsModel->rowCount(); ++row) {
        QVERIFY(window.resultsModel->FileText(window.resultsModel->RowAt(row)).endsWith(QString::fromUtf8(kImage)));
    }
    QVERIFY(!window.expectedRow->isVisible());
    QVERIFY(window.windowTitle().contains(QString::fromUtf8(kImage)));
}

void TestChecksumWindow::downloadBesideChecksumFilesOfEveryKind_data() {
    // Beside the image: file name -> content, where %1 stands for its SHA-256 digest, %5 for its SHA-512,
    // %M for its MD5, %S for its SHA-1, %0 for a SHA-256 digest of something else, %B for a digest of
    // BLAKE2b's length, and "FIFO" makes a FIFO of that name.
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("summary");
    const int good = int(VerdictLevel::Good);
    const int bad = int(VerdictLevel::Bad);
    const QString intact = "\u2714 debian-12.8.0-amd64-netinst.iso is intact";
    const QString image = QString::fromUtf8(kImage);
    QTest::newRow("renamed by a browser: SHA256SUMS (1)") << QStringList{"SHA256SUMS (1)", "%1  " + image} << good
                                                          << intact << "Checked against SHA256SUMS (1) (SHA-256)";
    QTest::newRow("renamed by a browser: x(1).sha256") << QStringList{image + "(1).sha256", "%1 *" + image} << good
                                                       << intact << "Checked against " + image + "(1).sha256 (SHA-256)";
    QTest::newRow("Linux Mint: sha256sum.txt, binary marker")
        << QStringList{"sha256sum.txt", "%0 *linuxmint-22-xfce-64bit.iso\n%1 *" + image} << good << intact
        << "Checked against sha256sum.txt (SHA-256)";
    QTest::newRow("FILE.sha256 with the digest alone")
        << QStringList{image + ".sha256", "%1\n"} << good << intact << "Checked against " + image + ".sha256 (SHA-256)";
    QTest::newRow("FILE.sha256 with another digest alone")
        << QStringList{image + ".sha256", "%0\n"} << bad
        << "\u2716 debian-12.8.0-amd64-netinst.iso does not match " + image + ".sha256: it is not intact"
        << "Checked against " + image + ".sha256 (SHA-256)";
    QTest::newRow("Qubes: four algorithms in one list")
        << QStringList{image + ".DIGESTS", "%M *" + image + "\n%S *" + image + "\n%1 *" + image + "\n%5 *" + image}
        << good << intact << "Checked against " + image + ".DIGESTS (MD5, SHA-1, SHA-256, SHA-512)";
    QTest::newRow("Fedora: BSD lines and comments in a CHECKSUM")
        << QStringList{"Fedora-41-1.4-x86_64-CHECKSUM", "# " + image + ": 65573 bytes\nSHA256 (" + image + ") = %1\n"}
        << good << intact << "Checked against Fedora-41-1.4-x86_64-CHECKSUM (SHA-256)";
    QTest::newRow("Arch: BLAKE2 beside SHA-256, said and left aside")
        << QStringList{"sha256sums.txt", "%1  " + image, "b2sums.txt", "%B  " + image} << good << intact
        << "Checked against sha256sums.txt (SHA-256) \u00b7 b2sums.txt not used: Quorvel does not check BLAKE2 "
           "digests";
    QTest::newRow("another name of the same file is another file")
        << QStringList{"SHA256SUMS", "%1  " + image + "\n%0  latest.iso", "LINK", "latest.iso"} << good << intact
        << "Checked against SHA256SUMS (SHA-256)";
    QTest::newRow("a FIFO named as a checksum file is not waited for")
        << QStringList{"SHA256SUMS", "%1  " + image, "SHA512SUMS", "FIFO"} << good << intact
        << "Checked against SHA256SUMS (SHA-256)";
}

void TestChecksumWindow::downloadBesideChecksumFilesOfEveryKind() {
    // How publishers lay out their files, and what a browser and the folder add to them: each checksum file
    // that lists the download is used, and one that cannot be is said.
    QFETCH(QStringList, beside);
    QFETCH(int, verdict);
    QFETCH(QString, headline);
    QFETCH(QString, summary);
    QTemporaryDir dir;
    const QByteArray content = ImageContent(kImage);
    const QString image = dir.filePath(QString::fromUtf8(kImage));
    WriteFile(image, content);
    Fifo* fifo = nullptr;
    for (qsizetype i = 0; i + 1 < beside.size(); i += 2) {
        const QString path = dir.filePath(beside[i]);
        if (beside[i + 1] == "FIFO") {
            fifo = new Fifo(path);
            QVERIFY(fifo->Made());
            continue;
        }
        if (beside[i] == "LINK") {
            QCOMPARE(::link(QFile::encodeName(image), QFile::encodeName(dir.filePath(beside[i + 1]))), 0);
            continue;
        }
        QString text = beside[i + 1];
        text.replace("%1", QString::fromLatin1(Hash(content)))
            .replace("%5", QString::fromLatin1(Hash(content, QCryptographicHash::Sha512)))
            .replace("%M", QString::fromLatin1(Hash(content, QCryptographicHash::Md5)))
            .replace("%S", QString::fromLatin1(Hash(content, QCryptographicHash::Sha1)))
            .replace("%0", QString::fromLatin1(Hash("another image")))
            .replace("%B", QString::fromLatin1(Hash(content, QCryptographicHash::Blake2b_512)));
        WriteFile(path, text.toUtf8() + '\n');
    }
    const std::unique_ptr<Fifo> release(fifo);
    ChecksumWindow window;
    window.CheckFiles({image});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), headline);
    QCOMPARE(int(window.Verdict()), verdict);
    QCOMPARE(window.SummaryText(), summary);
    QVERIFY(!window.findNewAction->isEnabled());
}

void TestChecksumWindow::eachDownloadInAWindowOfItsOwn() {
    // A verdict is about one download: a second one, or a checksum file opened beside one, is checked in a
    // window of its own, and the first window's verdict stays what it was.
    QTemporaryDir dir;
    const QString list = Release(dir.path(), ImageContent(kImage));
    const QString other = dir.filePath("debian-edu-12.8.0-amd64-netinst.iso");
    WriteFile(other, "not the edu image");
    const QString image = dir.filePath(QString::fromUtf8(kImage));
    struct Case {
        QStringList paths;
        QString first;  // the verdict of the window the files were opened in
        QString second; // and of the window opened for the rest
    };
    const QString intact = "\u2714 debian-12.8.0-amd64-netinst.iso is intact";
    const std::vector<Case> cases{
        {{image, other},
         intact,
         "\u2716 debian-edu-12.8.0-amd64-netinst.iso does not match SHA256SUMS: it is not "
         "intact"},
        {{list, image}, "\u2716 1 of 2 files here is not intact", intact},
        {{image, list}, intact, "\u2716 1 of 2 files here is not intact"},
    };
    for (const Case& c : cases) {
        ChecksumWindow window;
        window.CheckFiles(c.paths);
        QVERIFY(WaitIdle(window));
        ChecksumWindow* opened = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* w = qobject_cast<ChecksumWindow*>(widget);
                    if (w != nullptr && w != &window && w->isVisible() && !w->CheckBusy() &&
                        !w->VerdictText().isEmpty() && w->resultsModel->SourceCount() > 0) {
                        opened = w;
                    }
                }
                return opened != nullptr;
            },
            kWaitMs));
        QCOMPARE(window.VerdictText(), c.first);
        QCOMPARE(opened->VerdictText(), c.second);
        opened->close();
        QTest::qWait(0);
    }
}

void TestChecksumWindow::downloadWithoutAChecksumFile_data() {
    QTest::addColumn<QString>("given"); // %1 stands for the image's SHA-256 digest in lower case
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("headline");
    const int good = int(VerdictLevel::Good);
    const int bad = int(VerdictLevel::Bad);
    const QString matches = "\u2714 debian-12.8.0-amd64-netinst.iso matches the SHA-256 digest given";
    QTest::newRow("the digest alone") << "%1" << true << good << matches;
    QTest::newRow("white space and upper case") << "  %U\n" << true << good << matches;
    QTest::newRow("in groups") << "%G" << true << good << matches;
    QTest::newRow("sha256: prefix") << "sha256:%1" << true << good << matches;
    QTest::newRow("SHA256 = prefix") << "SHA256 = %1" << true << good << matches;
    QTest::newRow("a GNU line") << "%1  debian-12.8.0-amd64-netinst.iso" << true << good << matches;
    QTest::newRow("a BSD line") << "SHA256 (debian-12.8.0-amd64-netinst.iso) = %1" << true << good << matches;
    QTest::newRow("a whole SHA256SUMS, its own line taken")
        << QString::fromLatin1(Hash("dvd") + "  debian-12.8.0-amd64-DVD-1.iso\n%1  debian-12.8.0-amd64-netinst.iso\n" +
                               Hash("edu") + "  debian-edu-12.8.0-amd64-netinst.iso\n")
        << true << good << matches;
    QTest::newRow("lines of several algorithms, the strongest taken")
        << "%M *debian-12.8.0-amd64-netinst.iso\n%1 *debian-12.8.0-amd64-netinst.iso\n"
        << true << good << matches;
    QTest::newRow("a line for another image")
        << "%1  debian-edu-12.8.0-amd64-netinst.iso" << false << int(VerdictLevel::Warning)
        << "\u26a0 No checksum file beside debian-12.8.0-amd64-netinst.iso lists it";
    QTest::newRow("another digest") << QString(64, 'a') << true << bad
                                    << "\u2716 debian-12.8.0-amd64-netinst.iso does not match the SHA-256 digest "
                                       "given: it is not intact";
    QTest::newRow("an MD5 digest") << "%M" << true << good
                                   << "\u2714 debian-12.8.0-amd64-netinst.iso matches the MD5 digest given";
    QTest::newRow("no digest") << "see the web page" << false << int(VerdictLevel::Warning)
                               << "\u26a0 No checksum file beside debian-12.8.0-amd64-netinst.iso lists it";
}

void TestChecksumWindow::downloadWithoutAChecksumFile() {
    // No checksum file beside it lists it: the window says so, and takes the digest the publisher gives
    // in whatever form it is pasted.
    QFETCH(QString, given);
    QFETCH(bool, taken);
    QFETCH(int, verdict);
    QFETCH(QString, headline);
    QTemporaryDir dir;
    const QString image = dir.filePath(QString::fromUtf8(kImage));
    WriteFile(image, ImageContent(kImage));
    WriteFile(dir.filePath("README.txt"), "Nothing about checksums here.\n");
    ChecksumWindow window;
    window.show();
    window.CheckFiles({image});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(),
             QStringLiteral("\u26a0 No checksum file beside debian-12.8.0-amd64-netinst.iso lists it"));
    QVERIFY(window.expectedRow->isVisible());

    const QString digest = QString::fromLatin1(Hash(ImageContent(kImage)));
    QString grouped;
    for (int i = 0; i < digest.size(); i += 8) {
        grouped += digest.mid(i, 8) + ' ';
    }
    QString text = given;
    text.replace("%1", digest).replace("%U", digest.toUpper()).replace("%G", grouped);
    text.replace("%M", QString::fromLatin1(Hash(ImageContent(kImage), QCryptographicHash::Md5)));
    window.expectedEdit->setText(text);
    QTest::keyClick(window.expectedEdit, Qt::Key_Return);
    if (taken) {
        QVERIFY(WaitIdle(window));
    } else {
        // Said where the verdict is, for a screen reader, and in the status bar.
        const QString why = window.statusBar()->currentMessage();
        QVERIFY(!why.isEmpty());
        QVERIFY2(window.SummaryText().startsWith(why), qPrintable(window.SummaryText()));
    }
    QCOMPARE(window.VerdictText(), headline);
    QCOMPARE(int(window.Verdict()), verdict);
    QVERIFY(window.expectedRow->isVisible());
    if (taken) {
        // Checked again, the download is read afresh against the same digest.
        QFile::resize(image, 10);
        window.checkAgainButton->click();
        QVERIFY(WaitIdle(window));
        QVERIFY2(window.VerdictText().contains("does not match the"), qPrintable(window.VerdictText()));
    }
}

void TestChecksumWindow::openingTheSameFileTwiceOrNoFile() {
    // Never a hang, always a word: the same file opened twice, a folder, a device.
    QTemporaryDir dir;
    const QString image = dir.filePath(QString::fromUtf8(kImage));
    Release(dir.path(), ImageContent(kImage));
    ChecksumWindow window;
    window.CheckFiles({image, image});
    QVERIFY(WaitIdle(window));
    QVERIFY2(window.statusBar()->currentMessage().contains("is in this check already"),
             qPrintable(window.statusBar()->currentMessage()));
    QCOMPARE(window.resultsModel->SourceCount(), 1);

    window.CheckFiles({dir.path()});
    QVERIFY(WaitIdle(window));
    QCOMPARE(int(window.Verdict()), int(VerdictLevel::Bad));
    QVERIFY2(window.VerdictText().contains("Is a directory"), qPrintable(window.VerdictText()));

    window.CheckFiles({QStringLiteral("/dev/zero")});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2716 zero: not read: not a regular file"));
}

void TestChecksumWindow::checkAgain() {
    // After a check, the same checksum files read afresh: a file changed since shows.
    QTemporaryDir dir;
    WriteFile(dir.filePath("one"), "1");
    WriteFile(dir.filePath("SHA256SUMS"), Hash("1") + "  one\n");
    ChecksumWindow window;
    QVERIFY(!window.checkAgainAction->isEnabled());
    window.CheckFiles({dir.filePath("SHA256SUMS")});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 one is intact"));
    QVERIFY(window.checkAgainButton->isEnabled());
    WriteFile(dir.filePath("one"), "2");
    window.checkAgainButton->click();
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2716 one does not match: it is not intact"));
    QCOMPARE(window.resultsModel->SourceCount(), 1);
}

void TestChecksumWindow::everyStatusHasWordsSymbolColourAndMeaning_data() {
    QTest::addColumn<int>("status");
    for (int status = 0; status < kRowStatusCount; ++status) {
        QTest::addRow("%d", status) << status;
    }
}

void TestChecksumWindow::everyStatusHasWordsSymbolColourAndMeaning() {
    // Never told by colour alone: a symbol and words for each; the colour readable on light and dark
    // backgrounds; a meaning for the tooltip; the command line's status for the checked entries.
    QFETCH(int, status);
    ChecksumRow row;
    row.status = static_cast<RowStatus>(status);
    row.reason = QStringLiteral("a reason");
    const StatusLook& look = LookOf(row.status);
    QCOMPARE(look.status, row.status);
    const QString text = StatusText(row);
    QVERIFY(!text.section(' ', 0, 0).isEmpty());
    QVERIFY(text.size() > 2);
    for (const QColor& ground : {QColor(Qt::white), QColor(0x1e, 0x1e, 0x1e), QColor(0x35, 0x35, 0x35)}) {
        const QColor colour = StatusColour(row.status, ground.lightnessF() < 0.5);
        if (colour.isValid()) {
            QVERIFY2(ContrastRatio(colour, ground) >= 4.5, qPrintable(text + " on " + ground.name()));
        }
    }
    QVERIFY(!StatusMeaning(row, "SHA256SUMS", "SHA-256").isEmpty());
    const bool checked = row.status == RowStatus::Ok || row.status == RowStatus::Failed ||
                         row.status == RowStatus::Missing || row.status == RowStatus::Unreadable;
    QCOMPARE(look.commandLine.has_value(), checked);
}

void TestChecksumWindow::problemsOnlyAndProblemsFirst() {
    const QByteArray a = Sha256Of("a.txt");
    ChecksumWindow window;
    window.CheckFiles({List("mixed.sha256", a + "  a.txt\n" + a + "  gone\n" + Sha256Of("b.txt") + "  b.txt\n" + a +
                                                "  changed.txt\nnonsense\n")});
    QVERIFY(WaitIdle(window));
    // At the start: the worst first (does not match, not here, an improper line), then the intact files,
    // each kind in the checksum file's order.
    QVERIFY(window.problemsFirstBox->isChecked());
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"changed.txt=does not match", "gone=not here",
                          "mixed.sha256, line 5=improperly formatted line", "a.txt=OK", "b.txt=OK"}));
    // The box and the menu item are one setting.
    window.problemsFirstAction->trigger();
    QVERIFY(!window.problemsFirstBox->isChecked());
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"a.txt=OK", "gone=not here", "b.txt=OK", "changed.txt=does not match",
                          "mixed.sha256, line 5=improperly formatted line"}));
    QTest::mouseClick(window.problemsOnlyBox, Qt::LeftButton, {}, QPoint(4, window.problemsOnlyBox->height() / 2));
    QVERIFY(window.problemsOnlyAction->isChecked());
    QCOMPARE(ViewRows(*window.resultsProxy), (QStringList{"gone=not here", "changed.txt=does not match",
                                                          "mixed.sha256, line 5=improperly formatted line"}));
    // Copying and saving follow: what quorvel --check --quiet prints.
    QCOMPARE(window.ResultsText(), QByteArray("gone: FAILED open or read\nchanged.txt: FAILED\n"));
}

void TestChecksumWindow::sortByColumns() {
    const QByteArray a = Sha256Of("a.txt");
    ChecksumWindow window;
    window.problemsFirstBox->setChecked(false);
    window.CheckFiles(
        {List("sortable", a + "  file 10\n" + Sha256Of("b.txt") + "  b.txt\n" +
                              Hash("alpha\n", QCryptographicHash::Md5) + "  a.txt\n" + a + "  File 9\n")});
    QVERIFY(WaitIdle(window));
    QHeaderView* header = window.resultsView->horizontalHeader();
    const auto click = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // By name as a file manager lists them: numbers by value, case aside.
    click(ChecksumResultsModel::FileColumn);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"a.txt=OK", "b.txt=OK", "File 9=not here", "file 10=not here"}));
    click(ChecksumResultsModel::FileColumn);
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"file 10=not here", "File 9=not here", "b.txt=OK", "a.txt=OK"}));
    // A third click returns to the checksum file's order.
    click(ChecksumResultsModel::FileColumn);
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"file 10=not here", "b.txt=OK", "a.txt=OK", "File 9=not here"}));
    // By algorithm, then in the file's order.
    click(ChecksumResultsModel::AlgorithmColumn);
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"a.txt=OK", "file 10=not here", "b.txt=OK", "File 9=not here"}));
    // By status: the worst first.
    click(ChecksumResultsModel::StatusColumn);
    QCOMPARE(ViewRows(*window.resultsProxy),
             (QStringList{"file 10=not here", "File 9=not here", "b.txt=OK", "a.txt=OK"}));
    window.fileOrderAction->trigger();
    QVERIFY(!header->isSortIndicatorShown());
}

void TestChecksumWindow::resultsAsTheCommandLinePrintsThem_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("problemsOnly");
    const QByteArray a = Sha256Of("a.txt");
    const QByteArray mixed = "junk\n" + a + "  a.txt\n" + a + "  changed.txt\n" + a + "  gone\n" + a + "  fifo\n" + a +
                             "  bad\xff\n" + a + "  sub\n" + "SHA256 (with space.txt) = " + Sha256Of("with space.txt") +
                             "\n" + a + "  \\a\\nb\n" + "\\" + a + "  a\\nb\n";
    QTest::newRow("every file") << mixed << false;
    QTest::newRow("problems only, as --quiet") << mixed << true;
    QTest::newRow("all intact") << GoodLines() << false;
}

// Copying and saving give byte for byte what `quorvel --check` prints on standard output.
void TestChecksumWindow::resultsAsTheCommandLinePrintsThem() {
    QFETCH(QByteArray, text);
    QFETCH(bool, problemsOnly);
    const QString list = List("results.sha256", text);
    QStringList arguments{"--check"};
    if (problemsOnly) {
        arguments << "--quiet";
    }
    const Run cli = RunProgram(QStringLiteral(QUORVEL_BINARY), arguments << list, QDir::tempPath());
    QVERIFY2(cli.exitCode >= 0, cli.err.constData());
    QVERIFY(!cli.out.isEmpty());

    ChecksumWindow window;
    window.problemsOnlyBox->setChecked(problemsOnly);
    window.CheckFiles({list});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.ResultsText(), cli.out);

    // The clipboard gets the bytes too: a name that is not UTF-8 as it is, not as U+FFFD.
    QByteArray copied;
    Clipboard::SetPlatformPutForTesting([&copied](const QByteArray& t) {
        copied = t;
        return true;
    });
    window.copyResultsAction->trigger();
    QCOMPARE(copied, cli.out);

    const QString saved = Path("saved results.txt");
    FileDialogBase::QueueNextAnswer(QStringList{saved});
    window.saveResultsAction->trigger();
    QCOMPARE(ReadFile(saved), cli.out);
    QFile::remove(saved);
}

void TestChecksumWindow::longNamesAreShownElided_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("shownStart");
    QTest::newRow("UTF-8") << QByteArray("START \xC3\xA9 ") << QString::fromUtf8("START \u00e9 ");
    QTest::newRow("not UTF-8") << QByteArray("START \xE9 ") << QString("START \\xE9 ");
}

// A name of megabytes (in a damaged checksum file) is shown, in its cell, its tooltip and to screen
// readers, as its start and end around an ellipsis, in a bounded text; copying gives the whole name.
void TestChecksumWindow::longNamesAreShownElided() {
    QFETCH(QByteArray, start);
    QFETCH(QString, shownStart);
    const QByteArray name = start + QByteArray("0123456789 ").repeated(200000) + "END.bin";
    const QString list =
        List("long names.sha256", Sha256Of("a.txt") + "  " + name + "\n" + Sha256Of("b.txt") + "  b.txt\n");
    ChecksumWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.CheckFiles({list});
    QVERIFY(WaitIdle(window));
    QCOMPARE(ViewRows(*window.resultsProxy).last(), QString("b.txt=OK"));

    const QModelIndex cell = window.resultsProxy->index(0, ChecksumResultsModel::FileColumn);
    const QString shown = cell.data().toString();
    // The byte that is not UTF-8 shows as four characters.
    QVERIFY2(shown.size() <= kShownNameLimit + 3, qPrintable(QString::number(shown.size())));
    QVERIFY2(shown.startsWith(shownStart + "0123456789 ") && shown.endsWith(" 0123456789 END.bin"),
             qPrintable(shown.left(40) + " ... " + shown.right(40)));
    QVERIFY(shown.contains(QChar(0x2026)));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.resultsView);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QAccessibleInterface* accessibleCell = table->tableInterface()->cellAt(0, ChecksumResultsModel::FileColumn);
    QVERIFY(accessibleCell != nullptr);
    QCOMPARE(accessibleCell->text(QAccessible::Name), shown);

    // The tooltip names the file first, then what its status means.
    const QString tip = cell.data(Qt::ToolTipRole).toString().section(QStringLiteral("\n\n"), 0, 0);
    const QString folder = QDir(m_dir.path()).absolutePath() + '/';
    QVERIFY2(tip.size() <= folder.size() + ChecksumResultsModel::kToolTipNameLimit + 3,
             qPrintable(QString::number(tip.size())));
    QVERIFY(tip.size() > shown.size());
    QVERIFY2(tip.startsWith(folder + shownStart) && tip.endsWith(" END.bin"), qPrintable(tip.left(80)));

    QByteArray copied;
    Clipboard::SetPlatformPutForTesting([&copied](const QByteArray& t) {
        copied = t;
        return true;
    });
    window.copyResultsAction->trigger();
    QVERIFY(copied == name + ": FAILED open or read\nb.txt: OK\n");
    window.resultsView->selectRow(0);
    window.copyRowsAction->trigger();
    QVERIFY(copied == name + ": FAILED open or read\n");
}

// Sort keys are made of a name's first 4096 characters, which no path the system opens exceeds: a
// name of megabytes needs no key of megabytes. Names that differ only beyond keep their file's order.
void TestChecksumWindow::longNamesSortByTheirStart() {
    const QByteArray a = Sha256Of("a.txt");
    const QByteArray common(5000, 'x');
    ChecksumWindow window;
    window.CheckFiles({List("sorted long names.sha256",
                            a + "  " + common + "b\n" + a + "  " + common + "a\n" + a + "  b\n" + a + "  a\n")});
    QVERIFY(WaitIdle(window));
    window.resultsProxy->SetProblemsFirst(false);
    window.resultsProxy->SortBy(ChecksumResultsModel::FileColumn);
    QStringList ends;
    for (int row = 0; row < window.resultsProxy->rowCount(); ++row) {
        ends << window.resultsProxy->index(row, ChecksumResultsModel::FileColumn).data().toString().right(2);
    }
    QCOMPARE(ends, (QStringList{"a", "b", "xb", "xa"}));
}

void TestChecksumWindow::createChecksumFile_data() {
    QTest::addColumn<int>("alg");
    QTest::addColumn<bool>("bsd");
    QTest::addColumn<QString>("coreutils");
    QTest::newRow("SHA-256, GNU") << int(EAlgorithm::SHA256) << false << "sha256sum";
    QTest::newRow("SHA-256, BSD") << int(EAlgorithm::SHA256) << true << "sha256sum";
    QTest::newRow("MD5, GNU") << int(EAlgorithm::MD5) << false << "md5sum";
    QTest::newRow("SHA-512, BSD") << int(EAlgorithm::SHA512) << true << "sha512sum";
}

// A folder and a file outside it: the checksum file is proposed in the folder that holds both,
// names are relative to it, and coreutils checks every line.
void TestChecksumWindow::createChecksumFile() {
    QFETCH(int, alg);
    QFETCH(bool, bsd);
    QFETCH(QString, coreutils);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("photos/2024"));
    WriteFile(dir.filePath("photos/one.jpg"), "one");
    WriteFile(dir.filePath("photos/2024/two.jpg"), "two");
    WriteFile(dir.filePath("photos/2024/a \\ b"), "backslash");
    WriteFile(dir.filePath("notes.txt"), "notes");

    ChecksumWindow window;
    window.AddInputs({dir.filePath("photos"), dir.filePath("notes.txt")});
    QCOMPARE(window.pages->currentWidget(), window.createPage);
    window.algorithmBox->setCurrentIndex(alg);
    (bsd ? window.bsdFormButton : window.gnuFormButton)->setChecked(true);
    const QString expectedName = ChecksumWindow::ProposedFileName(EAlgorithm(alg));
    QCOMPARE(expectedName, QString::fromLatin1(Info(EAlgorithm(alg)).stepName) + "SUMS");
    QCOMPARE(window.ProposedFolder(), QDir(dir.path()).absolutePath());

    const QString target = QDir(window.ProposedFolder()).filePath(expectedName);
    FileDialogBase::QueueNextAnswer(QStringList{target});
    QSignalSpy done(&window, &ChecksumWindow::createIdle);
    window.createButton->click();
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(int(window.createModel->Count(RowStatus::Listed)), 4);
    QCOMPARE(window.createVerdictLabel->text(),
             QStringLiteral("\u2714 Saved 4 checksums to ") + QDir(dir.path()).absoluteFilePath(expectedName));

    const QByteArray written = ReadFile(target);
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the end of the last
    for (const QByteArray& name : {QByteArray("notes.txt"), QByteArray("photos/one.jpg"),
                                   QByteArray("photos/2024/two.jpg"), QByteArray("photos/2024/a \\\\ b")}) {
        QVERIFY2(written.contains(name), written.constData());
    }
    QVERIFY2(!written.contains(dir.path().toUtf8()), "names are relative");
    if (bsd) {
        QVERIFY(written.startsWith("\\" + QByteArray(Info(EAlgorithm(alg)).stepName) + " (") ||
                written.startsWith(QByteArray(Info(EAlgorithm(alg)).stepName) + " ("));
    }
    const Run check = RunProgram(coreutils, {"-c", expectedName}, dir.path());
    QCOMPARE(check.err, QByteArray());
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(check.out.count(": OK\n"), 4);

    // And it checks in the window too.
    QVERIFY(window.checkCreatedButton->isVisibleTo(&window));
    window.checkCreatedButton->click();
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 All 4 files are intact"));
}

// Making SHA256SUMS in a folder being listed, over an old one: the file written is not among the
// files it lists.
void TestChecksumWindow::createLeavesOutItsOwnFile() {
    // Made where it lists: it leaves out itself, its other names and a save's temporary file, so that
    // it passes its own check.
    QTemporaryDir dir;
    WriteFile(dir.filePath("one"), "1");
    WriteFile(dir.filePath("SHA256SUMS"), "old\n");
    QCOMPARE(::link(QFile::encodeName(dir.filePath("SHA256SUMS")).constData(),
                    QFile::encodeName(dir.filePath("also SHA256SUMS")).constData()),
             0);
    WriteFile(dir.filePath(".SHA256SUMS.quorvel-k3Xq9Z"), "left by a save that was cut off\n");
    ChecksumWindow window;
    window.AddInputs({dir.path()});
    QCOMPARE(window.ProposedFolder(), QDir(dir.path()).absolutePath());
    FileDialogBase::QueueNextAnswer(QStringList{dir.filePath("SHA256SUMS")});
    QSignalSpy done(&window, &ChecksumWindow::createIdle);
    window.CreateChecksumFile();
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(ReadFile(dir.filePath("SHA256SUMS")), Hash("1") + "  one\n");
    const Run check = RunProgram("sha256sum", {"-c", "--strict", "SHA256SUMS"}, dir.path());
    QCOMPARE(check.out, QByteArray("one: OK\n"));
    QCOMPARE(check.exitCode, 0);
}

void TestChecksumWindow::createSkipsAFifoChosenOnItsOwn() {
    // A FIFO has no content to list, and a checksum file that named one could never be checked: chosen
    // on its own it is skipped, as it is in a folder, rather than listed with the digest of nothing.
    QTemporaryDir dir;
    Fifo fifo(dir.filePath("fifo"));
    QVERIFY(fifo.Made());
    WriteFile(dir.filePath("one"), "1");
    ChecksumWindow window;
    window.AddInputs({dir.filePath("fifo"), dir.filePath("one")});
    FileDialogBase::QueueNextAnswer(QStringList{dir.filePath("SHA256SUMS")});
    QSignalSpy done(&window, &ChecksumWindow::createIdle);
    window.CreateChecksumFile();
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(ReadFile(dir.filePath("SHA256SUMS")), Hash("1") + "  one\n");
    QCOMPARE(Rows(*window.createModel), (QStringList{"fifo=skipped: not a regular file", "one=listed"}));
    QCOMPARE(window.createVerdictLabel->text(),
             QStringLiteral("\u2714 Saved 1 checksum to ") + QFileInfo(dir.filePath("SHA256SUMS")).absoluteFilePath());
}

void TestChecksumWindow::createCancelledWritesNothing() {
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("big.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(8) << 30));
    }
    ChecksumWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.AddInputs({dir.filePath("big.bin")});
    FileDialogBase::QueueNextAnswer(QStringList{dir.filePath("SHA256SUMS")});
    QSignalSpy done(&window, &ChecksumWindow::createIdle);
    window.CreateChecksumFile();
    QVERIFY(QTest::qWaitFor([&] { return window.createTask->Progress().bytesDone > 0; }, kWaitMs));
    QVERIFY(window.createProgressRow->isVisible());
    QTest::keyClick(window.inputsList, Qt::Key_Escape);
    QVERIFY(done.wait(kWaitMs));
    QVERIFY(!QFile::exists(dir.filePath("SHA256SUMS")));
    QCOMPARE(window.createVerdictLabel->text(), QStringLiteral("\u26a0 Cancelled: SHA256SUMS was not saved"));
}

void TestChecksumWindow::saveIsNeverLetGoHalfWay() {
    // A save that takes longer than the grace a stalled job is given (a slow network disk), cancelled and
    // closed meanwhile: it is neither let go of nor called cancelled. The window says it is saving, waits
    // for the file to be whole, then closes, and no temporary file is left beside it.
    QTemporaryDir dir;
    WriteFile(dir.filePath("one"), "1");
    auto held = std::make_shared<std::atomic<bool>>(true);
    auto reached = std::make_shared<std::atomic<bool>>(false);
    SetBeforeReplacingForTesting([held, reached] {
        *reached = true;
        while (*held) {
            QThread::msleep(1);
        }
    });
    const auto release = qScopeGuard([held] {
        *held = false;
        SetBeforeReplacingForTesting(nullptr);
    });
    ChecksumWindow window;
    window.show();
    window.AddInputs({dir.filePath("one")});
    FileDialogBase::QueueNextAnswer(QStringList{dir.filePath("SHA256SUMS")});
    QSignalSpy done(&window, &ChecksumWindow::createIdle);
    window.CreateChecksumFile();
    QVERIFY(QTest::qWaitFor([&] { return reached->load(); }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return window.createVerdictLabel->text().contains("Saving"); }, kWaitMs));
    QVERIFY(!window.cancelAction->isEnabled());
    QVERIFY(!window.createCancelButton->isEnabled());

    QTest::keyClick(window.inputsList, Qt::Key_Escape);
    window.close();
    QTest::qWait(3 * int(JobThread::kGrace.count()));
    QVERIFY(window.isVisible());
    QCOMPARE(done.count(), 0);
    QVERIFY2(window.createVerdictLabel->text().contains("the window closes once it is saved"),
             qPrintable(window.createVerdictLabel->text()));

    *held = false;
    QVERIFY(done.wait(kWaitMs));
    QVERIFY(!window.isVisible());
    QCOMPARE(ReadFile(dir.filePath("SHA256SUMS")), Hash("1") + "  one\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"SHA256SUMS", "one"}));
}

void TestChecksumWindow::drops() {
    ChecksumWindow window;
    const QString list = List("dropped.sha256", GoodLines());
    auto drop = [&window](const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data->setUrls(urls);
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        delete data;
        return accepted;
    };
    // On the check page: checked.
    QVERIFY(drop({list}));
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), QStringLiteral("3 OK"));
    // On the create page: files and folders to list.
    window.ShowPage(ChecksumWindow::Page::Create);
    QVERIFY(drop({Path("a.txt"), Path("sub")}));
    QCOMPARE(window.inputsList->count(), 2);
    QVERIFY(window.createButton->isEnabled());
    // Something that is not a local file is refused.
    auto* web = new QMimeData;
    web->setUrls({QUrl("https://example.org/SHA256SUMS")});
    QDragEnterEvent enter(window.rect().center(), Qt::CopyAction, web, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(!enter.isAccepted());
    delete web;
}

// A list of 100,000 entries checks to its end in the window, and the table holds every row, in
// order, filtered and sorted (the time it takes is measured in bench/).
void TestChecksumWindow::hundredThousandRows() {
    constexpr int kEntries = 100000;
    QByteArray text;
    text.reserve(kEntries * 80);
    const QByteArray a = Sha256Of("a.txt");
    for (int i = 0; i < kEntries; ++i) {
        text += (i % 1000 == 0 ? Sha256Of("b.txt") + "  b.txt\n" : a + "  missing " + QByteArray::number(i) + '\n');
    }
    ChecksumWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.CheckFiles({List("large.sha256", text)});
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.resultsModel->rowCount(), kEntries);
    QCOMPARE(window.resultsProxy->rowCount(), kEntries);
    // Nearly every listed file is absent: they do not count as problems until the user says they do.
    QCOMPARE(window.SummaryText(),
             QStringLiteral("100 OK \u00b7 99,900 other files listed in large.sha256 are not in this folder"));
    // The one file listed a hundred times is one file.
    QCOMPARE(window.VerdictText(), QStringLiteral("\u2714 b.txt is intact"));
    window.missingProblemsAction->trigger();
    QCOMPARE(window.SummaryText(), QStringLiteral("100 OK \u00b7 99,900 not here"));
    QCOMPARE(window.VerdictText(), QStringLiteral("\u26a0 99,900 listed files are not here"));
    QCOMPARE(window.resultsProxy->index(0, 0).data().toString(), QStringLiteral("missing 1"));
    QCOMPARE(window.resultsProxy->index(kEntries - 1, 0).data().toString(), QStringLiteral("b.txt"));
    window.problemsOnlyBox->setChecked(true);
    QCOMPARE(window.resultsProxy->rowCount(), kEntries - 100);
    window.resultsProxy->SortBy(ChecksumResultsModel::FileColumn, Qt::DescendingOrder);
    QCOMPARE(window.resultsProxy->index(0, 0).data().toString(), QStringLiteral("missing 99999"));
    QCOMPARE(window.ResultsText().count('\n'), kEntries - 100);
}

void TestChecksumWindow::openContainingFolder() {
    QList<QUrl> opened;
    Desktop::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ChecksumWindow window;
    window.problemsFirstBox->setChecked(false);
    window.CheckFiles({List("folders.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    QVERIFY(!window.openFolderButton->isEnabled());
    window.resultsView->setCurrentIndex(window.resultsProxy->index(2, 0)); // sub/c.txt
    QVERIFY(window.openFolderButton->isEnabled());
    QTest::mouseClick(window.openFolderButton, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(m_dir.path()).absoluteFilePath("sub"))});
    // Enter on a row does the same.
    window.resultsView->setCurrentIndex(window.resultsProxy->index(0, 0));
    QTest::keyClick(window.resultsView, Qt::Key_Return);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last(), QUrl::fromLocalFile(QDir(m_dir.path()).absolutePath()));
}

// Where xdg-open finds no program for the folder, it says so with its exit status, once it ends:
// the status bar says so then.
void TestChecksumWindow::openFolderWithoutFileManager_data() {
    QTest::addColumn<QByteArray>("xdgOpenEnds");
    QTest::addColumn<bool>("started");
    QTest::newRow("a file manager started") << QByteArray("exit 0") << true;
    QTest::newRow("no file manager") << QByteArray("exit 3") << false;
}

void TestChecksumWindow::openFolderWithoutFileManager() {
    QFETCH(QByteArray, xdgOpenEnds);
    QFETCH(bool, started);
    FakeXdgOpen xdgOpen(xdgOpenEnds);
    QVERIFY(xdgOpen.Made());
    ChecksumWindow window;
    window.problemsFirstBox->setChecked(false);
    window.CheckFiles({List("nobody.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    window.resultsView->setCurrentIndex(window.resultsProxy->index(2, 0)); // sub/c.txt
    QTest::mouseClick(window.openFolderButton, Qt::LeftButton);
    QVERIFY(FakeXdgOpen::WaitAllEnded());
    const QString folder = QDir(m_dir.path()).absoluteFilePath("sub");
    QCOMPARE(xdgOpen.Started(), QStringList{QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)});
    QCOMPARE(window.statusBar()->currentMessage(),
             started ? QString() : QStringLiteral("No file manager could be started for ") + folder);
}

// What the status bar said of the results shown ("Copied 3 lines") goes when other checksum files
// are checked; what it says of the files just chosen stays.
void TestChecksumWindow::statusMessageGoesWithTheNextCheck_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("checked instead") << "check" << QString();
    QTest::newRow("added") << "add" << QString();
    QTest::newRow("chosen with a name that is not UTF-8")
        << "dialog" << QStringLiteral("A file whose name is not valid UTF-8 cannot be opened");
}

void TestChecksumWindow::statusMessageGoesWithTheNextCheck() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    Clipboard::SetPlatformPutForTesting([](const QByteArray&) { return true; });
    ChecksumWindow window;
    window.CheckFiles({List("before.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    QTest::mouseClick(window.copyResultsButton, Qt::LeftButton);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Copied 3 lines"));
    const QString next = List("next.sha256", Sha256Of("a.txt") + "  a.txt\n");
    if (how == "check") {
        window.CheckFiles({next});
    } else if (how == "add") {
        window.AddFiles({next});
    } else {
        FileDialogBase::QueueNextAnswer(
            QStringList{next, PathFromNativeBytes(QFile::encodeName(Path("caf")) + "\xe9")});
        window.openAction->trigger();
    }
    QVERIFY(WaitIdle(window));
    QCOMPARE(window.SummaryText(), how == "add" ? QStringLiteral("4 OK") : QStringLiteral("1 OK"));
    QCOMPARE(window.statusBar()->currentMessage(), message);
}

// On the create page the table of the files listed takes every pixel the window grows by; the
// list of files and folders to list keeps its height beside its buttons.
void TestChecksumWindow::createTableTakesTheHeight() {
    ChecksumWindow window;
    window.ShowPage(ChecksumWindow::Page::Create);
    window.resize(860, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int table = window.createView->height();
    const int list = window.inputsList->height();
    QVERIFY2(list >= window.removeInputButton->geometry().bottom() - window.addFilesButton->geometry().top(),
             qPrintable(QString::number(list)));
    window.resize(860, 900);
    QTRY_COMPARE(window.createView->height(), table + 300);
    QCOMPARE(window.inputsList->height(), list);
}

// The main window's File menu opens the checksum window: checking the file chosen, or on its
// page for making one.
void TestChecksumWindow::fileMenuOfTheMainWindow() {
    Form1 form({});
    QCOMPARE(form.checkChecksumFileToolStripMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    const QString list = List("menu.sha256", GoodLines());
    FileDialogBase::QueueNextAnswer(QStringList{list});
    form.checkChecksumFileToolStripMenuItem->trigger();
    ChecksumWindow* opened = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ChecksumWindow*>(widget); window != nullptr && window->isVisible()) {
            opened = window;
        }
    }
    QVERIFY(opened != nullptr);
    QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(WaitIdle(*opened));
    QCOMPARE(opened->VerdictText(), QStringLiteral("\u2714 a.txt, b.txt and sub/c.txt are intact"));
    QPointer<ChecksumWindow> gone(opened);
    opened->close();
    QTRY_VERIFY(gone.isNull());

    // A dialog answered with Cancel opens nothing.
    FileDialogBase::QueueNextAnswer(std::nullopt);
    const qsizetype before = QApplication::topLevelWidgets().size();
    form.checkChecksumFileToolStripMenuItem->trigger();
    QCOMPARE(QApplication::topLevelWidgets().size(), before);

    form.createChecksumFileToolStripMenuItem->trigger();
    ChecksumWindow* creating = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ChecksumWindow*>(widget); window != nullptr && window->isVisible()) {
            creating = window;
        }
    }
    QVERIFY(creating != nullptr);
    QCOMPARE(creating->pages->currentWidget(), creating->createPage);
    creating->close();
}

void TestChecksumWindow::fileDialogsTellKindsByName() {
    // The dialogs' lists tell a file's type by its name: reading its first bytes, as Qt does, froze the
    // program on a file such as /proc/kmsg that never gives them. A PNG's bytes under a bare name show it.
    QTemporaryDir dir;
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    WriteFile(dir.filePath("picture"), png);
    WriteFile(dir.filePath("named.png"), QByteArray());
    const QAbstractFileIconProvider& kinds = FileKindsByName();
    const QString pngType = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();
    QVERIFY(!pngType.isEmpty());
    QVERIFY(QMimeDatabase().mimeTypeForFile(dir.filePath("picture")).inherits(QStringLiteral("image/png")));
    QVERIFY(kinds.type(QFileInfo(dir.filePath("picture"))) != pngType);
    QCOMPARE(kinds.type(QFileInfo(dir.filePath("named.png"))), pngType);
    QCOMPARE(kinds.type(QFileInfo(dir.path())), QFileIconProvider().type(QFileInfo(dir.path())));
    // Every dialog of the program is given it.
    QFileDialog dialog;
    PrepareFileDialog(dialog);
    QCOMPARE(dialog.iconProvider(), &FileKindsByName());
}

void TestChecksumWindow::closingTheMainWindowClosesChecksumWindows() {
    // Closing the main window ends the program: a checksum-file window it opened closes too, and its
    // job (here waiting for a checksum file that never comes) is cancelled rather than left reading.
    Fifo fifo(Path("main-never.sha256"));
    QVERIFY(fifo.Made());
    Form1 form({});
    form.show();
    QPointer<ChecksumWindow> checking = ChecksumWindow::OpenNew(ChecksumWindow::Page::Check);
    checking->CheckFiles({Path("main-never.sha256")});
    QTest::qWait(100);
    QVERIFY(checking->CheckBusy());
    form.close();
    QTRY_VERIFY(checking.isNull() || !checking->isVisible());
    QVERIFY(checking.isNull() || !checking->CheckBusy());
    // No window is left, which is what ends the program's event loop.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
    fifo.Release();
}

void TestChecksumWindow::commandLineOpensTheWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern
    QTest::addColumn<QByteArray>("err");
    const QString list = List("command line.sha256", GoodLines());
    const QString summary = "^mainWindow=0\nverdict=%1\nsummary=%2\n$";
    QTest::newRow("a checksum file") << QStringList{"--check-window", list} << 0
                                     << summary.arg("✔ a.txt, b.txt and sub/c.txt are intact", "3 OK") << QByteArray();
    QTest::newRow("two, one after the other")
        << QStringList{"--check-window", list, List("second.sha256", Sha256Of("a.txt") + "  a.txt\n")} << 0
        << summary.arg("✔ a.txt, b.txt and sub/c.txt are intact", "4 OK") << QByteArray();
    QTest::newRow("none: an empty window")
        << QStringList{"--check-window"} << 0
        << "^mainWindow=0\nverdict=Open a checksum file to check the files it lists\nsummary=Drop one here"
        << QByteArray();
    QTest::newRow("-- ends the options") << QStringList{"--check-window", "--", "-gone"} << 0
                                         << summary.arg("✖ -gone: not read: No such file or directory",
                                                        "1 checksum file not read")
                                         << QByteArray();
    QTest::newRow("no other option") << QStringList{"--check-window", "--quiet", list} << 1 << "^$"
                                     << QByteArray("quorvel: the --check-window option takes no other option\n"
                                                   "Try 'quorvel --help' for more information.\n");
}

// quorvel --check-window opens the checksum-file window alone and checks the files in it.
void TestChecksumWindow::commandLineOpensTheWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QByteArray, err);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0"); // the toolkit's caches at exit are not ours
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(m_dir.path());
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--child-main"} + arguments);
    QVERIFY(child.waitForFinished(kWaitMs));
    const QString got = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(QRegularExpression(out).match(got).hasMatch(), qPrintable(got));
    QByteArray errors = child.readAllStandardError();
    errors.replace("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'\n", "");
    if (!err.isNull()) {
        QCOMPARE(errors, err);
    }
    QCOMPARE(child.exitCode(), exitCode);
}

// Every control has a name a screen reader can say; the combo box is named for what it chooses,
// not after its current item.
void TestChecksumWindow::accessibleNames() {
    ChecksumWindow window;
    window.CheckFiles({List("names.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    // A combo box's name on Linux is its current item, by Qt's design: screen readers take what it
    // chooses from the label it is labelled by. Both say "Algorithm".
    QCOMPARE(window.algorithmBox->accessibleName(), QStringLiteral("Algorithm"));
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(window.algorithmBox);
    QStringList labels;
    for (const auto& [other, relation] : combo->relations(QAccessible::Label)) {
        labels << other->text(QAccessible::Name);
    }
    QCOMPARE(labels, QStringList{"Algorithm:"});
    QCOMPARE(QAccessible::queryAccessibleInterface(window.resultsView)->text(QAccessible::Name),
             QStringLiteral("Results"));
    QCOMPARE(QAccessible::queryAccessibleInterface(window.checkProgress)->text(QAccessible::Name),
             QStringLiteral("Check progress"));
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if ((qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QProgressBar*>(widget)) &&
            !widget->objectName().startsWith("qt_") && widget->focusPolicy() != Qt::NoFocus) {
            controls << widget;
        }
    }
    QVERIFY(controls.size() >= 20);
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible != nullptr);
        const QString name = accessible->text(QAccessible::Name).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(control->objectName() + " " + control->metaObject()->className()));
    }
}

// Tab reaches every control of each page, and the focus shows.
void TestChecksumWindow::keyboardReachesEveryControl() {
    ChecksumWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.CheckFiles({List("keys.sha256", GoodLines())});
    QVERIFY(WaitIdle(window));
    window.resultsView->setCurrentIndex(window.resultsProxy->index(0, 0));
    for (QWidget* page : {window.checkPage, window.createPage}) {
        window.pages->setCurrentWidget(page);
        if (page == window.createPage) {
            window.AddInputs({Path("a.txt")});
            window.inputsList->setCurrentRow(0);
        }
        QList<QWidget*> wanted;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            auto* radio = qobject_cast<QRadioButton*>(widget);
            if (radio != nullptr && !radio->isChecked()) {
                continue; // Tab enters a group of choices at the one chosen; the arrows move within it
            }
            if (widget->isVisibleTo(&window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
                !widget->objectName().startsWith("qt_") && widget->parentWidget() != nullptr &&
                !qobject_cast<QAbstractItemView*>(widget->parentWidget()) &&
                !qobject_cast<QAbstractItemView*>(widget->parentWidget()->parentWidget())) {
                wanted << widget;
            }
        }
        QVERIFY(wanted.size() >= 8);
        window.pages->tabBar()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (!reached.contains(focus)) {
                reached << focus;
            }
        }
        for (QWidget* widget : wanted) {
            QVERIFY2(reached.contains(widget),
                     qPrintable(widget->objectName() + " " + widget->metaObject()->className()));
        }
    }
    window.gnuFormButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.gnuFormButton, Qt::Key_Down);
    QVERIFY(window.bsdFormButton->isChecked());
    // Keys of the menus.
    QCOMPARE(window.openAction->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(window.cancelAction->shortcut(), QKeySequence(Qt::Key_Escape));
}

void TestChecksumWindow::readableUnderLightAndDarkPalettes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Under the desktop's palette, light or dark, every text the window shows reads at 4.5:1 against
// what it stands on, the verdict banners included.
void TestChecksumWindow::readableUnderLightAndDarkPalettes() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    if (dark) {
        QApplication::setPalette(DarkDesktopPalette());
    }
    for (int level : {int(VerdictLevel::Good), int(VerdictLevel::Warning), int(VerdictLevel::Bad)}) {
        const VerdictColours colours = ColoursOf(VerdictLevel(level));
        QVERIFY2(ContrastRatio(colours.text, colours.background) >= 4.5, qPrintable(QString::number(level)));
    }
    const QByteArray a = Sha256Of("a.txt");
    for (const QByteArray& text : {GoodLines(), a + "  gone\n"}) {
        ChecksumWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.CheckFiles({List("palette.sha256", text)});
        QVERIFY(WaitIdle(window));
        QVERIFY(window.Verdict() != VerdictLevel::Neutral);
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const bool bearsText = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                                   qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QComboBox*>(widget);
            if (!bearsText || !widget->isVisible() || !widget->isEnabled()) {
                continue;
            }
            const QPalette& palette = widget->palette();
            QColor text = palette.color(widget->foregroundRole());
            QColor ground = palette.color(widget->backgroundRole());
            if (qobject_cast<QAbstractItemView*>(widget)) {
                text = palette.color(QPalette::Text);
                ground = palette.color(QPalette::Base);
                QVERIFY(ContrastRatio(text, palette.color(QPalette::AlternateBase)) >= 4.5);
            }
            QVERIFY2(ContrastRatio(text, ground) >= 4.5,
                     qPrintable(widget->objectName() + " " + widget->metaObject()->className() + " " + text.name() +
                                " on " + ground.name()));
        }
        // The banner's own pixels: its text colour is what a label inside it paints with.
        const VerdictColours colours = ColoursOf(window.Verdict());
        QCOMPARE(window.verdictLabel->palette().color(QPalette::WindowText), colours.text);
        QCOMPARE(window.checkBanner->grab().toImage().pixelColor(2, 2), colours.background);
    }
    QApplication::setPalette(before);
}

void TestChecksumWindow::uncheckedBoxesSeenUnderLightAndDarkPalettes_data() {
    readableUnderLightAndDarkPalettes_data();
}

// An unchecked box or round button is told from the window around it by its outline alone: its
// drawn pixels stand out from the window at 3:1 at least on each side (WCAG's non-text contrast),
// under the desktop's palette, light or dark.
void TestChecksumWindow::uncheckedBoxesSeenUnderLightAndDarkPalettes() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (dark) {
        QApplication::setPalette(DarkDesktopPalette());
    }
    ChecksumWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(window.problemsOnlyBox), static_cast<QAbstractButton*>(window.bsdFormButton)}) {
        window.pages->setCurrentWidget(button->parentWidget());
        QVERIFY(QTest::qWaitFor([button] { return button->isVisible() && button->height() > 0; }));
        QVERIFY(!button->isChecked());
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator = button->style()->subElementRect(
            box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        // The window's pixels, the ground it lays under the button included.
        const QImage image = window.grab(QRect(button->mapTo(&window, QPoint()), button->size())).toImage();
        const QColor ground = window.palette().color(QPalette::Window);
        QCOMPARE(image.pixelColor(button->width() - 1, button->height() - 1), ground);
        // Along the lines through its middle, the outermost two pixels on each side, where round
        // shapes are smoothed the least.
        const QPoint middle = indicator.center();
        const QList<std::pair<QPoint, QPoint>> sides = {
            {{indicator.left(), middle.y()}, {1, 0}},
            {{indicator.right(), middle.y()}, {-1, 0}},
            {{middle.x(), indicator.top()}, {0, 1}},
            {{middle.x(), indicator.bottom()}, {0, -1}},
        };
        for (const auto& [edge, inwards] : sides) {
            const double contrast = std::max(ContrastRatio(image.pixelColor(edge), ground),
                                             ContrastRatio(image.pixelColor(edge + inwards), ground));
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1 at %2,%3: %4:1 against %5")
                                                     .arg(button->objectName())
                                                     .arg(edge.x())
                                                     .arg(edge.y())
                                                     .arg(contrast, 0, 'f', 2)
                                                     .arg(ground.name())));
        }
    }
}

// The verdict is a label whose accessible name is its text, so what a screen reader reads of it
// is always the verdict of the moment.
void TestChecksumWindow::verdictReachesScreenReaders() {
    ChecksumWindow window;
    QAccessibleInterface* verdict = QAccessible::queryAccessibleInterface(window.verdictLabel);
    QCOMPARE(verdict->role(), QAccessible::StaticText);
    QCOMPARE(verdict->text(QAccessible::Name), window.VerdictText());
    window.CheckFiles({List("heard.sha256", Sha256Of("b.txt") + "  gone\n")});
    QVERIFY(WaitIdle(window));
    QCOMPARE(verdict->text(QAccessible::Name),
             QStringLiteral("\u26a0 The file listed in heard.sha256 is not in this folder"));
    QCOMPARE(QAccessible::queryAccessibleInterface(window.summaryLabel)->text(QAccessible::Name),
             QStringLiteral("0 OK \u00b7 1 not here"));
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-main") == 0) {
        return RunMainChild(argc, argv);
    }
    QApplication app(argc, argv);
    TestChecksumWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_checksumwindow.moc"
