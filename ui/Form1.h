// The main window: every control, the window's state, and every handler of the window.
// The handlers live in several files by area: Form1_Layout.cpp (InitializeComponent and the
// wiring), Form1_Startup.cpp (construction, closing, the work buffer), Form1_Job.cpp (the status
// line, the busy state and the job seen from the window), Form1_TabSingle.cpp,
// Form1_TabSingleSave.cpp (the summary file), Form1_TabSingleVerify.cpp, Form1_TabMultiple.cpp,
// Form1_TabManual.cpp, Form1_DragDrop.cpp, Form1_FileMenu.cpp (the File menu and the checksum-file
// window it opens), Form1_Help.cpp and Form1_CommandLine.cpp.
#pragma once

#include "engine/Algorithm.h"
#include "engine/DigestJob.h"
#include "engine/EvpDigest.h"
#include "ui/BackgroundWorker.h"
#include "ui/toolkit/AccessibleWidgets.h"
#include "ui/toolkit/FileDialogs.h"
#include "ui/toolkit/ReportView.h"
#include "ui/toolkit/TextBoxEvents.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace quorvel {

class Form1 : public QWidget {
    Q_OBJECT
public:
    using EAlgorithm = quorvel::EAlgorithm;
    using ETab = quorvel::ETab;
    using InputArguments = quorvel::InputArguments;
    using OutputArguments = quorvel::OutputArguments;
    using Progress = quorvel::Progress;

    // Gives a block of the asked size from new[], uninitialised, or null when it cannot.
    using BufferAllocator = std::function<unsigned char*(int32_t size)>;
    static unsigned char* PlainAllocate(int32_t size);
    // What happens when no work buffer can be had: the process ends with this status.
    using ProcessExit = std::function<void(int status)>;
    static void EnvironmentExit(int status);

    explicit Form1(const QStringList& args, const BufferAllocator& allocate = PlainAllocate,
                   const ProcessExit& exitProcess = EnvironmentExit);
    // Disposal: the buffer goes first (once no job can read into it), then the components.
    ~Form1() override;

    // ---- Window state -------------------------------------------------------------------------
    std::unique_ptr<unsigned char[]> btWorkBuffer;
    int32_t iChunkSize = 0;
    QStringList L_TempFiles;
    // The digest steps and the reads the job uses; tests put failing or stalling ones here.
    DigestFactory digestFactory = MakeEvpDigest;
    FileReader fileReader = PosixRead;

    // ---- Menu strip ---------------------------------------------------------------------------
    QMenuBar* menuStrip1 = nullptr;
    QMenu* fileToolStripMenuItem = nullptr;
    QAction* checkChecksumFileToolStripMenuItem = nullptr;  // Ctrl+O
    QAction* checkDownloadToolStripMenuItem = nullptr;      // Ctrl+D
    QAction* createChecksumFileToolStripMenuItem = nullptr; // Ctrl+N
    QAction* quitToolStripMenuItem = nullptr;               // Ctrl+Q
    QMenu* aboutToolStripMenuItem = nullptr;
    QAction* aboutToolStripMenuItem1 = nullptr;
    QAction* donateToolStripMenuItem = nullptr;
    QAction* websiteToolStripMenuItem = nullptr;
    QShortcut* aboutShortcut = nullptr;   // F12, not shown in the menu
    QShortcut* websiteShortcut = nullptr; // F10, not shown in the menu

    // ---- Status strip -------------------------------------------------------------------------
    QStatusBar* statusStrip = nullptr;
    StatusLabel* toolStripStatusLabel = nullptr;
    QToolButton* tsCancel = nullptr;
    QMenu* tsCancelDropDown = nullptr;
    QAction* tsiCancel = nullptr;
    QProgressBar* tsProgressBar = nullptr;
    QShortcut* cancelShortcut = nullptr; // Esc, while a job runs

    // ---- Tabs ---------------------------------------------------------------------------------
    QTabWidget* tabControl = nullptr;
    QWidget* tabSingle = nullptr;
    QWidget* tabMultiple = nullptr;
    QWidget* tabManual = nullptr;

    // Single file
    QPushButton* btTabSingleBrowse = nullptr;
    QLineEdit* tbTabSingleFilePath = nullptr;
    QPushButton* btTabSingleMD5 = nullptr;
    QPushButton* btTabSingleSHA1 = nullptr;
    QPushButton* btTabSingleSHA256 = nullptr;
    QPushButton* btTabSingleSHA512 = nullptr;
    QLineEdit* tbMD5 = nullptr;
    QLineEdit* tbSHA1 = nullptr;
    QLineEdit* tbSHA256 = nullptr;
    QLineEdit* tbSHA512 = nullptr;
    QPushButton* btCopyMD5 = nullptr;
    QPushButton* btCopySHA1 = nullptr;
    QPushButton* btCopySHA256 = nullptr;
    QPushButton* btCopySHA512 = nullptr;
    QPushButton* btTabSingleVerify = nullptr;
    QPushButton* btTabSingleSaveAll = nullptr;

    // Multiple files
    QPushButton* btTabMutipleBrowse = nullptr;
    QLineEdit* tbTabMultipleFilePath = nullptr;
    QLabel* labelTabMultipleChoose = nullptr;
    QComboBox* cbTabMultiple = nullptr;
    QPushButton* btTabMutipleCalculate = nullptr;
    ReportView* rtbTabMultiple = nullptr;
    QPushButton* btTabMultipleCopy = nullptr;
    QPushButton* btTabMultipleSaveAs = nullptr;
    QPushButton* btTabMultipleOpenNotepad = nullptr;

    // Manual input
    QLabel* label1 = nullptr;
    QPlainTextEdit* rtbTabManualInput = nullptr;
    TextBoxEvents* rtbTabManualInputEvents = nullptr; // its key events, typing limit and pastes
    QCheckBox* checkBoxTabManual = nullptr;
    QLabel* labelTabManualChoose = nullptr;
    QComboBox* cbTabManual = nullptr;
    QLabel* lbTabManualBytes = nullptr;
    QPushButton* btTabManualCalculate = nullptr;
    QLabel* labelTabManualResult = nullptr;
    QLineEdit* tbTabManualResult = nullptr;
    QPushButton* btTabManualCopy = nullptr;

    // The component container, and the context menu of the manual input that is disposed with it
    // (the menu is the window's child, since a widget cannot be a plain object's; the window's
    // disposal deletes it just before the container).
    QObject* components = nullptr;
    QMenu* ctxMenu = nullptr;
    QAction* ctxMenuClear = nullptr;
    QAction* ctxMenuPaste = nullptr;

    // ---- Non-visual components ----------------------------------------------------------------
    OpenFileDialog TabSingleOpenFileDialog;
    OpenFileDialog TabMultipleOpenFileDialog;
    quorvel::SaveFileDialog SaveFileDialog;
    BackgroundWorker* bgWorker = nullptr;

    // ---- Status line and the job (Form1_Job.cpp) ----------------------------------------------
    // Shows the text on one line: control characters escaped (FileNames.h), cut after 80 characters.
    void SetStatusLabel(const QString& strStatus);
    // Said when chosen or dropped files cannot be taken because their names are not UTF-8.
    static QString NamesNotUtf8Text();
    // The seven controls that can start a job or change what it would be started on: the busy
    // state switches exactly these.
    QList<QPushButton*> StartControls() const;
    void DisableAll();
    void EnableAll();
    void tsCancel_ButtonClick(QObject* sender);
    void tsiCancel_Click(QObject* sender);
    // Touches nothing of the window: what the job needs of it travels in its argument, bound when the
    // job starts (BindJob), since a job that was let go of may outlive the window.
    static void bgWorker_DoWork(DoWorkEventArgs& e);
    void bgWorker_ProgressChanged(int ProgressPercentage, const std::shared_ptr<Progress>& UserState);
    void bgWorker_RunWorkerCompleted(const RunWorkerCompletedEventArgs& e);

    // ---- Single file (Form1_TabSingle.cpp) ----------------------------------------------------
    void SetTabSingleFilePath(const QString& filePath);
    void btTabSingleBrowse_Click(QObject* sender);
    void btTabSingleMD5_Click(QObject* sender);
    void btTabSingleSHA1_Click(QObject* sender);
    void btTabSingleSHA256_Click(QObject* sender);
    void btTabSingleSHA512_Click(QObject* sender);
    void btCopyMD5_Click(QObject* sender);
    void btCopySHA1_Click(QObject* sender);
    void btCopySHA256_Click(QObject* sender);
    void btCopySHA512_Click(QObject* sender);
    void btTabSingleSaveAll_Click(QObject* sender);
    void btTabSingleVerify_Click(QObject* sender);
    // The digest box that receives a single-file result of the algorithm; null where the tab has none.
    QLineEdit* TabSingleDigestBox(EAlgorithm alg) const;

    // ---- Multiple files (Form1_TabMultiple.cpp) -----------------------------------------------
    void btTabMutipleBrowse_Click(QObject* sender);
    void btTabMutipleCalculate_Click(QObject* sender);
    void btTabMultipleCopy_Click(QObject* sender);
    void btTabMultipleSaveAs_Click(QObject* sender);
    void btTabMultipleOpenNotepad_Click(QObject* sender);
    // Shows a completed multiple-files job; ends by enabling the start controls.
    void TabMultipleShowResult(const std::shared_ptr<OutputArguments>& result);
    // The count text of a multiple-files selection of one or more files: "1 file selected",
    // "3 files selected". A handed-over list goes into TabMultipleOpenFileDialog.Tag as a QStringList;
    // a null (invalid) Tag means the dialog's own FileNames are the selection.
    static QString TabMultipleCountText(qsizetype count);

    // ---- Manual input (Form1_TabManual.cpp) ---------------------------------------------------
    void TabManualTextChanged(QObject* sender);
    void TabManualKeyDown(QObject* sender, KeyEventArgs& e);
    void TabManualKeyPressed(QObject* sender, KeyPressEventArgs& e);
    void TabManualKeyUp(QObject* sender, KeyEventArgs& e);
    void checkBoxTabManual_CheckedChanged(QObject* sender);
    void cbTabManual_SelectedIndexChanged(QObject* sender);
    void btTabManualCalculate_Click(QObject* sender);
    void btTabManualCopy_Click(QObject* sender);
    void ctxMenuClear_Click(QObject* sender);
    void ctxMenuPaste_Click(QObject* sender);
    // A paste of the user's that does not fit whole in the input box was refused: the pasted text.
    void TabManualPasteTooLong(const QString& pasted);
    // A paste of the user's could not read the clipboard: the failure's description.
    void TabManualPasteFailed(const QString& description);
    // The one calculation; it returns one of these.
    static constexpr int32_t kManualHashShown = 0;
    static constexpr int32_t kManualNoAlgorithm = 1;
    static constexpr int32_t kManualNotConvertible = 2;
    static constexpr int32_t kManualTooLong = 3; // more than 2048 bytes
    int32_t TabManualPerformHash();
    // The last accepted input text, canonical; null until the first accepted change.
    QString strLastValidData;

    // ---- Drag and drop (Form1_DragDrop.cpp) ---------------------------------------------------
    void Drag_OnEnter(QObject* sender, QDragEnterEvent* e);
    void Drag_OnDrop(QObject* sender, QDropEvent* e);
    // Makes the window, the two file pages and the single-file path box the drop targets, each
    // taking files wherever the pointer lands on it; the manual-input page takes none.
    void InitializeDropTargets();

    // ---- File menu (Form1_FileMenu.cpp): the checksum-file window --------------------------------
    void checkChecksumFileToolStripMenuItem_Click(QObject* sender);
    void checkDownloadToolStripMenuItem_Click(QObject* sender);
    void createChecksumFileToolStripMenuItem_Click(QObject* sender);
    void quitToolStripMenuItem_Click(QObject* sender);

    // ---- Help menu (Form1_Help.cpp) -----------------------------------------------------------
    void aboutToolStripMenuItem1_Click(QObject* sender);
    void donateToolStripMenuItem_Click(QObject* sender);
    void websiteToolStripMenuItem_Click(QObject* sender);

    // ---- Start-up and shutdown (Form1_Startup.cpp, Form1_CommandLine.cpp) ----------------------
    // Tries 131072, 65536 and 4096 bytes in turn; false when none can be had.
    static bool AllocateWorkBuffer(const BufferAllocator& allocate, std::unique_ptr<unsigned char[]>& buffer,
                                   int32_t& chunkSize);
    void Form_Closing(QObject* sender, QCloseEvent* e);
    // Sorts the command-line paths into the tabs' selections and picks the first tab.
    void CommandLineIntake(const QStringList& args);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void InitializeTabSingle();
    void InitializeTabMultiple();
    void InitializeTabManual();
    void InitializeStrips();
    void WireEvents();
    // Connects a control's signal to a handler that is told which control raised it.
    template <class Control, class Signal> void Wire(Control* control, Signal signal, void (Form1::*handler)(QObject*));
    // The same for a text box's key event, whose arguments the handler may change; the box is the sender.
    template <class Args>
    void Wire(TextBoxEvents* events, void (TextBoxEvents::*signal)(Args&), void (Form1::*handler)(QObject*, Args&));

    // One row of the single-file tab: its algorithm and its controls.
    struct TabSingleRow {
        EAlgorithm alg;
        QPushButton* Form1::*startButton;
        QLineEdit* Form1::*digestBox;
        QPushButton* Form1::*copyButton;
    };
    static const TabSingleRow kTabSingleRows[4];
    void TabSingleStart(const TabSingleRow& row);
    void TabSingleCopy(const TabSingleRow& row);
    // Puts text on the clipboard and says in the status line whether it took it.
    void CopyWithStatus(const QString& text);
    // Releases the work buffer once no job can read into it any more.
    void ReleaseWorkBuffer();
    // Gives the work buffer away, to a job that is let go of and still reads into it.
    std::shared_ptr<void> HandOverWorkBuffer();
    // Allocates the work buffer (131072, 65536 or 4096 bytes); when none can be had, says so and
    // ends the process. False only when the process did not end (a test's exit).
    bool AllocateWorkBufferOrExit();
    BufferAllocator m_allocate;
    ProcessExit m_exitProcess;

    // What a job takes from the window: the request, the work buffer and the digest steps.
    JobArgument BindJob(std::shared_ptr<InputArguments> request) const;
    // Both cancel controls: ask the job to cancel; the worker tells when it did not come back in time.
    void CancelJob();
    // A cancelled job that did not come back in time: shown as cancelled at once, and left to end on
    // its own with the buffer it reads into; the window reads through a new one.
    void AbandonJob();
    // The start control that had the keyboard when the running job started, given it back at the end.
    QPointer<QWidget> focusBeforeJob;

    // A job reports after every chunk or file, far more often than the screen is redrawn. Each
    // report is recorded here in turn; the status line and the bar show the latest at once when
    // they have not changed for a frame, else at the end of it, and every ending of a job shows
    // what is still pending before its own texts.
    struct PendingProgress {
        std::optional<QString> status;
        std::optional<int> bar;
        QElapsedTimer shown; // since they were last shown
        bool scheduled = false;
    };
    PendingProgress m_progress;
    void ShowProgressAtFrameRate();
    void ShowPendingProgress();

    // The manual input's text as the document holds it, without the conversions of toPlainText
    // (a no-break space stays itself, so the text check sees it).
    QString TabManualText() const;
    // The change handling for the text `text` with the caret at caretAt, while the box still holds
    // `current` (the same text, unless a typed character is still to be put in).
    void TabManualApplyChange(const QString& current, const QString& text, qsizetype caretAt);
    // Replaces the manual input's text by the smallest edit.
    void TabManualReplaceText(const QString& from, const QString& to);
    // The calculation that automatic calculation runs: the digest of the text, or an empty result box.
    void TabManualAutoCalculate();
    // Tells the user that the input is more than the tab hashes: the message window, then the status.
    void TabManualShowTooLong();
    // Set while the change handling runs: the notifications its own replacements cause are not
    // handled again.
    bool bTabManualChanging = false;
};

} // namespace quorvel
