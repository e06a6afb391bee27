// Checking: the queue of checksum files to check, each read and checked on a job's thread; the
// search for new files; the verdict, the summary and the progress with speed and time left.
#include "ui/checksums/ChecksumWindow.h"

#include "engine/FileNames.h"
#include "ui/JobThread.h"
#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/checksums/ChecksumStatus.h"
#include "ui/toolkit/FileDialogs.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <limits>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// A checksum file larger than this is refused: it would be read whole into memory, and no real one
// comes near it (100,000 SHA-512 lines take 15 MB).
constexpr int64_t kLargestChecksumFile = int64_t{1} << 30;

// Built once, on the first call, by the lambda; every later call returns the same dialog, so
// FileNames and NamesNotUtf8 read after ShowDialog belong to its last showing. The filter offers
// checksum file names first and all files second.
OpenFileDialog& ChecksumFileDialog() {
    static OpenFileDialog dialog = [] {
        OpenFileDialog d;
        d.Title = QStringLiteral("Check a checksum file");
        d.Multiselect = true;
        d.Filter = QStringLiteral("Checksum files|*SUMS;*sums;*SUMS.txt;*sums.txt;*CHECKSUM;*CHECKSUMS;*.md5;*.sha1;"
                                  "*.sha224;*.sha256;*.sha384;*.sha512;*.md5sum;*.sha1sum;*.sha224sum;*.sha256sum;"
                                  "*.sha384sum;*.sha512sum|All files|*");
        return d;
    }();
    return dialog;
}

// The digest of the checksum lines of text that name the file (by its last component). Where they give
// several algorithms (a Qubes list gives four), the strongest is taken; two lines of one algorithm that
// disagree give none.
std::optional<ExpectedDigest> OwnLine(const QString& text, const QString& fileName) {
    ChecksumLineParser parser;
    ChecksumList list;
    ParseChecksumText(text.toUtf8(), parser, list);
    std::optional<ExpectedDigest> own;
    for (const ChecksumEntry& entry : list.entries) {
        // Only the last component is compared, so a line naming "isos/a.iso" counts for a download
        // called "a.iso"; a name that is not UTF-8 can match nothing.
        if (!entry.name.IsUtf8() || QFileInfo(entry.name.text).fileName() != fileName) {
            continue;
        }
        ExpectedDigest digest;
        // Only the first DigestLength(alg) bytes of entry.expected are the digest, so only those
        // are copied.
        digest.bytes.assign(entry.expected.begin(), entry.expected.begin() + DigestLength(entry.alg));
        digest.algorithms = {entry.alg};
        digest.name = entry.name.text;
        // Compared with the digest kept so far only: two lines of that algorithm with different
        // bytes end the search with no digest at all, so neither is trusted.
        if (own && own->algorithms == digest.algorithms && own->bytes != digest.bytes) {
            return std::nullopt;
        }
        // The longer digest wins and a tie keeps the earlier line: an MD5 line (16 bytes) then a
        // SHA-256 line (32) keeps SHA-256, and a second, equal SHA-256 line does not replace it.
        if (!own || DigestLength(entry.alg) > static_cast<int32_t>(own->bytes.size())) {
            own = digest;
        }
    }
    return own;
}

// Built once like ChecksumFileDialog, but one file at a time of any name, since a download can be
// called anything.
OpenFileDialog& DownloadDialog() {
    static OpenFileDialog dialog = [] {
        OpenFileDialog d;
        d.Title = QStringLiteral("Check a download");
        d.Multiselect = false;
        d.Filter = QStringLiteral("All files|*");
        return d;
    }();
    return dialog;
}

// "-" has no file name to show, so rows and labels name it "standard input".
QString SourceLabel(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("standard input") : FileNameForText(path);
}

// A row with no name stands for the checksum file as a whole; its reason says why none of its
// lines were checked.
ChecksumRow ListNotReadRow(int32_t source, QString reason) {
    ChecksumRow row;
    row.source = source;
    row.status = RowStatus::ListNotRead;
    row.reason = std::move(reason);
    return row;
}

// On the job's thread: turns each checked entry into a row, with the improperly formatted lines
// before it in their place.
class CheckRows final : public ChecksumCheckSink {
public:
    // Holds references only: the channel and list must outlive the sink, which CheckList ensures
    // by keeping both alive for the whole job call.
    CheckRows(ChecksumTask::Channel& channel, const ChecksumList& list, int32_t source)
        : m_channel(channel), m_list(list), m_source(source) {}

    // The improper lines that come before this entry go out first, so the rows reach the window in
    // the checksum file's own line order.
    void EntryChecked(const ChecksumEntry& entry, const ChecksumCheckResult& result) override {
        ImproperLinesBefore(entry.lineNumber);
        ChecksumRow row;
        row.name = entry.name;
        row.reason = result.reason;
        row.line = entry.lineNumber;
        row.source = m_source;
        row.status = RowStatusOf(result.status);
        row.alg = static_cast<int8_t>(entry.alg);
        m_keys.SetKey(row);
        m_channel.AddRow(std::move(row));
    }

    void ImproperLinesBefore(int64_t lineNumber) {
        while (m_next < m_list.improperLines.size() && m_list.improperLines[m_next] < lineNumber) {
            ChecksumRow row;
            row.line = m_list.improperLines[m_next++];
            row.source = m_source;
            row.status = RowStatus::ImproperLine;
            m_channel.AddRow(std::move(row));
        }
    }

private:
    ChecksumTask::Channel& m_channel;
    const ChecksumList& m_list;
    int32_t m_source;
    RowKeyMaker m_keys;
    // Index in m_list.improperLines of the first improper line not yet sent.
    size_t m_next = 0;
};

// On the job's thread: checks every file of a checksum file that has been read, with its improper lines
// in their place.
ChecksumJobOutcome CheckList(ChecksumTask::Channel& channel, const std::shared_ptr<const ChecksumList>& list,
                             const QString& folder, int32_t source) {
    // The list and its folder are announced on the channel before any row, so the window knows
    // them while the rows come in.
    channel.ListRead(list, folder);
    CheckRows rows(channel, *list, source);
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = folder;
    request.measureFirst = true;
    const ChecksumJobOutcome outcome = RunChecksumCheckJob(request, channel.Cancel(), channel.progress, rows);
    // Improper lines after the last entry are sent only when every entry was checked; the largest
    // possible line number flushes all that remain. A cancelled or failed check leaves them out.
    if (outcome.end == ChecksumJobEnd::Completed) {
        rows.ImproperLinesBefore(std::numeric_limits<int64_t>::max());
    }
    return outcome;
}

// On the job's thread: reads the checksum file (waiting for a pipe's writer, which only a cancel
// ends), then checks every file it lists.
ChecksumJobOutcome CheckChecksumFile(ChecksumTask::Channel& channel, const QString& path, int32_t source) {
    // Polled by the loader; for a pipe or standard input with no writer it is the only way the
    // read ends.
    const StopRequest stop = [&channel] {
        return channel.Cancel().load();
    };
    ChecksumLineParser parser;
    LoadedChecksumFile loaded;
    // Standard input has no name or mode to judge, so it goes straight to the loader.
    if (path == QLatin1String("-")) {
        loaded = LoadChecksumStandardInput(parser, std::nullopt, stop);
    } else {
        // Returning the default outcome after adding the row ends this job like a finished one, so
        // the queue goes on to the next checksum file.
        if (HasBytesNotUtf8(path)) {
            channel.AddRow(ListNotReadRow(source, QStringLiteral("not read: ") + NameNotUtf8Reason()));
            return {};
        }
        // Read by their length as digests of the six, its lines would all be an alarm for good files.
        if (const QString unchecked = UncheckedAlgorithmOfChecksumFileName(QFileInfo(path).fileName());
            !unchecked.isEmpty()) {
            channel.AddRow(ListNotReadRow(
                source, QStringLiteral("not checked: Quorvel does not check %1 digests").arg(unchecked)));
            return {};
        }
        // A device would never end (or act when opened), and something this large is no list of
        // checksums; a FIFO is waited for.
        struct stat st {};
        // If stat fails the checks are skipped, and LoadChecksumFile meets the same trouble and
        // reports it as an open error.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
                channel.AddRow(ListNotReadRow(source, QStringLiteral("not read: ") + NotRegularFileReason()));
                return {};
            }
            // Only a regular file's size is known beforehand; a FIFO passes here and is bounded by
            // the limit given to the loader.
            if (S_ISREG(st.st_mode) && st.st_size > kLargestChecksumFile) {
                channel.AddRow(
                    ListNotReadRow(source, QStringLiteral("not read: %1 is too large for a checksum file")
                                               .arg(QLocale().formattedDataSize(static_cast<qint64>(st.st_size)))));
                return {};
            }
        }
        // The limit is given to the loader as well, since the size from stat says nothing about a
        // pipe's content.
        loaded = LoadChecksumFile(path, parser, std::nullopt, stop, kLargestChecksumFile);
    }
    // Checked before the read errors, so that stopping the wait for a pipe's writer is told as a
    // cancel, not as a failure to read.
    if (channel.Cancel()) {
        return {ChecksumJobEnd::Cancelled, QString()};
    }
    // Nothing could be read at all: only the row, and no list is announced.
    if (loaded.read.error == FileReadError::Open) {
        channel.AddRow(ListNotReadRow(source, QStringLiteral("not read: ") + SystemErrorText(loaded.read.errorNumber)));
        return {};
    }
    // Even after a read error the lines read before it are checked, with their rows, ahead of the
    // row that tells the error.
    const ChecksumJobOutcome outcome = CheckList(channel, loaded.list, loaded.folder, source);
    if (outcome.end != ChecksumJobEnd::Completed) {
        return outcome;
    }
    // A read error and an empty list are not both said: with a read error only the error row
    // follows the checked rows.
    if (loaded.read.error == FileReadError::Read) {
        channel.AddRow(
            ListNotReadRow(source, QStringLiteral("read error: ") + SystemErrorText(loaded.read.errorNumber)));
    } else if (loaded.list->entries.empty()) {
        channel.AddRow(ListNotReadRow(source, QStringLiteral("no properly formatted checksum lines found")));
    }
    return outcome;
}

// Turns what the search for new files reports into rows: NotListed for a file the checksum files
// do not name, NotSearched with the system's error text for a place that could not be looked
// through.
class NewFileRows final : public UnlistedFilesSink {
public:
    NewFileRows(ChecksumTask::Channel& channel, int32_t source) : m_channel(channel), m_source(source) {}
    void FileUnlisted(const ChecksumName& name) override {
        ChecksumRow row;
        row.name = name;
        row.source = m_source;
        row.status = RowStatus::NotListed;
        m_keys.SetKey(row);
        m_channel.AddRow(std::move(row));
    }

    void NotSearched(const ChecksumName& name, int errorNumber) override {
        ChecksumRow row;
        row.name = name;
        row.reason = SystemErrorText(errorNumber);
        row.source = m_source;
        row.status = RowStatus::NotSearched;
        m_keys.SetKey(row);
        m_channel.AddRow(std::move(row));
    }

private:
    ChecksumTask::Channel& m_channel;
    int32_t m_source;
    RowKeyMaker m_keys;
};

// One folder to look through for new files: the checksum files there, and the first one's index,
// which the rows take as their source (their names are relative to the same folder).
struct NewFilesSearch {
    // The folder, every checksum file read there, and those files' own paths as the files the
    // search leaves out.
    UnlistedFilesRequest request;
    int32_t source = 0;
};

// Rounds to whole seconds, then picks a unit: 0.3 s shows as "about 1 s", 89.6 s as (90 + 30) / 60
// = "about 2 min", and 3,725 s as "about 1 h 2 min", the minutes cut, not rounded, once there are
// hours.
QString TimeLeftText(double seconds) {
    const QLocale locale;
    const auto whole = static_cast<qlonglong>(seconds + 0.5);
    if (whole < 60) {
        return QStringLiteral("about %1 s left").arg(locale.toString(std::max<qlonglong>(whole, 1)));
    }
    if (whole < 3600) {
        return QStringLiteral("about %1 min left").arg(locale.toString((whole + 30) / 60));
    }
    return QStringLiteral("about %1 h %2 min left")
        .arg(locale.toString(whole / 3600), locale.toString(whole % 3600 / 60));
}

} // namespace

// The queue is emptied first so that no queued work starts as a job ends; both jobs share one
// deadline, so the wait is one grace at most, not one per job.
ChecksumWindow::~ChecksumWindow() {
    m_queue.clear();
    const auto deadline = std::chrono::steady_clock::now() + JobThread::kGrace;
    checkTask->Stop(deadline);
    createTask->Stop(deadline);
}

// With WA_DeleteOnClose Qt deletes the window after it closes, so the returned pointer must not be
// kept beyond that.
ChecksumWindow* ChecksumWindow::OpenNew(Page page) {
    auto* window = new ChecksumWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->ShowPage(page);
    window->show();
    return window;
}

// Returns nullptr when the dialog is dismissed; then no window is made.
ChecksumWindow* ChecksumWindow::AskAndCheck(QWidget* owner) {
    OpenFileDialog& dialog = ChecksumFileDialog();
    if (dialog.ShowDialog(owner) != DialogResult::OK) {
        return nullptr;
    }
    ChecksumWindow* window = OpenNew(Page::Check);
    window->CheckFiles(dialog.FileNames);
    return window;
}

// Chosen as any file; CheckFiles opens it and tells from what it turns out to be whether it is
// checked as a download or as a checksum file.
ChecksumWindow* ChecksumWindow::AskAndCheckDownload(QWidget* owner) {
    OpenFileDialog& dialog = DownloadDialog();
    if (dialog.ShowDialog(owner) != DialogResult::OK) {
        return nullptr;
    }
    ChecksumWindow* window = OpenNew(Page::Check);
    window->CheckFiles(dialog.FileNames);
    return window;
}

// add keeps what was checked and queues the chosen files after it; otherwise they replace the
// check.
void ChecksumWindow::AskAndCheckFiles(bool add, bool download) {
    ShowPage(Page::Check);
    OpenFileDialog& dialog = download ? DownloadDialog() : ChecksumFileDialog();
    if (dialog.ShowDialog(this) == DialogResult::OK) {
        add ? AddFiles(dialog.FileNames) : CheckFiles(dialog.FileNames);
    }
    // Said whatever the dialog's result, since such names are left out of FileNames.
    if (dialog.NamesNotUtf8 > 0) {
        statusBar()->showMessage(QStringLiteral("A file whose name is not valid UTF-8 cannot be opened"));
    }
}

// The queue is cleared before the running job is stopped, so nothing queued behind it can start;
// ResetCheck then empties the results, and m_given and m_missingChoice are cleared here because
// ResetCheck keeps them.
void ChecksumWindow::CheckFiles(const QStringList& paths) {
    m_queue.clear();
    checkTask->Stop();
    ResetCheck();
    m_missingChoice.reset();
    m_given.clear();
    AddFiles(paths);
}

// Each path is queued as an Open job, which finds out what it is; m_given keeps every path queued,
// in order, for CheckAgain.
void ChecksumWindow::AddFiles(const QStringList& paths) {
    statusBar()->clearMessage();
    for (const QString& path : paths) {
        // Standard input is read once, and is no file to tell a checksum file or a download by.
        if (path == QLatin1String("-")) {
            // Never compared by identity: standard input has no canonical path, and giving "-"
            // twice queues it twice.
            QueueWork({QueuedWork::Kind::Check, path});
            m_given.append(path);
            continue;
        }
        // canonicalFilePath is empty for a file that does not exist; such a path is queued without
        // the duplicate test, and its Open job reports the trouble.
        const QString identity = QFileInfo(path).canonicalFilePath();
        if (!identity.isEmpty() && m_givenIdentities.contains(identity)) {
            statusBar()->showMessage(QStringLiteral("%1 is in this check already").arg(FileNameForText(path)));
            continue;
        }
        if (!identity.isEmpty()) {
            m_givenIdentities.insert(identity);
        }
        m_given.append(path);
        QueueWork({QueuedWork::Kind::Open, path});
    }
    UpdateCheckState();
}

// Ignored while anything runs or is queued, and when nothing was asked for yet.
void ChecksumWindow::CheckAgain() {
    if (CheckBusy() || m_given.isEmpty()) {
        return;
    }
    // The same check, read afresh: the user's choice about files not here, and the digest given for a
    // download no checksum file lists, stay.
    const QStringList given = m_given;
    // Taken before CheckFiles, which resets both, and put back after it; the Open job ends later,
    // through CheckFinished, so OpenFinished finds m_digestAgain in place.
    const std::optional<bool> choice = m_missingChoice;
    std::optional<ExpectedDigest> digest;
    // Only a digest that was compared to the end is remembered; one refused or cancelled is not
    // asked again.
    if (m_digestCheck && m_digestCheck->done) {
        digest = m_digestCheck->expected;
    }
    CheckFiles(given);
    m_missingChoice = choice;
    m_digestAgain = std::move(digest);
    UpdateCheckState();
}

bool ChecksumWindow::CheckAgainstDigest(const QString& text) {
    // Only a download that no checksum file beside it lists takes a digest, and never while other
    // work is running or queued.
    if (m_unlisted.isEmpty() || CheckBusy()) {
        return false;
    }
    const QString fileName = QFileInfo(m_unlisted).fileName();
    auto read = ReadExpectedDigest(text);
    if (const auto* refusal = std::get_if<ExpectedDigestRefusal>(&read)) {
        // A whole checksum file pasted from a download page: the lines that name this file.
        std::optional<ExpectedDigest> own;
        // Only a text with several digests is searched line by line; any other refusal is told as
        // it is.
        if (refusal->problem == ExpectedDigestProblem::SeveralDigests) {
            own = OwnLine(text, fileName);
        }
        if (!own) {
            RefuseDigest(ExpectedDigestMessage(*refusal));
            return false;
        }
        read = *own;
    }
    const ExpectedDigest& expected = std::get<ExpectedDigest>(read);
    // A line copied from beside another file of the release is no digest of this one.
    if (!expected.name.isEmpty() && QFileInfo(expected.name).fileName() != fileName) {
        RefuseDigest(QStringLiteral("That line gives the digest of %1, not of %2")
                         .arg(FileNameForText(expected.name), FileNameForText(m_unlisted)));
        return false;
    }
    m_digestRefusal.clear();
    statusBar()->clearMessage();
    // A fresh result for each comparison; the job writes into it through the shared pointer, and
    // UpdateCheckState reads it once done is set.
    m_digestCheck = DigestCheck{expected, std::make_shared<FileDigestsResult>(), false};
    QueueWork({QueuedWork::Kind::Digest, m_unlisted});
    return true;
}

void ChecksumWindow::RefuseDigest(const QString& why) {
    // Said where the verdict is, which a screen reader reads, as well as in the status bar.
    m_digestRefusal = why;
    statusBar()->showMessage(why);
    UpdateCheckState();
}

// Queued like any other work, so it runs after the checksum files before it, and StartFindNew
// picks the folders only when it starts.
void ChecksumWindow::FindNewFiles() {
    ShowPage(Page::Check);
    QueueWork({QueuedWork::Kind::FindNew, QString()});
}

void ChecksumWindow::CancelWork() {
    // On the Create page only the making of a checksum file is cancelled; the check's queue stays.
    if (pages->currentWidget() == createPage) {
        createTask->Cancel();
        return;
    }
    if (CheckBusy()) {
        // Clearing the queue before the cancel leaves RunNext nothing to start when the cancelled
        // job ends.
        m_queue.clear();
        checkTask->Cancel();
    }
}

// Work waiting in the queue counts as busy too, so the state between two jobs is still busy.
bool ChecksumWindow::CheckBusy() const {
    return checkTask->IsRunning() || !m_queue.empty();
}

// Read from the label, so it includes the symbol ShowBanner puts before the headline.
QString ChecksumWindow::VerdictText() const {
    return verdictLabel->text();
}

QString ChecksumWindow::SummaryText() const {
    return summaryLabel->text();
}

void ChecksumWindow::QueueWork(QueuedWork work) {
    m_queue.push_back(std::move(work));
    if (!checkTask->IsRunning()) {
        RunNext();
    }
}

// Runs in a loop because a Start method may begin no job (StartDigest with no digest to compare,
// StartFindNew with no folder left); the next work is then taken at once. checkIdle is sent only
// when nothing runs and nothing is queued.
void ChecksumWindow::RunNext() {
    m_runningSource = -1;
    m_findingNew = false;
    m_waitingForPipe = false;
    while (!m_queue.empty() && !checkTask->IsRunning()) {
        const QueuedWork work = m_queue.front();
        m_queue.pop_front();
        switch (work.kind) {
        case QueuedWork::Kind::Open:
            StartOpen(work.path);
            break;
        case QueuedWork::Kind::Check:
            StartCheck(work);
            break;
        case QueuedWork::Kind::FindNew:
            StartFindNew();
            break;
        case QueuedWork::Kind::Digest:
            StartDigest();
            break;
        }
    }
    UpdateCheckState();
    if (!CheckBusy()) {
        Q_EMIT checkIdle();
    }
}

// The OpenedFile is filled on the job's thread and read by OpenFinished only after the job ends;
// m_opening tells CheckFinished that the job that ended was an open.
void ChecksumWindow::StartOpen(const QString& path) {
    auto opened = std::make_shared<OpenedFile>();
    m_opening = Opening{path, opened};
    m_checkSamples.clear();
    m_checkClock.restart();
    checkTask->Start([path, opened](ChecksumTask::Channel& channel) {
        *opened = OpenForChecking(path, [&channel] { return channel.Cancel().load(); });
        return channel.Cancel() ? ChecksumJobOutcome{ChecksumJobEnd::Cancelled, QString()} : ChecksumJobOutcome{};
    });
    m_progressTimer->start();
    UpdateCheckProgress();
}

void ChecksumWindow::OpenFinished(const ChecksumJobOutcome& outcome) {
    // m_opening is cleared first, whatever the outcome, so the next job's end is not taken for an
    // open.
    const Opening opening = *std::exchange(m_opening, std::nullopt);
    // A cancelled or failed open stops the whole check: the queue is cleared and the verdict says
    // the check was cancelled.
    if (outcome.end != ChecksumJobEnd::Completed) {
        m_cancelled = true;
        m_queue.clear();
        return;
    }
    const OpenedFile& opened = *opening.opened;
    const bool download = opened.kind == OpenedKind::Download;
    // One download to a window, and never among the rows of checksum files opened as such: its verdict is
    // about that one file. Another file goes to a window of its own.
    if (!m_download.isEmpty() || !m_unlisted.isEmpty() || (download && resultsModel->SourceCount() > 0)) {
        m_given.removeOne(opening.path);
        m_givenIdentities.remove(QFileInfo(opening.path).canonicalFilePath());
        OpenNew(Page::Check)->CheckFiles({opening.path});
        return;
    }
    std::vector<QueuedWork> next;
    if (!download) {
        // A checksum file, or something that is no file to read: said as a checksum file's trouble is.
        next.push_back({QueuedWork::Kind::Check, opening.path});
    } else {
        m_listsNotUsed = opened.notUsed;
        // No checksum file beside it lists it: the user is asked for a digest, unless CheckAgain
        // brought back the one given before, which is compared again at once.
        if (opened.lists.empty()) {
            m_unlisted = opening.path;
            if (m_digestAgain) {
                m_digestCheck = DigestCheck{*std::exchange(m_digestAgain, std::nullopt),
                                            std::make_shared<FileDigestsResult>(), false};
                next.push_back({QueuedWork::Kind::Digest, m_unlisted});
            }
        } else {
            m_download = opening.path;
            // One Check for each checksum file that lists the download, with its entries read
            // already, in the order opened.lists gives.
            for (const ListOfDownload& list : opened.lists) {
                next.push_back({QueuedWork::Kind::Check, list.path, list.entries, list.folder});
            }
        }
    }
    // Dropped on every completed path, so a remembered digest applies only to the first file
    // opened after CheckAgain.
    m_digestAgain.reset();
    // Put at the front, so the file's own work runs before anything queued after it, keeping the
    // order the files were given in.
    m_queue.insert(m_queue.begin(), next.begin(), next.end());
}

void ChecksumWindow::StartCheck(const QueuedWork& work) {
    const QString& path = work.path;
    const bool standardInput = path == QLatin1String("-");
    // A list read already carries its folder, standard input has none, and a checksum file's
    // folder is taken for now as its own folder; CheckListRead sets the one the loader gives.
    const QString folder = work.list ? work.folder : standardInput ? QString() : QFileInfo(path).path();
    const int32_t source = resultsModel->AddSource({SourceLabel(path), path, folder});
    m_runningSource = source;
    struct stat st {};
    // Only a file read here can be a pipe; a pre-read list never waits. The flag is cleared by
    // CheckListRead once the list arrives, or by RunNext when the job ends.
    m_waitingForPipe =
        !work.list &&
        (standardInput ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(QFile::encodeName(path).constData(), &st) == 0) &&
        S_ISFIFO(st.st_mode);
    m_checkSamples.clear();
    m_checkClock.restart();
    if (work.list) {
        // The lambda holds the shared list, so it stays alive for the job even if the window lets
        // go of it.
        checkTask->Start([list = work.list, folder, source](ChecksumTask::Channel& channel) {
            return CheckList(channel, list, folder, source);
        });
    } else {
        checkTask->Start(
            [path, source](ChecksumTask::Channel& channel) { return CheckChecksumFile(channel, path, source); });
    }
    m_progressTimer->start();
    UpdateCheckProgress();
}

void ChecksumWindow::StartDigest() {
    // With no digest to compare or no unlisted download the job is not started; RunNext then goes
    // on with the queue.
    if (!m_digestCheck || m_unlisted.isEmpty()) {
        return;
    }
    m_computingDigest = true;
    m_checkSamples.clear();
    m_checkClock.restart();
    checkTask->Start([path = m_unlisted, algorithms = m_digestCheck->expected.algorithms,
                      result = m_digestCheck->result](ChecksumTask::Channel& channel) {
        return RunFileDigestsJob(path, algorithms, channel.Cancel(), channel.progress, *result);
    });
    m_progressTimer->start();
    UpdateCheckProgress();
}

// Completed marks the result ready for VerdictOfDigest; a cancel drops the comparison so the
// window asks for the digest again, and a failure's text becomes the failed verdict.
void ChecksumWindow::DigestFinished(const ChecksumJobOutcome& outcome) {
    switch (outcome.end) {
    case ChecksumJobEnd::Completed:
        m_digestCheck->done = true;
        break;
    case ChecksumJobEnd::Cancelled:
        m_digestCheck.reset();
        statusBar()->showMessage(QStringLiteral("Computing the digest was cancelled"));
        break;
    case ChecksumJobEnd::Failed:
        m_digestCheck.reset();
        m_failure = outcome.failureText;
        break;
    }
}

void ChecksumWindow::StartFindNew() {
    // One search for each folder whose checksum files have not been looked through yet, with every
    // checksum file of that folder.
    std::map<QString, NewFilesSearch> searches;
    // Folders are keyed by absolute path, so two checksum files in one folder, given by different
    // relative paths, make one search.
    for (const ReadList& read : m_lists) {
        if (read.folder.isEmpty()) {
            continue; // read from a pipe: there is no folder of its own to look through
        }
        const QString folder = QFileInfo(read.folder).absoluteFilePath();
        if (m_searchedFolders.contains(folder)) {
            continue;
        }
        auto [at, added] = searches.try_emplace(folder);
        NewFilesSearch& search = at->second;
        if (added) {
            search.request.folder = folder;
            // The first checksum file read in the folder gives the rows their source, which keeps
            // the search's rows with that file's rows.
            search.source = read.source;
        }
        search.request.lists.push_back(read.list);
        // The checksum files themselves are left out, so they are not reported as new files of
        // their own folder.
        search.request.excluded.append(QFileInfo(resultsModel->SourceAt(read.source).path).absoluteFilePath());
    }
    if (searches.empty()) {
        // Said only before any search ended; after one, every folder has been looked through and
        // pressing again does nothing.
        if (!m_newFiles) {
            statusBar()->showMessage(QStringLiteral("No checksum file with a folder of its own has been read yet"));
        }
        return;
    }
    std::vector<NewFilesSearch> work;
    m_searching.clear();
    for (auto& [folder, search] : searches) {
        // Marked as searched when the search starts, so it is not queued twice; a cancel takes the
        // mark back in CheckFinished.
        m_searchedFolders.insert(folder);
        m_searching.push_back({folder, search.source});
        work.push_back(std::move(search));
    }
    m_findingNew = true;
    m_checkSamples.clear();
    m_checkClock.restart();
    // The searches run one after the other in the map's order of folders, and the first that does
    // not complete ends the job with its outcome.
    checkTask->Start([work = std::move(work)](ChecksumTask::Channel& channel) {
        for (const NewFilesSearch& search : work) {
            NewFileRows rows(channel, search.source);
            const ChecksumJobOutcome outcome =
                RunUnlistedFilesJob(search.request, channel.Cancel(), channel.progress, rows);
            if (outcome.end != ChecksumJobEnd::Completed) {
                return outcome;
            }
        }
        return ChecksumJobOutcome{};
    });
    m_progressTimer->start();
    UpdateCheckProgress();
}

void ChecksumWindow::CheckListRead(const std::shared_ptr<const ChecksumList>& list, const QString& folder) {
    // An open job has no source yet; only a checksum file's check records its list.
    if (m_runningSource < 0) {
        return;
    }
    m_waitingForPipe = false;
    resultsModel->SetSourceFolder(m_runningSource, folder);
    // m_lists is what StartFindNew and UpdateActions look through for folders still to search.
    m_lists.push_back({m_runningSource, list, folder});
    UpdateCheckState();
}

void ChecksumWindow::CheckFinished(const ChecksumJobOutcome& outcome) {
    // The running job is one of three kinds, told apart in this order: an open, a digest, then a
    // check or a search.
    if (m_opening) {
        OpenFinished(outcome);
        RunNext();
        return;
    }
    if (std::exchange(m_computingDigest, false)) {
        DigestFinished(outcome);
        RunNext();
        return;
    }
    switch (outcome.end) {
    case ChecksumJobEnd::Cancelled:
        m_queue.clear();
        if (m_findingNew) {
            // The check itself stands: only the search is undone, and can be made again.
            QSet<int32_t> sources;
            for (const auto& [folder, source] : m_searching) {
                m_searchedFolders.remove(folder);
                sources.insert(source);
            }
            // Only the rows of the searched folders' sources with those two statuses go, so the
            // checked rows stay.
            resultsModel->RemoveRows(sources, {RowStatus::NotListed, RowStatus::NotSearched});
            statusBar()->showMessage(QStringLiteral("Looking for new files was cancelled"));
        } else {
            m_cancelled = true;
        }
        break;
    case ChecksumJobEnd::Failed:
        m_failure = outcome.failureText;
        m_queue.clear();
        break;
    case ChecksumJobEnd::Completed:
        if (m_findingNew) {
            // Counts every NotListed row in the model, so after searches of several folders it is
            // their total, not just this search's.
            m_newFiles = resultsModel->Count(RowStatus::NotListed);
        }
        break;
    }
    RunNext();
}

void ChecksumWindow::ResetCheck() {
    // Keeps m_given, m_missingChoice and the queue, which the callers set as they need.
    resultsModel->Clear();
    m_opening.reset();
    m_download.clear();
    m_unlisted.clear();
    m_digestCheck.reset();
    m_digestAgain.reset();
    m_digestRefusal.clear();
    m_listsNotUsed.clear();
    m_computingDigest = false;
    m_givenIdentities.clear();
    m_lists.clear();
    m_searchedFolders.clear();
    m_runningSource = -1;
    m_findingNew = false;
    m_cancelled = false;
    m_failure.clear();
    m_newFiles.reset();
}

QString ChecksumWindow::ChecksumFilesText() const {
    const int32_t count = resultsModel->SourceCount();
    // A download is named rather than its checksum files, and the files checked against are added
    // once there are some.
    const QString download = m_download.isEmpty() ? m_unlisted : m_download;
    if (!download.isEmpty()) {
        const QString file =
            QStringLiteral("Download: ") + EscapeControlCharacters(ElideMiddle(QFileInfo(download).absoluteFilePath()));
        return count == 0 ? file : file + QStringLiteral(" \u00b7 checked against ") + ListNames();
    }
    if (count == 0) {
        return QString();
    }
    if (count == 1) {
        // One checksum file is shown by its full path; several by their labels only, to fit one
        // line.
        const QString& path = resultsModel->SourceAt(0).path;
        return QStringLiteral("Checksum file: ") + (path == QLatin1String("-")
                                                        ? SourceLabel(path)
                                                        : EscapeControlCharacters(QFileInfo(path).absoluteFilePath()));
    }
    QStringList names;
    for (int32_t i = 0; i < count; ++i) {
        names << resultsModel->SourceAt(i).label;
    }
    return QStringLiteral("Checksum files: ") + names.join(QStringLiteral(", "));
}

bool ChecksumWindow::MissingIsProblem() const {
    if (m_missingChoice) {
        return *m_missingChoice;
    }
    // A folder's own checksum file (a backup) has nearly every listed file here, and one that has gone is
    // a problem; a release's lists every image, of which a user downloads one or two.
    const ChecksumResultsModel& m = *resultsModel;
    const int64_t here = m.Count(RowStatus::Ok) + m.Count(RowStatus::Failed) + m.Count(RowStatus::Unreadable);
    // Equivalent to here > missing: with 1,235 files here and 4 missing they are a problem; with 1
    // here and 40 missing they are not; with none of either, not.
    return here * 2 > here + m.Count(RowStatus::Missing);
}

// One name alone, two joined by "and", three or more as a count: "the 3 checksum files"; no source
// gives an empty text.
QString ChecksumWindow::ListNames() const {
    QStringList names;
    for (int32_t i = 0; i < resultsModel->SourceCount(); ++i) {
        names << resultsModel->SourceAt(i).label;
    }
    if (names.size() > 2) {
        return QStringLiteral("the %1 checksum files").arg(QLocale().toString(names.size()));
    }
    return names.join(QStringLiteral(" and "));
}

void ChecksumWindow::UpdateCheckState() {
    ChecksumResultsModel& m = *resultsModel;
    const bool missingIsProblem = MissingIsProblem();
    // The proxy is invalidated only when the rule changes, since its filtering and sorting by
    // problems depend on it.
    if (missingIsProblem != m.MissingIsProblem()) {
        m.SetMissingIsProblem(missingIsProblem);
        resultsProxy->invalidate();
    }
    missingProblemsAction->setChecked(missingIsProblem);
    missingProblemsBox->setChecked(missingIsProblem);
    // A download is checked against its own entries only: no listed file is missing there.
    const bool downloadOnly = !m_download.isEmpty() || !m_unlisted.isEmpty();
    missingProblemsBox->setVisible(!downloadOnly);
    missingProblemsAction->setVisible(!downloadOnly);

    CheckFacts facts;
    facts.missingIsProblem = missingIsProblem;
    facts.cancelled = m_cancelled;
    facts.newFiles = m_newFiles;
    facts.listNames = ListNames();

    VerdictLevel level = VerdictLevel::Neutral;
    QString headline;
    QString summary = CheckSummaryText(m, facts);
    // A download's verdict names the download itself; a checksum file's, the checksum file.
    const bool download = !m_download.isEmpty() || !m_unlisted.isEmpty();
    const QString label = m.SourceCount() == 1 && !download ? m.SourceAt(0).label : QString();
    // While busy the headline names what runs, in the same order CheckFinished tells the jobs
    // apart.
    if (CheckBusy()) {
        if (m_opening) {
            headline = QStringLiteral("Checking %1\u2026").arg(FileNameForText(m_opening->path));
        } else if (m_computingDigest) {
            headline = QStringLiteral("Computing the digest of %1\u2026").arg(FileNameForText(m_unlisted));
        } else if (m_findingNew) {
            headline = QStringLiteral("Looking for new files\u2026");
        } else if (m_runningSource >= 0) {
            headline = QStringLiteral("Checking %1\u2026").arg(m.SourceAt(m_runningSource).label);
        } else {
            headline = QStringLiteral("Checking\u2026");
        }
        if (m_waitingForPipe) {
            // Nothing comes until a program writes into it; only the user knows whether one will.
            summary = QStringLiteral("%1 is a pipe: waiting for a program to write a checksum file into it. Press "
                                     "Esc to stop waiting.")
                          .arg(m.SourceAt(m_runningSource).label);
        } else if (summary.isEmpty()) {
            // The running source's list is the last one recorded once it has been read; before
            // that the checksum file is still being read.
            summary = m_findingNew || (!m_lists.empty() && m_lists.back().source == m_runningSource)
                          ? QStringLiteral("No file checked yet")
                          : QStringLiteral("Reading the checksum file\u2026");
        }
    } else if (m_cancelled && m.SourceCount() == 0 && m_unlisted.isEmpty() && !m_given.isEmpty()) {
        level = VerdictLevel::Warning;
        headline = m_given.size() == 1 ? QStringLiteral("Check of %1 cancelled").arg(FileNameForText(m_given.first()))
                                       : QStringLiteral("Check cancelled before any file was checked");
        summary.clear();
    } else if (m.SourceCount() == 0 && m_unlisted.isEmpty()) {
        headline = QStringLiteral("Open a checksum file to check the files it lists");
        summary = QStringLiteral("Drop one here, or press Ctrl+O. SHA256SUMS, MD5SUMS, *.sha256 and the like, as "
                                 "sha256sum, md5sum, shasum and openssl write them.");
    } else if (!m_failure.isEmpty()) {
        level = VerdictLevel::Bad;
        headline = QStringLiteral("The check failed: ") + m_failure;
    } else {
        CheckVerdict verdict;
        // Of the four verdicts the first that applies is taken: a finished digest comparison, a
        // download still waiting for a digest, a download checked against its lists, else the
        // check of checksum files.
        if (m_digestCheck && m_digestCheck->done) {
            verdict = VerdictOfDigest(FileNameForText(m_unlisted), m_digestCheck->expected, *m_digestCheck->result);
        } else if (!m_unlisted.isEmpty()) {
            verdict.level = VerdictLevel::Warning;
            verdict.headline = QStringLiteral("No checksum file beside %1 lists it").arg(FileNameForText(m_unlisted));
            verdict.summary = !m_digestRefusal.isEmpty()
                                  ? m_digestRefusal + QStringLiteral(". Enter the digest its publisher gives for it.")
                                  : QStringLiteral("Enter the digest its publisher gives, below, as it is given: the "
                                                   "digest alone, \u201csha256: \u2026\u201d, or a whole checksum "
                                                   "line.");
        } else if (!m_download.isEmpty()) {
            verdict = VerdictOfDownload(m, FileNameForText(m_download), m_cancelled);
        } else {
            verdict = VerdictOfCheck(m, facts);
        }
        level = verdict.level;
        headline = verdict.headline;
        summary = verdict.summary;
        // A checksum file beside the download that could not be used is said, so that none is passed over
        // in silence.
        for (const ListNotUsed& list : m_listsNotUsed) {
            summary += (summary.isEmpty() ? QString() : QStringLiteral(" \u00b7 ")) +
                       QStringLiteral("%1 not used: %2").arg(FileNameForText(list.path), list.reason);
        }
    }

    // Indexed by the VerdictLevel value, so its order must follow the enum's: Neutral, Good,
    // Warning, Bad; Neutral gets no symbol.
    static const QString kGlyphs[] = {QString(), QStringLiteral("\u2714 "), QStringLiteral("\u26a0 "),
                                      QStringLiteral("\u2716 ")};
    m_verdict = level;
    ShowBanner(checkBanner, verdictLabel, level, kGlyphs[static_cast<int>(level)] + headline);
    if (summaryLabel->text() != summary) {
        summaryLabel->setText(summary);
    }
    const QString files = ChecksumFilesText();
    if (checkFilesLabel->text() != files) {
        checkFilesLabel->setText(files);
        checkFilesLabel->setToolTip(files);
    }
    checkFilesLabel->setVisible(!files.isEmpty());
    // A headline that names the checksum file already ("notes.txt: no properly formatted ...") is not
    // named twice.
    const bool named = !label.isEmpty() && headline.startsWith(label + QStringLiteral(": "));
    // The idle, empty window gets a plain title; otherwise the headline, after the checksum file's
    // label when one alone was checked and the headline does not start with it: label "SHA256SUMS"
    // and headline H give "SHA256SUMS: H — Quorvel".
    const QString title =
        (label.isEmpty() && m.SourceCount() == 0 && !download && !CheckBusy() ? QStringLiteral("Checksum files")
         : label.isEmpty() || named                                           ? headline
                                    : label + QStringLiteral(": ") + headline) +
        QStringLiteral(" \u2014 Quorvel");
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    checkProgressRow->setVisible(CheckBusy());
    const bool askDigest = !m_unlisted.isEmpty();
    // Focus moves to the field only when the row first appears and nothing runs, so later updates
    // do not take focus from elsewhere.
    if (expectedRow->isVisible() != askDigest) {
        expectedRow->setVisible(askDigest);
        if (askDigest && !CheckBusy()) {
            expectedEdit->setFocus(Qt::OtherFocusReason);
        }
    }
    expectedCheckButton->setEnabled(!CheckBusy());
    UpdateActions();
}

void ChecksumWindow::UpdateCheckProgress() {
    // The timer is shared with the Create page, so it stops only when neither job runs.
    if (!checkTask->IsRunning() && !createTask->IsRunning()) {
        m_progressTimer->stop();
    }
    if (!checkTask->IsRunning()) {
        return;
    }
    const ChecksumProgress& progress = checkTask->Progress();
    const int64_t total = progress.bytesTotal;
    const int64_t itemsTotal = progress.itemsTotal;
    // Bytes are preferred, then items, on a scale of 0 to 1000: 512 MB of 2 GB gives 250; a byte
    // count that passes its total is held at 1000.
    if (total > 0) {
        checkProgress->setRange(0, 1000);
        checkProgress->setValue(static_cast<int>(std::min<int64_t>(progress.bytesDone * 1000 / total, 1000)));
    } else if (itemsTotal > 0) {
        checkProgress->setRange(0, 1000);
        checkProgress->setValue(static_cast<int>(progress.itemsDone * 1000 / itemsTotal));
    } else {
        checkProgress->setRange(0, 0); // not known yet: the bar shows that it works
    }
    const QString text = ProgressText(progress, m_checkSamples, m_checkClock);
    if (checkProgressText->text() != text) {
        checkProgressText->setText(text);
    }
}

void ChecksumWindow::UpdateActions() {
    const ChecksumResultsModel& m = *resultsModel;
    const bool onCheck = pages->currentWidget() == checkPage;
    // Missing files count as problems only under the model's rule, as the verdict counts them.
    const int64_t missing = m.MissingIsProblem() ? m.Count(RowStatus::Missing) : 0;
    const int64_t notIntact = m.Count(RowStatus::Failed) + m.Count(RowStatus::Unreadable) + missing;
    // With problems only, results are there to copy or save only when some file is not intact.
    const bool hasLines = problemsOnlyBox->isChecked() ? notIntact > 0 : notIntact + m.Count(RowStatus::Ok) > 0;
    // A download is checked against its own entries; what else its folder holds is no concern of it.
    bool canFindNew = false;
    const bool download = !m_download.isEmpty() || !m_unlisted.isEmpty();
    for (const ReadList& read : m_lists) {
        canFindNew = canFindNew || (!download && !read.folder.isEmpty() &&
                                    !m_searchedFolders.contains(QFileInfo(read.folder).absoluteFilePath()));
    }
    QTableView* view = onCheck ? resultsView : createView;
    // Taken from the page shown, so the row actions follow the table in front of the user; the
    // Open folder button belongs to the Check page and always looks at its table.
    const bool hasRow = view->selectionModel()->hasSelection() || view->currentIndex().isValid();

    findNewAction->setEnabled(canFindNew && !CheckBusy());
    checkAgainAction->setEnabled(!m_given.isEmpty() && !CheckBusy());
    checkAgainButton->setEnabled(checkAgainAction->isEnabled());
    findNewButton->setEnabled(findNewAction->isEnabled());
    for (QAction* action : {copyResultsAction, saveResultsAction}) {
        action->setEnabled(hasLines);
    }
    copyResultsButton->setEnabled(hasLines);
    saveResultsButton->setEnabled(hasLines);
    copyRowsAction->setEnabled(hasRow);
    openFolderAction->setEnabled(hasRow);
    openFolderButton->setEnabled(resultsView->selectionModel()->hasSelection() ||
                                 resultsView->currentIndex().isValid());
    // A save is never cancelled half way.
    cancelAction->setEnabled(onCheck ? CheckBusy() : createTask->IsRunning() && !createTask->IsCommitted());
}

QString ChecksumWindow::ProgressText(const ChecksumProgress& progress, std::deque<SpeedSample>& samples,
                                     const QElapsedTimer& clock) {
    const QLocale locale;
    const int64_t done = progress.bytesDone;
    const int64_t total = progress.bytesTotal;
    const int64_t items = progress.itemsDone;
    const int64_t itemsTotal = progress.itemsTotal;
    QStringList parts;
    // A negative items total leaves the count out.
    if (itemsTotal >= 0) {
        parts << QStringLiteral("%1 of %2")
                     .arg(locale.toString(static_cast<qlonglong>(items)),
                          CountOf(itemsTotal, QStringLiteral("file"), QStringLiteral("files")));
    }
    if (total > 0) {
        parts << QStringLiteral("%1 of %2").arg(locale.formattedDataSize(done, 1), locale.formattedDataSize(total, 1));
    }
    const qint64 now = clock.elapsed();
    samples.push_back({now, done});
    // The speed over the last five seconds: steady enough to read, quick to follow a change.
    while (samples.size() > 2 && now - samples[1].ms >= 5000) {
        samples.pop_front();
    }
    const SpeedSample& first = samples.front();
    // The speed is shown only after a second, and only while bytes grow. With the front at 2,000
    // ms and 100 MB, and now at 7,000 ms and 600 MB, it is 500 MB / 5 s = 100 MB/s, and 1,400 MB
    // left gives "about 14 s left".
    if (now - first.ms >= 1000 && done > first.bytes) {
        const double speed = static_cast<double>(done - first.bytes) * 1000.0 / static_cast<double>(now - first.ms);
        parts << locale.formattedDataSize(static_cast<qint64>(speed), 1) + QStringLiteral("/s");
        if (total > done) {
            parts << TimeLeftText(static_cast<double>(total - done) / speed);
        }
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

void ChecksumWindow::ShowBanner(QFrame* banner, QLabel* headline, VerdictLevel level, const QString& text) {
    if (headline->text() != text) {
        headline->setText(text);
        // The label's name is its text; Qt 6.4 does not tell screen readers when that changes.
        QAccessibleEvent changed(headline, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    // The level shown is kept on the banner itself, so the palette is set only when the level
    // changes; the property is invalid before the first call.
    const QVariant shown = banner->property("verdictLevel");
    if (shown.isValid() && shown.toInt() == static_cast<int>(level)) {
        return;
    }
    banner->setProperty("verdictLevel", static_cast<int>(level));
    // Neutral gives the banner back the default palette and no fill, so it shows in the desktop's
    // own colours.
    if (level == VerdictLevel::Neutral) {
        banner->setAutoFillBackground(false);
        banner->setPalette(QPalette());
        return;
    }
    const VerdictColours colours = ColoursOf(level);
    QPalette palette = banner->palette();
    // Both the window and base roles, and both text roles, are set, so the banner's child widgets
    // take the verdict's colours as well.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        palette.setColor(role, colours.background);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        palette.setColor(role, colours.text);
    }
    banner->setPalette(palette);
    banner->setAutoFillBackground(true);
}

void ChecksumWindow::closeEvent(QCloseEvent* event) {
    // Both jobs are asked to stop at once, and together given the grace to come back.
    m_queue.clear();
    // Both are cancelled before either Stop waits, so the two jobs wind down together within the
    // one deadline.
    checkTask->Cancel();
    createTask->Cancel();
    const auto deadline = std::chrono::steady_clock::now() + JobThread::kGrace;
    checkTask->Stop(deadline);
    createTask->Stop(deadline);
    // Only the Create job is looked at after the deadline: a save is not cancelled half way, so it
    // can still be running.
    if (createTask->IsRunning()) {
        // It is saving: the file is finished first, and the window closes once it is whole. Should the
        // save fail, the window stays to say so.
        m_closeWhenSaved = true;
        ShowPage(Page::Create);
        UpdateCreateState();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace quorvel
