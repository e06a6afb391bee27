// The checksum-file window: checking the files a checksum file (SHA256SUMS, *.md5, ...) lists, and
// making a checksum file for files and folders. A window of its own, resizable, in the desktop's
// own palette and fonts. Its parts live in one file per area: ChecksumWindow_Layout.cpp (the
// controls, menus and keyboard), ChecksumWindow_Check.cpp (checking and the verdict),
// ChecksumWindow_Results.cpp (copying, saving and opening folders), ChecksumWindow_Create.cpp
// (making a checksum file) and ChecksumWindow_DragDrop.cpp; the jobs run through ChecksumTask.
#pragma once

#include "engine/ExpectedDigest.h"
#include "ui/checksums/ChecksumTask.h"
#include "ui/checksums/ChecksumVerdict.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace quorvel {

class ChecksumResultsModel;
class ChecksumResultsProxy;

class ChecksumWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Page { Check, Create };

    explicit ChecksumWindow(QWidget* parent = nullptr);
    // Lets go of running jobs as closing does.
    ~ChecksumWindow() override;

    // A new window of its own, deleted when it closes, shown on the page.
    static ChecksumWindow* OpenNew(Page page);
    // Asks for checksum files in a file dialog over owner; when the user chooses some, opens a new
    // window that checks them, and returns it.
    static ChecksumWindow* AskAndCheck(QWidget* owner);
    // The same for a download, checked against the checksum files beside it.
    static ChecksumWindow* AskAndCheckDownload(QWidget* owner);

    void ShowPage(Page page);

    // ---- Checking (ChecksumWindow_Check.cpp) --------------------------------------------------
    // Checks the files one after the other, in place of what the window shows: a checksum file's
    // files ("-" is standard input), or a download against the checksum files beside it that list it.
    void CheckFiles(const QStringList& paths);
    // Checks again what was checked last, read afresh.
    void CheckAgain();
    // The download that no checksum file beside it lists, against the digest the user gives (any of the
    // forms ReadExpectedDigest reads); false, saying why, when the text holds no digest.
    bool CheckAgainstDigest(const QString& text);
    // Checks them after the files already checked or queued, keeping their results.
    void AddFiles(const QStringList& paths);
    // Lists the files under the checksum files' folders that they do not name.
    void FindNewFiles();
    // Stops the work of the page shown (Esc), and what is queued behind it.
    void CancelWork();
    bool CheckBusy() const;
    // The verdict as the banner says it, and the summary line under it.
    QString VerdictText() const;
    VerdictLevel Verdict() const { return m_verdict; }
    QString SummaryText() const;

    // ---- Results (ChecksumWindow_Results.cpp) -------------------------------------------------
    // What `quorvel --check` prints for the checked files, or with "Show problems only" what
    // `quorvel --check --quiet` prints.
    QByteArray ResultsText() const;
    void CopyResults();
    void SaveResults();
    // The coreutils lines of the selected rows (other rows as "name: status"), in the view's order.
    void CopySelectedRows();
    void OpenContainingFolder();

    // ---- Creating (ChecksumWindow_Create.cpp) -------------------------------------------------
    void AddInputs(const QStringList& paths);
    // Asks where to save (a name proposed from the algorithm, SHA256SUMS) and makes the file there.
    void CreateChecksumFile();
    // The folder the proposed checksum file goes into: the one folder chosen, or the folder that
    // holds everything chosen.
    QString ProposedFolder() const;
    static QString ProposedFileName(EAlgorithm alg);
    bool CreateBusy() const;

    // ---- Controls ------------------------------------------------------------------------------
    QTabWidget* pages = nullptr;
    QWidget* checkPage = nullptr;
    QWidget* createPage = nullptr;

    // Check page
    QFrame* checkBanner = nullptr;
    QLabel* verdictLabel = nullptr;
    QLabel* summaryLabel = nullptr;
    QLabel* checkFilesLabel = nullptr;
    QWidget* checkProgressRow = nullptr;
    QProgressBar* checkProgress = nullptr;
    QLabel* checkProgressText = nullptr;
    QPushButton* checkCancelButton = nullptr;
    QCheckBox* problemsFirstBox = nullptr;
    QCheckBox* problemsOnlyBox = nullptr;
    QCheckBox* missingProblemsBox = nullptr;
    QTableView* resultsView = nullptr;
    ChecksumResultsModel* resultsModel = nullptr;
    ChecksumResultsProxy* resultsProxy = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* findNewButton = nullptr;
    QPushButton* checkAgainButton = nullptr;
    // A download no checksum file lists: the digest its publisher gives, entered by the user.
    QWidget* expectedRow = nullptr;
    QLineEdit* expectedEdit = nullptr;
    QPushButton* expectedCheckButton = nullptr;
    QPushButton* openFolderButton = nullptr;
    QPushButton* copyResultsButton = nullptr;
    QPushButton* saveResultsButton = nullptr;

    // Create page
    QListWidget* inputsList = nullptr;
    QPushButton* addFilesButton = nullptr;
    QPushButton* addFolderButton = nullptr;
    QPushButton* removeInputButton = nullptr;
    QComboBox* algorithmBox = nullptr;
    QRadioButton* gnuFormButton = nullptr;
    QRadioButton* bsdFormButton = nullptr;
    QPushButton* createButton = nullptr;
    QFrame* createBanner = nullptr;
    QLabel* createVerdictLabel = nullptr;
    QLabel* createSummaryLabel = nullptr;
    QWidget* createProgressRow = nullptr;
    QProgressBar* createProgress = nullptr;
    QLabel* createProgressText = nullptr;
    QPushButton* createCancelButton = nullptr;
    QTableView* createView = nullptr;
    ChecksumResultsModel* createModel = nullptr;
    ChecksumResultsProxy* createProxy = nullptr;
    QPushButton* checkCreatedButton = nullptr;

    // Menus and keys
    QAction* openAction = nullptr;
    QAction* addListAction = nullptr;
    QAction* findNewAction = nullptr;
    QAction* checkDownloadAction = nullptr;
    QAction* checkAgainAction = nullptr;
    QAction* saveResultsAction = nullptr;
    QAction* createAction = nullptr;
    QAction* closeAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* copyResultsAction = nullptr;
    QAction* copyRowsAction = nullptr;
    QAction* openFolderAction = nullptr;
    QAction* problemsFirstAction = nullptr;
    QAction* problemsOnlyAction = nullptr;
    QAction* missingProblemsAction = nullptr;
    QAction* fileOrderAction = nullptr;
    QAction* cancelAction = nullptr; // Esc

    // The jobs of the two pages.
    ChecksumTask* checkTask = nullptr;
    ChecksumTask* createTask = nullptr;

Q_SIGNALS:
    // The check page has nothing more to do: every queued checksum file is checked, or it was
    // cancelled.
    void checkIdle();
    // A checksum file was made (or the attempt ended).
    void createIdle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void InitializeComponent();
    void InitializeMenus();
    void InitializeCheckPage();
    void InitializeCreatePage();
    void WireEvents();

    // Checking
    struct QueuedWork {
        enum class Kind {
            Open,    // a file, to be told a checksum file or a download
            Check,   // a checksum file's files, or (list set) a download's entries of one
            FindNew, // the files the checksum files' folders hold and they do not list
            Digest   // the download no checksum file lists, against the digest given
        };
        QueuedWork(Kind k, QString p, std::shared_ptr<const ChecksumList> l = {}, QString f = {})
            : kind(k), path(std::move(p)), list(std::move(l)), folder(std::move(f)) {}
        Kind kind;
        QString path;
        std::shared_ptr<const ChecksumList> list; // Check: read already, only the download's entries
        QString folder;
    };
    void AskAndCheckFiles(bool add, bool download = false);
    void QueueWork(QueuedWork work);
    void RunNext();
    void StartOpen(const QString& path);
    void StartCheck(const QueuedWork& work);
    void StartDigest();
    void OpenFinished(const ChecksumJobOutcome& outcome);
    void DigestFinished(const ChecksumJobOutcome& outcome);
    void StartFindNew();
    void CheckListRead(const std::shared_ptr<const ChecksumList>& list, const QString& folder);
    void CheckFinished(const ChecksumJobOutcome& outcome);
    void ResetCheck();
    void UpdateCheckState();
    void UpdateCheckProgress();
    void UpdateActions();
    QString ChecksumFilesText() const;

    struct ReadList {
        int32_t source = 0;
        std::shared_ptr<const ChecksumList> list;
        QString folder;
    };
    std::deque<QueuedWork> m_queue;
    std::vector<ReadList> m_lists;
    QSet<QString> m_searchedFolders;                      // folders already looked through for new files
    std::vector<std::pair<QString, int32_t>> m_searching; // the running search's folders and their sources
    int32_t m_runningSource = -1;                         // the checksum file being checked
    bool m_findingNew = false;                            // the running job looks for new files
    bool m_cancelled = false;                             // the last work was stopped before its end
    QString m_failure;                                    // a job that ended in a failure of the digest itself
    std::optional<int64_t> m_newFiles;                    // new files found, once looked for
    std::optional<bool> m_missingChoice; // the user's choice of counting files not here as problems, this check
    QStringList m_given;                 // what the check was asked for, to check again
    QSet<QString> m_givenIdentities;     // the same files, links resolved: one is not checked twice
    // Opening a file: what it turned out to be.
    struct Opening {
        QString path;
        std::shared_ptr<OpenedFile> opened;
    };
    std::optional<Opening> m_opening;
    QString m_download; // the download being checked against the checksum files beside it
    QString m_unlisted; // a download that no checksum file beside it lists
    struct DigestCheck {
        ExpectedDigest expected;
        std::shared_ptr<FileDigestsResult> result;
        bool done = false;
    };
    std::optional<DigestCheck> m_digestCheck;
    std::optional<ExpectedDigest> m_digestAgain; // checking again: the digest given, to compare once more
    QString m_digestRefusal;                     // why the text entered gives no digest to compare
    std::vector<ListNotUsed> m_listsNotUsed;     // checksum files beside the download that could not be used
    bool m_waitingForPipe = false;               // the checksum file being read is a FIFO, and nothing came yet
    void RefuseDigest(const QString& why);
    bool m_computingDigest = false; // the running job computes it
    VerdictLevel m_verdict = VerdictLevel::Neutral;
    // Whether files that are not here count as problems: the user's choice, else the rule's.
    bool MissingIsProblem() const;
    QString ListNames() const;

    // Creating
    void AskAndAddFiles();
    void AskAndAddFolder();
    void RemoveSelectedInputs();
    void CreateAt(const QString& target);
    void CreateFinished(const ChecksumJobOutcome& outcome);
    void UpdateCreateState();
    void UpdateCreateProgress();
    void UpdateFormTexts();
    QString m_createTarget;
    bool m_closeWhenSaved = false; // the window was closed while the file was being saved
    bool m_createCancelled = false;
    QString m_createFailure;
    bool m_created = false;

    // Progress: bytes over the last seconds give the speed.
    struct SpeedSample {
        qint64 ms;
        int64_t bytes;
    };
    static QString ProgressText(const ChecksumProgress& progress, std::deque<SpeedSample>& samples,
                                const QElapsedTimer& clock);
    static void ShowBanner(QFrame* banner, QLabel* headline, VerdictLevel level, const QString& text);
    std::deque<SpeedSample> m_checkSamples;
    std::deque<SpeedSample> m_createSamples;
    QElapsedTimer m_checkClock;
    QElapsedTimer m_createClock;
    QTimer* m_progressTimer = nullptr;

    // Drag and drop (ChecksumWindow_DragDrop.cpp)
    static QStringList DroppedPaths(const QMimeData* data);
};

} // namespace quorvel
