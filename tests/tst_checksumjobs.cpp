// The checksum-file jobs over real files: every status of a check with its reason, FIFOs and devices
// that must neither hang nor pass, names that are not UTF-8, results in order, progress by bytes and
// items, cancelling at any moment; making a list of a tree in collation order with links, loops and
// special files; the files a list does not name.
#include "engine/ChecksumJobs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;

// Registers both enums as Qt metatypes so that QTest data columns can hold them, as
// checkStatus_data does with CheckStatus.
Q_DECLARE_METATYPE(quorvel::CheckStatus)
Q_DECLARE_METATYPE(quorvel::MadeStatus)

namespace {

// Maps the engine's algorithm to Qt's own hash, so that every expected digest in these tests comes
// from Qt and not from the code under test.
QCryptographicHash::Algorithm QtAlgorithm(EAlgorithm alg) {
    switch (alg) {
    case EAlgorithm::MD5:
        return QCryptographicHash::Md5;
    case EAlgorithm::SHA1:
        return QCryptographicHash::Sha1;
    case EAlgorithm::SHA224:
        return QCryptographicHash::Sha224;
    case EAlgorithm::SHA256:
        return QCryptographicHash::Sha256;
    case EAlgorithm::SHA384:
        return QCryptographicHash::Sha384;
    case EAlgorithm::SHA512:
        return QCryptographicHash::Sha512;
    }
    // Reached only by a value outside the enumerators named in the switch, each of which returns
    // above.
    return QCryptographicHash::Sha256;
}

// Gives the reference digest that listed entries and made digests are compared against.
QByteArray Digest(EAlgorithm alg, const QByteArray& content) {
    return QCryptographicHash::hash(content, QtAlgorithm(alg));
}

// Writes a file whose name is given as bytes, so that names that are not UTF-8 can be made too.
void WriteFile(const QByteArray& path, const QByteArray& content) {
    // O_TRUNC lets a test rewrite a file in place, as the grow-after-measuring test does. The name
    // goes to open as raw bytes, so it is never decoded.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    // A single write must take the whole content; a short write fails the comparison instead of
    // leaving a partly written file.
    QCOMPARE(::write(fd, content.constData(), static_cast<size_t>(content.size())), ssize_t(content.size()));
    ::close(fd);
}

// Builds a list entry whose expected digest is that of expectedContent, not of what is on disk.
// Each test therefore decides on its own whether the check should pass or fail.
ChecksumEntry Entry(const QByteArray& name, EAlgorithm alg, const QByteArray& expectedContent) {
    ChecksumEntry entry;
    entry.alg = alg;
    const QByteArray digest = Digest(alg, expectedContent);
    // Copies digest.size() bytes to the start of expected, for example 32 for SHA-256 or 16 for
    // MD5.
    std::copy(digest.begin(), digest.end(), entry.expected.begin());
    // A name that decodes keeps only its text. Otherwise the raw bytes are kept in
    // undecodableBytes beside a lossy UTF-8 text, which is the form the not-UTF-8 rows need.
    if (std::optional<QString> text = DecodeName(name)) {
        entry.name.text = *text;
    } else {
        entry.name.text = QString::fromUtf8(name);
        entry.name.undecodableBytes = name;
    }
    return entry;
}

// Pairs each result with the progress counters read at the moment the sink received it, so tests
// can assert what progress looked like when each result arrived.
struct Checked {
    ChecksumEntry entry;
    ChecksumCheckResult result;
    int64_t bytesTotalSeen = 0;
    int64_t itemsDoneSeen = 0;
};

class CheckRecorder : public ChecksumCheckSink {
public:
    // Keeps a reference, so the progress object must outlive the recorder; each test declares
    // progress before its recorder.
    explicit CheckRecorder(const ChecksumProgress& progress) : m_progress(progress) {}
    void EntryChecked(const ChecksumEntry& entry, const ChecksumCheckResult& result) override {
        // Loads the atomics at call time, which gives the job's counters as they stood when this
        // entry was reported.
        results.push_back({entry, result, m_progress.bytesTotal.load(), m_progress.itemsDone.load()});
        // The hook runs after the result is stored. Tests use it to cancel or to change files
        // between one entry and the next.
        if (after) {
            after(results.back());
        }
    }
    std::vector<Checked> results;
    std::function<void(const Checked&)> after;

private:
    const ChecksumProgress& m_progress;
};

class MakeRecorder : public ChecksumMakeSink {
public:
    void EntryMade(const ChecksumMadeEntry& entry) override { entries.push_back(entry); }
    // Keeps arrival order within a status, so comparing against a QStringList checks order as well
    // as membership.
    QStringList Names(MadeStatus status) const {
        QStringList names;
        for (const ChecksumMadeEntry& entry : entries) {
            if (entry.status == status) {
                names.append(entry.name.text);
            }
        }
        return names;
    }
    // Returns the first entry with that text, or null. The pointer is into entries and stays valid
    // only while no more entries are pushed.
    const ChecksumMadeEntry* Find(const QString& name) const {
        for (const ChecksumMadeEntry& entry : entries) {
            if (entry.name.text == name) {
                return &entry;
            }
        }
        return nullptr;
    }
    std::vector<ChecksumMadeEntry> entries;
};

class UnlistedRecorder : public UnlistedFilesSink {
public:
    void FileUnlisted(const ChecksumName& name) override { names.append(name.text); }
    void NotSearched(const ChecksumName& name, int errorNumber) override {
        // Stored as "name: error text" so that a test can check the name prefix and the error
        // suffix separately.
        notSearched.append(name.text + QStringLiteral(": ") + SystemErrorText(errorNumber));
    }
    QStringList names;
    QStringList notSearched;
};

} // namespace

class TestChecksumJobs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once; init and cleanup wrap every test function and every data row, so
    // each row gets an empty temporary folder.
    void initTestCase();
    void init();
    void cleanup();
    void checkStatus_data();
    void checkStatus();
    void checkAgreesWithQtForEveryAlgorithm();
    void checkStreamsInOrderWithProgress();
    void checkCorrectsTotalWhenAFileChanges();
    void checkCancelledBeforeStart();
    void checkCancelledBetweenEntries();
    void checkCancelledInsideAFile();
    void makeListsATreeInCollationOrder();
    void makeFollowsLinksButNotLoops();
    void makeNamesAsGivenOrRelative_data();
    void makeNamesAsGivenOrRelative();
    void makeKeepsOrDoesNotSortInputs();
    void makeRefusesFoldersWithoutRecursion();
    void makeReportsNamesThatAreNotUtf8();
    void makeCancelledWhileWaitingForAPipe();
    void makeWaitsForTheWriterOfAFifo_data();
    void makeWaitsForTheWriterOfAFifo();
    void jobsGiveNoDigestOfAFileThatShrank_data();
    void jobsGiveNoDigestOfAFileThatShrank();
    void makeLeavesOutTheFileBeingMade();
    void makeNamesFromTheRealFolders();
    void makeNamesAFileCalledDashSoThatChecksReadIt();
    void makeSkipsAFileThatBecameAFifo();
    void unlistedFiles();
    void unlistedSaysWhatItCouldNotSearch();
    void loadChecksumFileWaitsForAFifoUntilStopped();
    void descriptorPaths_data();
    void descriptorPaths();
    void loadChecksumFile_data();
    void loadChecksumFile();

private:
    // Joins the encoded folder path with the name as bytes, unnormalised, so that paths such as
    // "sub/../sub/x" or non-UTF-8 names reach the system unchanged.
    QByteArray Path(const QByteArray& name) const { return QFile::encodeName(m_dir->path()) + '/' + name; }
    // Recreated in init and dropped in cleanup, so no test sees another's files, links or FIFOs.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestChecksumJobs::initTestCase() {
    // Collation order under test is English's, whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs before every test function and each data row; the new folder is what Path resolves against.
void TestChecksumJobs::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestChecksumJobs::cleanup() {
    // QTemporaryDir cannot remove a name that is not UTF-8; this one the tests make.
    ::unlink(Path("caf\xE9").constData());
    m_dir.reset();
}

void TestChecksumJobs::checkStatus_data() {
    QTest::addColumn<QByteArray>("name");   // as listed
    QTest::addColumn<QByteArray>("listed"); // the content whose digest is listed
    QTest::addColumn<QString>("setup");     // what is on disk under the name
    QTest::addColumn<CheckStatus>("status");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("reason");

    // Computed once because several rows expect the same reason text for ENOENT.
    const QString noSuchFile = SystemErrorText(ENOENT);
    // The content written and the content listed are the same, so the digests match; the space in
    // the name must survive as part of it.
    QTest::newRow("ok") << QByteArray("a b") << QByteArray("hello") << "file:hello" << CheckStatus::Ok << 0
                        << QString();
    // One changed byte, with the same length, must give Failed with no error number.
    QTest::newRow("changed") << QByteArray("a") << QByteArray("hello") << "file:hellO" << CheckStatus::Failed << 0
                             << QString();
    // Zero bytes on disk and the digest of zero bytes listed: an empty regular file still passes.
    QTest::newRow("empty file") << QByteArray("e") << QByteArray() << "file:" << CheckStatus::Ok << 0 << QString();
    QTest::newRow("missing") << QByteArray("gone") << QByteArray("x") << "none" << CheckStatus::Missing << ENOENT
                             << noSuchFile;
    // A missing parent folder gives ENOENT, just as a missing file does, and so is Missing rather
    // than Unreadable.
    QTest::newRow("in a missing folder") << QByteArray("no/such") << QByteArray("x") << "none" << CheckStatus::Missing
                                         << ENOENT << noSuchFile;
    // Setup writes a regular file "f", so looking up "f/x" passes through a file and fails with
    // ENOTDIR; that is Unreadable, not Missing.
    QTest::newRow("a file taken for a folder") << QByteArray("f/x") << QByteArray("x") << "file-parent"
                                               << CheckStatus::Unreadable << ENOTDIR << SystemErrorText(ENOTDIR);
    QTest::newRow("directory") << QByteArray("d") << QByteArray() << "dir" << CheckStatus::Unreadable << EISDIR
                               << SystemErrorText(EISDIR);
    // The listed digest is of empty content, so a FIFO that read as ended would pass; it must be
    // refused as not regular and must not wait for a writer.
    QTest::newRow("FIFO without a writer")
        << QByteArray("fifo") << QByteArray() << "fifo" << CheckStatus::Unreadable << 0 << NotRegularFileReason();
    // An absolute listed name is used as it stands. /dev/null reads as empty and would match the
    // empty digest listed, so it has to fail for not being a regular file.
    QTest::newRow("character device that reads as empty")
        << QByteArray("/dev/null") << QByteArray() << "none" << CheckStatus::Unreadable << 0 << NotRegularFileReason();
    // The link's target holds its own name as content, so the listed digest of "target" matches
    // only if the link is followed.
    QTest::newRow("link to a file") << QByteArray("link") << QByteArray("target") << "link:target" << CheckStatus::Ok
                                    << 0 << QString();
    // An empty target makes setup link to "nowhere", and the dangling link reports the ENOENT of
    // its missing target.
    QTest::newRow("dangling link") << QByteArray("link") << QByteArray("x") << "link:" << CheckStatus::Missing << ENOENT
                                   << noSuchFile;
    // Setup always writes to sub/x, and the listed name reaches it through a ".." detour.
    QTest::newRow("name in a subfolder") << QByteArray("sub/../sub/x") << QByteArray("in sub") << "subfile:in sub"
                                         << CheckStatus::Ok << 0 << QString();
    // An empty name joined to the folder finds nothing and is reported with ENOENT.
    QTest::newRow("empty name") << QByteArray() << QByteArray() << "none" << CheckStatus::Missing << ENOENT
                                << noSuchFile;
    // The file is there with exactly these bytes and the listed digest; still it must not pass.
    QTest::newRow("name that is not UTF-8") << QByteArray("caf\xE9") << QByteArray("same") << "file:same"
                                            << CheckStatus::Unreadable << 0 << NameNotUtf8Reason();
}

// Each row's setup string is a prefix and a value: "file:" writes the value under the listed name,
// "link:" links to it, and "subfile:" writes it to sub/x. Other keywords make a parent file, a
// folder or a FIFO, and "none" makes nothing.
void TestChecksumJobs::checkStatus() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, listed);
    QFETCH(QString, setup);
    QFETCH(CheckStatus, status);
    QFETCH(int, errorNumber);
    QFETCH(QString, reason);

    QByteArray onDisk;
    // onDisk records the bytes actually written, and later gives the expected actual digest and
    // byte count.
    if (setup.startsWith("file:")) {
        onDisk = setup.mid(5).toUtf8();
        WriteFile(Path(name), onDisk);
    } else if (setup == "file-parent") {
        WriteFile(Path("f"), "x");
    } else if (setup == "dir") {
        QVERIFY(QDir(m_dir->path()).mkdir(QString::fromUtf8(name)));
    } else if (setup == "fifo") {
        // Only made, never opened, so the FIFO has no writer when the job reaches it.
        QCOMPARE(::mkfifo(Path(name).constData(), 0644), 0);
    } else if (setup.startsWith("link:")) {
        const QByteArray target = setup.mid(5).toUtf8();
        // A target file is created only for a non-empty target; otherwise the link is left
        // dangling.
        if (!target.isEmpty()) {
            onDisk = target;
            WriteFile(Path(target), target);
        }
        QCOMPARE(::symlink(target.isEmpty() ? "nowhere" : target.constData(), Path(name).constData()), 0);
    } else if (setup.startsWith("subfile:")) {
        onDisk = setup.mid(8).toUtf8();
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
        WriteFile(Path("sub/x"), onDisk);
    }

    auto list = std::make_shared<ChecksumList>();
    list->entries.push_back(Entry(name, EAlgorithm::SHA256, listed));
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    // const because the job only reads the flag; this test never cancels.
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    const ChecksumJobOutcome outcome = RunChecksumCheckJob(request, cancel, progress, recorder);
    // A failed or missing entry does not end the job; Completed means every entry was visited.
    QCOMPARE(outcome.end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.results.size(), size_t(1));
    const ChecksumCheckResult& result = recorder.results.front().result;
    // index is the entry's position in the list, here the only one.
    QCOMPARE(result.index, size_t(0));
    QCOMPARE(result.status, status);
    QCOMPARE(result.errorNumber, errorNumber);
    QCOMPARE(result.reason, reason);
    // Only Ok and Failed read the whole file, so only they carry an actual digest and a byte
    // count.
    if (status == CheckStatus::Ok || status == CheckStatus::Failed) {
        const QByteArray actual = Digest(EAlgorithm::SHA256, onDisk);
        // Compares the first actual.size() bytes of the result's array, 32 for SHA-256, against
        // Qt's digest of onDisk; for "hellO" that is the digest of the changed file.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(result.actual.data()), actual.size()), actual);
        // For the "ok" row that is 5 bytes, the length of "hello".
        QCOMPARE(result.bytes, int64_t(onDisk.size()));
    }
}

void TestChecksumJobs::checkAgreesWithQtForEveryAlgorithm() {
    // Sizes around the read block, so that the last block is full, short or empty.
    QByteArray content(3 * 256 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>((i * 131) ^ (i >> 9));
    }
    // Sizes 0, 262143, 262144, 262145 and 786439 give no block, one short block, one exact block,
    // a block plus one byte, and three full blocks plus a 7-byte tail.
    const QList<qsizetype> sizes{0, 1, 256 * 1024 - 1, 256 * 1024, 256 * 1024 + 1, content.size()};
    auto list = std::make_shared<ChecksumList>();
    for (const qsizetype size : sizes) {
        // For example "f262144"; each file holds the first size bytes of content.
        const QByteArray name = "f" + QByteArray::number(size);
        WriteFile(Path(name), content.first(size));
        // Each file is listed once per algorithm in kAlgorithms, so every algorithm is tried on
        // every size.
        for (const AlgorithmInfo& info : kAlgorithms) {
            list->entries.push_back(Entry(name, info.alg, content.first(size)));
        }
    }
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.results.size(), list->entries.size());
    for (const Checked& checked : recorder.results) {
        // On failure the message names the file and the algorithm that disagreed with Qt.
        QVERIFY2(checked.result.status == CheckStatus::Ok,
                 qPrintable(checked.entry.name.text + ' ' + AlgorithmUserName(checked.entry.alg)));
    }
}

void TestChecksumJobs::checkStreamsInOrderWithProgress() {
    auto list = std::make_shared<ChecksumList>();
    int64_t total = 0;
    // Listed out of name order, with a missing file in the middle: results follow the list.
    const QList<QByteArray> names{"c", "a", "missing", "b", "big"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray content(i == 4 ? 1'000'000 : int(i * 100), 'x');
        if (names[i] != "missing") {
            WriteFile(Path(names[i]), content);
            total += content.size();
        }
        // The missing name is listed anyway, with the digest of 200 bytes that were never written.
        list->entries.push_back(Entry(names[i], EAlgorithm::MD5, content));
    }
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);

    QCOMPARE(recorder.results.size(), size_t(names.size()));
    for (size_t i = 0; i < recorder.results.size(); ++i) {
        const Checked& checked = recorder.results[i];
        // Results come in list order, not name order: c, a, missing, b, big.
        QCOMPARE(checked.result.index, i);
        QCOMPARE(checked.entry.name.text.toUtf8(), names[qsizetype(i)]);
        QCOMPARE(checked.result.status, names[qsizetype(i)] == "missing" ? CheckStatus::Missing : CheckStatus::Ok);
        // The total is known before the first result; an entry counts as done after its result.
        QCOMPARE(checked.bytesTotalSeen, total);
        // The i-th result sees i entries done, so itemsDone rises only after the sink has been
        // called for an entry.
        QCOMPARE(checked.itemsDoneSeen, int64_t(i));
    }
    QCOMPARE(progress.itemsTotal.load(), int64_t(names.size()));
    QCOMPARE(progress.itemsDone.load(), int64_t(names.size()));
    // Bytes done equal the measured total exactly, since no file changed between measuring and
    // reading.
    QCOMPARE(progress.bytesDone.load(), total);
    QCOMPARE(progress.bytesTotal.load(), total);
}

// Sizes are measured as 1 + 2 = 3 bytes. After the first result the second file becomes 1000 bytes
// long, so the job reads more than it measured.
void TestChecksumJobs::checkCorrectsTotalWhenAFileChanges() {
    WriteFile(Path("first"), "1");
    WriteFile(Path("second"), "22");
    auto list = std::make_shared<ChecksumList>();
    list->entries.push_back(Entry("first", EAlgorithm::SHA1, "1"));
    list->entries.push_back(Entry("second", EAlgorithm::SHA1, "22"));
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    // After the sizes were measured, the second file grows.
    recorder.after = [this](const Checked&) {
        WriteFile(Path("second"), QByteArray(1000, '2'));
    };
    QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    // The first result still sees the measured 3 bytes, taken before anything changed.
    QCOMPARE(recorder.results.front().bytesTotalSeen, int64_t(3));
    // The listed digest is of "22", and the file now holds 1000 bytes of '2'.
    QCOMPARE(recorder.results.back().result.status, CheckStatus::Failed);
    // 1 + 1000 = 1001 bytes were read, and the total was raised to match what was read, not left
    // at 3.
    QCOMPARE(progress.bytesDone.load(), int64_t(1001));
    QCOMPARE(progress.bytesTotal.load(), int64_t(1001));
}

void TestChecksumJobs::checkCancelledBeforeStart() {
    WriteFile(Path("a"), "a");
    auto list = std::make_shared<ChecksumList>();
    list->entries.push_back(Entry("a", EAlgorithm::SHA1, "a"));
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    // Runs once with measureFirst set and once cleared, so a cancel already requested is honoured
    // on either path before any result.
    for (const bool measureFirst : {true, false}) {
        request.measureFirst = measureFirst;
        const std::atomic<bool> cancel{true};
        ChecksumProgress progress;
        CheckRecorder recorder(progress);
        QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Cancelled);
        QVERIFY(recorder.results.empty());
    }
}

void TestChecksumJobs::checkCancelledBetweenEntries() {
    auto list = std::make_shared<ChecksumList>();
    for (const QByteArray& name : {QByteArray("a"), QByteArray("b"), QByteArray("c")}) {
        WriteFile(Path(name), name);
        list->entries.push_back(Entry(name, EAlgorithm::SHA1, name));
    }
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    // Requests cancel from inside the first result, which is before the second entry starts.
    recorder.after = [&cancel](const Checked&) {
        cancel = true;
    };
    QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Cancelled);
    // Only the first entry's result arrives, so cancel is checked between entries, and the
    // finished entry keeps its count in itemsDone.
    QCOMPARE(recorder.results.size(), size_t(1));
    QCOMPARE(progress.itemsDone.load(), int64_t(1));
}

void TestChecksumJobs::checkCancelledInsideAFile() {
    // A sparse file far too large to be read before the cancel request arrives.
    constexpr int64_t kSize = int64_t(64) << 30;
    const int fd = ::open(Path("huge").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    const bool sparse = ::ftruncate(fd, kSize) == 0;
    ::close(fd);
    if (!sparse) {
        QSKIP("The temporary folder's file system cannot hold a sparse 64 GiB file");
    }
    auto list = std::make_shared<ChecksumList>();
    // The listed content does not matter, because the read never finishes.
    list->entries.push_back(Entry("huge", EAlgorithm::SHA256, "not this"));
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = m_dir->path();
    std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    CheckRecorder recorder(progress);
    ChecksumJobOutcome outcome;
    // The job runs on its own thread. outcome and recorder are written there and read here only
    // after join.
    std::thread job([&] { outcome = RunChecksumCheckJob(request, cancel, progress, recorder); });
    // Waits until some bytes are counted, which shows the job is inside the file when cancel is
    // set.
    while (progress.bytesDone.load() == 0) {
        std::this_thread::yield();
    }
    // The measured total is already the full size while reading has barely begun.
    QCOMPARE(progress.bytesTotal.load(), kSize);
    cancel = true;
    job.join();
    QCOMPARE(outcome.end, ChecksumJobEnd::Cancelled);
    // An entry interrupted mid-read gives no result at all, neither Failed nor Unreadable.
    QVERIFY(recorder.results.empty());
    // Fewer bytes than the file holds were counted, so the read stopped inside the file.
    QVERIFY(progress.bytesDone.load() < kSize);
}

void TestChecksumJobs::makeListsATreeInCollationOrder() {
    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("sub"));
    // Mixed case, a non-ASCII letter, and a folder next to a file whose name starts with the
    // folder's name and a space.
    const QStringList files{"b", "a", "C", "\u00E4", "sub/y", "sub/x", "sub a"};
    for (const QString& file : files) {
        // Each file's content is its own name, so the expected digest can be recomputed from the
        // reported name.
        WriteFile(Path(file.toUtf8()), file.toUtf8());
    }
    ChecksumMakeRequest request;
    // The folder itself is the input, and it is also the base, so names come out relative to it,
    // such as "sub/x".
    request.paths = {m_dir->path()};
    request.baseFolder = m_dir->path();
    request.alg = EAlgorithm::SHA384;
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);

    // A folder's files stay together, right after names that sort before the folder's: the space in
    // "sub a" would sort it before "sub/x" in a comparison of whole paths.
    QCOMPARE(recorder.Names(MadeStatus::Digested), (QStringList{"a", "\u00E4", "b", "C", "sub/x", "sub/y", "sub a"}));
    int64_t total = 0;
    for (const ChecksumMadeEntry& entry : recorder.entries) {
        // entry.name.text is also the file's content, so Qt's SHA-384 of it is the expected
        // digest.
        const QByteArray expected = Digest(EAlgorithm::SHA384, entry.name.text.toUtf8());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(entry.digest.data()), expected.size()), expected);
        QCOMPARE(entry.path, m_dir->path() + '/' + entry.name.text);
        total += entry.bytes;
    }
    // Seven files were written and all seven were counted and completed.
    QCOMPARE(progress.itemsTotal.load(), int64_t(files.size()));
    QCOMPARE(progress.itemsDone.load(), int64_t(files.size()));
    QCOMPARE(progress.bytesTotal.load(), total);
    QCOMPARE(progress.bytesDone.load(), total);
}

void TestChecksumJobs::makeFollowsLinksButNotLoops() {
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    WriteFile(QFile::encodeName(outside.path()) + "/out", "out");
    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("sub"));
    WriteFile(Path("a"), "a");
    // A relative link to a regular file; it is listed under the link's own name, "to-a".
    QCOMPARE(::symlink("a", Path("to-a").constData()), 0);
    // Points at the folder that contains it, so following it would walk the same tree again.
    QCOMPARE(::symlink(".", Path("self").constData()), 0);
    // Points above the walked tree, back into an ancestor.
    QCOMPARE(::symlink("..", Path("sub/up").constData()), 0);
    QCOMPARE(::symlink("nowhere", Path("dangling").constData()), 0);
    // A link to a folder outside the tree is followed, and its file appears as "ext/out".
    QCOMPARE(::symlink(QFile::encodeName(outside.path()).constData(), Path("ext").constData()), 0);
    // A FIFO found inside a folder is skipped rather than opened.
    QCOMPARE(::mkfifo(Path("fifo").constData(), 0644), 0);
    // Sideways, to a folder walked already (as /sys's links are, many times over).
    QCOMPARE(::symlink("sub", Path("z-sub-again").constData()), 0);

    ChecksumMakeRequest request;
    request.paths = {m_dir->path()};
    request.baseFolder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    // The three regular files reached, directly, through a file link and through a link to an
    // outside folder.
    QCOMPARE(recorder.Names(MadeStatus::Digested), (QStringList{"a", "ext/out", "to-a"}));
    QCOMPARE(recorder.Names(MadeStatus::Skipped), (QStringList{"fifo", "self", "sub/up", "z-sub-again"}));
    QCOMPARE(recorder.Names(MadeStatus::Unreadable), QStringList{"dangling"});
    // The dangling link is Unreadable because of its missing target's ENOENT, not skipped.
    QCOMPARE(recorder.Find("dangling")->errorNumber, ENOENT);
    QCOMPARE(recorder.Find("fifo")->reason, NotRegularFileReason());
    // The reason texts are compared word for word, so changing their wording in the engine breaks
    // these checks.
    QCOMPARE(recorder.Find("self")->reason, QStringLiteral("a link back into a folder above it"));
    QCOMPARE(recorder.Find("z-sub-again")->reason, QStringLiteral("a link to a folder listed already"));
}

void TestChecksumJobs::makeNamesAsGivenOrRelative_data() {
    // The input is resolved from the current folder, which the test sets to the temporary folder.
    QTest::addColumn<QString>("input"); // relative to the temporary folder, which is the current folder
    QTest::addColumn<bool>("relative"); // names relative to the temporary folder
    QTest::addColumn<QStringList>("names");
    QTest::newRow("folder as given") << "dir" << false << QStringList{"dir/f", "dir/g/h"};
    QTest::newRow("folder with a slash") << "dir/" << false << QStringList{"dir/f", "dir/g/h"};
    // Names as given keep the "./" of the input, for example "./dir/f".
    QTest::newRow("current folder") << "." << false << QStringList{"./dir/f", "./dir/g/h"};
    // With a base folder, the same input gives names relative to it, without "./".
    QTest::newRow("current folder, relative") << "." << true << QStringList{"dir/f", "dir/g/h"};
    QTest::newRow("subfolder, relative") << "dir/g" << true << QStringList{"dir/g/h"};
    // A relative name resolves the ".." detour, giving "dir/f".
    QTest::newRow("file, relative") << "./dir/../dir/f" << true << QStringList{"dir/f"};
    // Without a base folder a file keeps its input exactly, detour included.
    QTest::newRow("file as given") << "./dir/../dir/f" << false << QStringList{"./dir/../dir/f"};
}

void TestChecksumJobs::makeNamesAsGivenOrRelative() {
    QFETCH(QString, input);
    QFETCH(bool, relative);
    QFETCH(QStringList, names);
    QVERIFY(QDir(m_dir->path()).mkpath("dir/g"));
    WriteFile(Path("dir/f"), "f");
    WriteFile(Path("dir/g/h"), "h");
    const QString previous = QDir::currentPath();
    // Changes the whole process's current folder, which is why it is restored straight after the
    // job.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    ChecksumMakeRequest request;
    request.paths = {input};
    // An empty base folder asks for names as given.
    request.baseFolder = relative ? m_dir->path() : QString();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    const ChecksumJobOutcome outcome = RunChecksumMakeJob(request, cancel, progress, recorder);
    // Restored before any comparison, because a failing QCOMPARE returns early and would leave the
    // process inside a folder that cleanup then removes.
    QDir::setCurrent(previous);
    QCOMPARE(outcome.end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.Names(MadeStatus::Digested), names);
}

void TestChecksumJobs::makeKeepsOrDoesNotSortInputs() {
    for (const QByteArray& name : {QByteArray("b"), QByteArray("a")}) {
        WriteFile(Path(name), name);
    }
    ChecksumMakeRequest request;
    // The inputs are given as b then a.
    request.paths = {QString::fromUtf8(Path("b")), QString::fromUtf8(Path("a"))};
    request.baseFolder = m_dir->path();
    const std::atomic<bool> cancel{false};
    for (const bool sort : {true, false}) {
        request.sortInputs = sort;
        ChecksumProgress progress;
        MakeRecorder recorder;
        QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
        // Sorting puts a before b; without it the order given is kept.
        QCOMPARE(recorder.Names(MadeStatus::Digested), sort ? QStringList({"a", "b"}) : QStringList({"b", "a"}));
    }
}

void TestChecksumJobs::makeRefusesFoldersWithoutRecursion() {
    QVERIFY(QDir(m_dir->path()).mkdir("d"));
    WriteFile(Path("d/x"), "x");
    ChecksumMakeRequest request;
    // A folder given as input with recursion off yields one Unreadable entry with EISDIR, and d/x
    // is not looked at.
    request.paths = {m_dir->path() + "/d"};
    request.recursive = false;
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.entries.size(), size_t(1));
    QCOMPARE(recorder.entries.front().status, MadeStatus::Unreadable);
    QCOMPARE(recorder.entries.front().errorNumber, EISDIR);
}

void TestChecksumJobs::makeReportsNamesThatAreNotUtf8() {
    // A file whose name bytes do not decode as UTF-8; cleanup unlinks it by the same bytes.
    WriteFile(Path("caf\xE9"), "x");
    WriteFile(Path("ok"), "y");
    ChecksumMakeRequest request;
    request.paths = {m_dir->path()};
    request.baseFolder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.Names(MadeStatus::Digested), QStringList{"ok"});
    // The bad name is reported as an entry, not dropped, so the folder yields two entries.
    QCOMPARE(recorder.entries.size(), size_t(2));
    // The undecodable name is the first entry the recorder received.
    const ChecksumMadeEntry& bad = recorder.entries.front();
    QCOMPARE(bad.status, MadeStatus::Unreadable);
    QCOMPARE(bad.reason, NameNotUtf8Reason());
    // The raw bytes are kept, so the name can still be shown or written byte for byte.
    QCOMPARE(bad.name.undecodableBytes, QByteArray("caf\xE9"));
}

void TestChecksumJobs::makeCancelledWhileWaitingForAPipe() {
    // A FIFO given by name is read, as sha256sum reads it; its writer gives a little and then nothing.
    QCOMPARE(::mkfifo(Path("pipe").constData(), 0644), 0);
    // On Linux, opening a FIFO read-write does not block and keeps a writer attached. The job's
    // read therefore gets "data" and then waits instead of seeing end of file.
    const int writer = ::open(Path("pipe").constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, "data", 4), ssize_t(4));
    ChecksumMakeRequest request;
    // The FIFO is named directly as an input, so it is read rather than skipped as a FIFO inside a
    // folder would be.
    request.paths = {QString::fromUtf8(Path("pipe"))};
    std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    ChecksumJobOutcome outcome;
    std::thread job([&] { outcome = RunChecksumMakeJob(request, cancel, progress, recorder); });
    // Once 4 bytes are counted, the job has read what was written and is waiting for more.
    while (progress.bytesDone.load() < 4) {
        std::this_thread::yield();
    }
    // Nothing more will arrive, so the job can end only by noticing cancel while it waits.
    cancel = true;
    job.join();
    ::close(writer);
    QCOMPARE(outcome.end, ChecksumJobEnd::Cancelled);
    // The cancelled stream gives no entry.
    QVERIFY(recorder.entries.empty());
}

void TestChecksumJobs::makeWaitsForTheWriterOfAFifo_data() {
    QTest::addColumn<bool>("readStreams");
    QTest::newRow("read, as sha256sum reads it") << true;
    QTest::newRow("skipped, as in a folder") << false;
}

// With readStreams set, the job opens the FIFO before any writer exists and must wait for one.
// Reading the immediate end of file as empty content would list the empty digest.
void TestChecksumJobs::makeWaitsForTheWriterOfAFifo() {
    // A FIFO opened before its writer came reads as ended: its digest must not be the empty one.
    QFETCH(bool, readStreams);
    QCOMPARE(::mkfifo(Path("pipe").constData(), 0644), 0);
    ChecksumMakeRequest request;
    request.paths = {QString::fromUtf8(Path("pipe"))};
    request.readStreams = readStreams;
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    std::atomic<bool> done{false};
    std::thread job([&] {
        RunChecksumMakeJob(request, cancel, progress, recorder);
        done = true;
    });
    if (readStreams) {
        // After 300 ms with no writer the job must still be waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QVERIFY(!done);
        // An open for writing only blocks until some reader has the FIFO open, so its success
        // shows the job is holding the FIFO open.
        const int writer = ::open(Path("pipe").constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "later\n", 6), ssize_t(6));
        ::close(writer);
    }
    job.join();
    QCOMPARE(recorder.entries.size(), size_t(1));
    const ChecksumMadeEntry& entry = recorder.entries.front();
    if (readStreams) {
        QCOMPARE(entry.status, MadeStatus::Digested);
        // The request leaves alg unset, and the 32 bytes compared are those of SHA-256 over the
        // six bytes written.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(entry.digest.data()), 32),
                 Digest(EAlgorithm::SHA256, "later\n"));
    } else {
        // Without readStreams the named FIFO is skipped without waiting, so join returns although
        // no writer ever comes.
        QCOMPARE(entry.status, MadeStatus::Skipped);
        QCOMPARE(entry.reason, NotRegularFileReason());
    }
}

void TestChecksumJobs::jobsGiveNoDigestOfAFileThatShrank_data() {
    QTest::addColumn<bool>("checking");
    QTest::newRow("check") << true;
    QTest::newRow("make") << false;
}

void TestChecksumJobs::jobsGiveNoDigestOfAFileThatShrank() {
    // Cut short while it is read: what was read is of neither version.
    QFETCH(bool, checking);
    // 1 MiB on disk; the first read cuts it to 300 × 1024 = 307,200 bytes.
    const QByteArray content(1 << 20, 'x');
    WriteFile(Path("shrinks"), content);
    const QByteArray path = Path("shrinks");
    bool cut = false;
    // Stands in for read. On its first call it truncates the file through its path, then reads
    // from the descriptor already open.
    const FileReader shrinking = [&](int fd, void* buffer, size_t size) {
        if (!cut) {
            cut = true;
            if (::truncate(path.constData(), 300 * 1024) != 0) {
                // A failed truncate is passed back as a read error.
                return ssize_t(-1);
            }
        }
        return ::read(fd, buffer, size);
    };
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    if (checking) {
        auto list = std::make_shared<ChecksumList>();
        list->entries.push_back(Entry("shrinks", EAlgorithm::SHA256, content));
        ChecksumCheckRequest request;
        request.list = list;
        request.folder = m_dir->path();
        request.read = shrinking;
        CheckRecorder recorder(progress);
        QCOMPARE(RunChecksumCheckJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
        QCOMPARE(recorder.results.size(), size_t(1));
        // Bytes read before and after the cut belong to neither version of the file, so the job
        // reports Unreadable rather than a digest that fails.
        QCOMPARE(recorder.results[0].result.status, CheckStatus::Unreadable);
        QCOMPARE(recorder.results[0].result.reason, ShrankReason());
    } else {
        ChecksumMakeRequest request;
        request.paths = {QString::fromUtf8(path)};
        request.read = shrinking;
        MakeRecorder recorder;
        QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
        QCOMPARE(recorder.entries.size(), size_t(1));
        QCOMPARE(recorder.entries[0].status, MadeStatus::Unreadable);
        QCOMPARE(recorder.entries[0].reason, ShrankReason());
    }
    // Shows the injected reader was really called by the job.
    QVERIFY(cut);
}

void TestChecksumJobs::makeLeavesOutTheFileBeingMade() {
    // A checksum file made in the folder it lists: neither it, nor another name of it, nor the file a
    // save writes beside it may be listed, or the new file would fail its own check.
    for (const QByteArray& name : {QByteArray("a"), QByteArray("b"), QByteArray("SHA256SUMS"),
                                   QByteArray(".SHA256SUMS.quorvel-Ab12Cd"), QByteArray(".SHA256SUMS.backup")}) {
        // Each file holds its own name. The dotted names are one shaped as a temporary written
        // beside the checksum file during a save, and one that is not.
        WriteFile(Path(name), name);
    }
    // A hard link is the same file under another name and must be left out too.
    QCOMPARE(::link(Path("SHA256SUMS").constData(), Path("same-as-sums").constData()), 0);
    ChecksumMakeRequest request;
    request.paths = {m_dir->path()};
    request.baseFolder = m_dir->path();
    // leaveOut names the checksum file being made, inside the very folder that is listed.
    request.leaveOut = m_dir->path() + "/SHA256SUMS";
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    QStringList listed = recorder.Names(MadeStatus::Digested);
    // Sorted because only which names were listed matters here, not their order.
    listed.sort();
    // The backup file is listed, so only the temporary-file shape beside the checksum file is left
    // out, not every name that begins with it.
    QCOMPARE(listed, (QStringList{".SHA256SUMS.backup", "a", "b"}));
    // Left-out files are not counted in the total either; only the three listed ones are.
    QCOMPARE(progress.itemsTotal.load(), 3);
}

void TestChecksumJobs::makeNamesFromTheRealFolders() {
    // Saved into a folder reached through a link: "../data/a" would be looked up from where the link
    // leads, and a copy there would pass for the file that was digested, however it changes after.
    QDir dir(m_dir->path());
    // s1/data/a and s2/data/a are identical, so following a wrong name would still give a matching
    // digest.
    QVERIFY(dir.mkpath("s1/data") && dir.mkpath("s2/data") && dir.mkpath("s2/deep"));
    WriteFile(Path("s1/data/a"), "precious\n");
    WriteFile(Path("s2/data/a"), "precious\n");
    // s1/out really leads to s2/deep. From there, "../data/a" would reach the copy in s2/data, not
    // the file that was digested.
    QCOMPARE(::symlink("../s2/deep", Path("s1/out").constData()), 0);
    ChecksumMakeRequest request;
    request.paths = {m_dir->path() + "/s1/data"};
    // The base folder is given through the link, so the engine has to resolve it before computing
    // relative names.
    request.baseFolder = m_dir->path() + "/s1/out";
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    QCOMPARE(recorder.entries.size(), size_t(1));
    const ChecksumMadeEntry& made = recorder.entries.front();
    QCOMPARE(made.status, MadeStatus::Digested);
    // Looked up as a check looks it up: from the folder the checksum file is really in.
    const QString checked = QFileInfo(m_dir->path() + "/s2/deep/" + made.name.text).canonicalFilePath();
    QCOMPARE(checked, QFileInfo(m_dir->path() + "/s1/data/a").canonicalFilePath());
}

void TestChecksumJobs::makeNamesAFileCalledDashSoThatChecksReadIt() {
    // "-" in a checksum file is standard input to sha256sum -c.
    WriteFile(Path("-"), "dash\n");
    ChecksumMakeRequest request;
    request.paths = {m_dir->path() + "/-"};
    request.baseFolder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    MakeRecorder recorder;
    QCOMPARE(RunChecksumMakeJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    // The name gets a "./" prefix, so it is not taken as standard input when the list is checked.
    QCOMPARE(recorder.Names(MadeStatus::Digested), QStringList{"./-"});
}

void TestChecksumJobs::makeSkipsAFileThatBecameAFifo() {
    // Listed as a file, then replaced by a FIFO before it is read: skipped as a FIFO found in a folder
    // is, rather than waited on for ever.
    WriteFile(Path("a"), "a");
    WriteFile(Path("b"), "b");
    class Replacer : public MakeRecorder {
    public:
        explicit Replacer(QByteArray fifo) : m_fifo(std::move(fifo)) {}
        void EntryMade(const ChecksumMadeEntry& entry) override {
            MakeRecorder::EntryMade(entry);
            // After a is reported, b has already been listed as a regular file but not yet read;
            // it is replaced by a FIFO with no writer.
            if (entry.name.text == QLatin1String("a")) {
                ::unlink(m_fifo.constData());
                ::mkfifo(m_fifo.constData(), 0644);
            }
        }

    private:
        QByteArray m_fifo;
    } recorder(Path("b"));
    ChecksumMakeRequest request;
    request.paths = {m_dir->path()};
    request.baseFolder = m_dir->path();
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    std::atomic<bool> done{false};
    std::thread job([&] {
        RunChecksumMakeJob(request, cancel, progress, recorder);
        done = true;
    });
    // Polls for up to 1000 × 10 ms, that is ten seconds.
    for (int i = 0; i < 1000 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!done) {
        // A non-blocking write-only open succeeds only while a reader has the FIFO open. Closing
        // it then gives that reader end of file, so the test can join and report instead of
        // hanging.
        const int writer = ::open(Path("b").constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::close(writer);
    }
    job.join();
    // done set only after the rescue above means the job was blocked on the FIFO.
    QVERIFY2(done, "the job waited on the FIFO");
    QCOMPARE(recorder.Names(MadeStatus::Skipped), QStringList{"b"});
    // Skipped for the same reason a FIFO found in a folder is.
    QCOMPARE(recorder.Find("b")->reason, NotRegularFileReason());
}

void TestChecksumJobs::unlistedFiles() {
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath("sub/deeper"));
    // Each file holds its own name; SHA256SUMS stands for the list itself.
    for (const QByteArray& name : {QByteArray("a"), QByteArray("b"), QByteArray("c"), QByteArray("sub/c"),
                                   QByteArray("sub/deeper/d"), QByteArray("SHA256SUMS")}) {
        WriteFile(Path(name), name);
    }
    QCOMPARE(::mkfifo(Path("fifo").constData(), 0644), 0);
    auto list = std::make_shared<ChecksumList>();
    // Listed as written by hand: a "./" prefix, a detour, an absolute name, and one that is gone.
    for (const QByteArray& name :
         {QByteArray("./a"), QByteArray("sub/../b"), Path("sub//deeper/d"), QByteArray("missing")}) {
        // Digests do not matter here: only the names are matched against the files on disk.
        list->entries.push_back(Entry(name, EAlgorithm::SHA256, ""));
    }
    UnlistedFilesRequest request;
    request.folder = m_dir->path();
    request.lists = {list};
    // The list file is excluded, so it is not reported as unlisted.
    request.excluded = {m_dir->path() + "/SHA256SUMS"};
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    UnlistedRecorder recorder;
    QCOMPARE(RunUnlistedFilesJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    // "./a", "sub/../b" and the absolute, double-slashed name all count as listing their files,
    // and "missing" matches nothing. The FIFO is not in the expected names.
    QCOMPARE(recorder.names, (QStringList{"c", "sub/c"}));
}

void TestChecksumJobs::unlistedSaysWhatItCouldNotSearch() {
    // A file more than PATH_MAX bytes deep cannot be looked at by its path: it is said, not left out.
    const QByteArray part(200, 'd');
    // Everything below is reached through folder descriptors, since paths this long cannot be
    // passed to the system whole.
    int at = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(at >= 0);
    std::vector<int> folders{at};
    QByteArray deep;
    // Each level adds 201 bytes; with Linux's PATH_MAX of 4096 the loop stops after 21 levels, at
    // 4221 bytes.
    while (deep.size() <= PATH_MAX) {
        QCOMPARE(::mkdirat(folders.back(), part.constData(), 0755), 0);
        const int next = ::openat(folders.back(), part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(next >= 0);
        folders.push_back(next);
        deep += part + '/';
    }
    // The only file at the bottom; its full path is longer than PATH_MAX.
    const int file = ::openat(folders.back(), "far", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(file >= 0);
    ::close(file);
    WriteFile(Path("near"), "near");
    // Removes the deep tree from the bottom up through the held descriptors, even when a check
    // fails, so that it is gone before cleanup removes the temporary folder.
    const auto removeDeep = qScopeGuard([&folders, &part] {
        ::unlinkat(folders.back(), "far", 0);
        // Stops before index 0, which is the temporary folder itself; that is only closed here,
        // not removed.
        for (size_t i = folders.size() - 1; i > 0; --i) {
            ::close(folders[i]);
            ::unlinkat(folders[i - 1], part.constData(), AT_REMOVEDIR);
        }
        ::close(folders.front());
    });

    UnlistedFilesRequest request;
    request.folder = m_dir->path();
    // An empty list, so every file found is unlisted.
    request.lists = {std::make_shared<ChecksumList>()};
    const std::atomic<bool> cancel{false};
    ChecksumProgress progress;
    UnlistedRecorder recorder;
    QCOMPARE(RunUnlistedFilesJob(request, cancel, progress, recorder).end, ChecksumJobEnd::Completed);
    // The failure deep down does not stop the rest of the search.
    QVERIFY(recorder.names.contains("near"));
    // On failure the message shows the names that were found.
    QVERIFY2(!recorder.notSearched.isEmpty(), qPrintable(recorder.names.join(", ")));
    for (const QString& said : std::as_const(recorder.notSearched)) {
        // Each unsearched place is named relative to the folder, starting with the first 200-byte
        // part, and ends with ENAMETOOLONG's text.
        QVERIFY2(said.startsWith(QString::fromUtf8(part)) && said.endsWith(SystemErrorText(ENAMETOOLONG)),
                 qPrintable(said.right(80)));
    }
}

void TestChecksumJobs::loadChecksumFileWaitsForAFifoUntilStopped() {
    // A list that is a FIFO is read once its writer comes; until then only a stop ends the wait.
    QCOMPARE(::mkfifo(Path("LIST").constData(), 0644), 0);
    // The same FIFO serves both passes: first a writer comes, then only a stop ends the wait.
    for (const bool writerComes : {true, false}) {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        LoadedChecksumFile loaded;
        std::thread reader([&] {
            ChecksumLineParser parser;
            loaded = LoadChecksumFile(QString::fromUtf8(Path("LIST")), parser, std::nullopt,
                                      [&stop] { return stop.load(); });
            done = true;
        });
        // After 200 ms with no writer the loader must still be waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QVERIFY(!done);
        if (writerComes) {
            // Blocks until the loader has the FIFO open for reading.
            const int writer = ::open(Path("LIST").constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(writer >= 0);
            // 64 hex characters is the length of a SHA-256 digest, so the line parses as one entry
            // named "x".
            const QByteArray line = QByteArray(64, 'a') + "  x\n";
            QCOMPARE(::write(writer, line.constData(), size_t(line.size())), ssize_t(line.size()));
            ::close(writer);
        } else {
            stop = true;
        }
        reader.join();
        // stopped is set only when the stop, not end of file, ended the read.
        QCOMPARE(loaded.read.stopped, !writerComes);
        QCOMPARE(loaded.list->entries.size(), size_t(writerComes ? 1 : 0));
        QCOMPARE(loaded.folder, QString()); // a FIFO has no folder of its own
    }
}

void TestChecksumJobs::descriptorPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("descriptor");
    // Each row says whether the path names a descriptor the process inherited rather than an
    // ordinary file.
    QTest::newRow("/dev/stdin") << "/dev/stdin" << true;
    QTest::newRow("/dev/fd/0") << "/dev/fd/0" << true;
    QTest::newRow("/dev/fd/12") << "/dev/fd/12" << true;
    QTest::newRow("/proc/self/fd/3") << "/proc/self/fd/3" << true;
    QTest::newRow("/dev/./stdin") << "/dev/./stdin" << true;
    // The name is resolved through links, so a link to /dev/stdin counts too.
    QTest::newRow("a link to /dev/stdin") << "link" << true;
    QTest::newRow("through a link to /proc/self/fd") << "fdlink/0" << true;
    // A device that is not a descriptor alias is not one.
    QTest::newRow("/dev/null") << "/dev/null" << false;
    QTest::newRow("a file") << "SHA256SUMS" << false;
    // A file merely called stdin, inside the temporary folder, is not one.
    QTest::newRow("a file named stdin") << "stdin" << false;
}

void TestChecksumJobs::descriptorPaths() {
    QFETCH(QString, path);
    QFETCH(bool, descriptor);
    // Made anew for every row, which works because init gives each row an empty folder.
    QCOMPARE(::symlink("/dev/stdin", Path("link").constData()), 0);
    QCOMPARE(::symlink("/proc/self/fd", Path("fdlink").constData()), 0);
    // Relative rows are looked up inside the temporary folder.
    const QString full = path.startsWith('/') ? path : m_dir->path() + '/' + path;
    QCOMPARE(NamesInheritedDescriptor(full), descriptor);
}

void TestChecksumJobs::loadChecksumFile_data() {
    QTest::addColumn<QByteArray>("fileName");
    // A value of -1 passes no algorithm; otherwise the number is the EAlgorithm value.
    QTest::addColumn<int>("algorithm"); // -1: none given
    QTest::addColumn<QList<int>>("algorithms");
    QTest::addColumn<int>("improper");
    const int md5 = int(EAlgorithm::MD5);
    const int sha1 = int(EAlgorithm::SHA1);
    const int sha256 = int(EAlgorithm::SHA256);
    // The file holds an MD5 line, a SHA-1 line, a SHA-256 line and a SHA-256 tag line.
    QTest::newRow("name without an algorithm: by length")
        << QByteArray("CHECKSUMS") << -1 << QList<int>{md5, sha1, sha256, sha256} << 0;
    // A name that implies SHA-1 makes the 32- and 64-character untagged lines improper, while the
    // tagged line keeps its own algorithm.
    QTest::newRow("name with an algorithm") << QByteArray("SHA1SUMS") << -1 << QList<int>{sha1, sha256} << 2;
    // The given algorithm overrides the name's: the MD5 line is accepted, and the 40- and
    // 64-character lines are improper.
    QTest::newRow("algorithm given over the name") << QByteArray("x.sha1") << md5 << QList<int>{md5, sha256} << 2;
}

void TestChecksumJobs::loadChecksumFile() {
    QFETCH(QByteArray, fileName);
    QFETCH(int, algorithm);
    QFETCH(QList<int>, algorithms);
    QFETCH(int, improper);
    QVERIFY(QDir(m_dir->path()).mkdir("lists"));
    const QByteArray path = Path("lists/" + fileName);
    // Lines of 32 'a', 40 'b' and 64 'c' characters, then a tag line with 64 'd' characters.
    WriteFile(path, QByteArray(32, 'a') + "  m\n" + QByteArray(40, 'b') + "  s\n" + QByteArray(64, 'c') + "  t\n" +
                        "SHA256 (u) = " + QByteArray(64, 'd') + "\n");
    ChecksumLineParser parser;
    const LoadedChecksumFile loaded =
        LoadChecksumFile(QString::fromUtf8(path), parser,
                         algorithm < 0 ? std::nullopt : std::optional(static_cast<EAlgorithm>(algorithm)));
    QCOMPARE(loaded.read.error, FileReadError::None);
    QVERIFY(loaded.read.regular);
    // A list's folder is the folder holding the file, against which its names will be resolved.
    QCOMPARE(loaded.folder, m_dir->path() + "/lists");
    QList<int> got;
    for (const ChecksumEntry& entry : loaded.list->entries) {
        got.append(int(entry.alg));
    }
    QCOMPARE(got, algorithms);
    QCOMPARE(int(loaded.list->improperLines.size()), improper);

    // The parser is reused and the algorithm argument omitted; a missing file fails at open with
    // ENOENT.
    const LoadedChecksumFile missing = LoadChecksumFile(m_dir->path() + "/none", parser);
    QCOMPARE(missing.read.error, FileReadError::Open);
    QCOMPARE(missing.read.errorNumber, ENOENT);
}

// Creates a QCoreApplication with no GUI and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestChecksumJobs)
#include "tst_checksumjobs.moc"
