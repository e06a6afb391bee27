// Builds the checksum window: its two pages, the menus and their keys, the keyboard order, and a
// name for every control that a screen reader can say. Everything takes the desktop's palette and
// font; only the verdict banner has colours of its own (ChecksumVerdict.h).
#include "ui/checksums/ChecksumWindow.h"

#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Styles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

namespace {

template <typename T> T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& toolTip = QString()) {
    auto* button = Named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    if (!toolTip.isEmpty()) {
        button->setToolTip(toolTip);
    }
    return button;
}

// The verdict: a headline in a larger bold font and the summary line under it, on a banner that
// takes the verdict's colours once there is one.
QFrame* MakeBanner(QWidget* parent, const char* name, QLabel*& headline, QLabel*& summary) {
    auto* banner = Named(new QFrame(parent), name);
    banner->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(banner);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    headline = new QLabel(banner);
    QFont font = headline->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    headline->setFont(font);
    headline->setWordWrap(true);
    headline->setTextFormat(Qt::PlainText);
    headline->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary = new QLabel(banner);
    summary->setWordWrap(true);
    summary->setTextFormat(Qt::PlainText);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(headline);
    layout->addWidget(summary);
    return banner;
}

// A bar by bytes, the words beside it (done, speed, time left), and Cancel; shown while a job runs.
QWidget* MakeProgressRow(QWidget* parent, const char* name, const QString& what, QProgressBar*& bar, QLabel*& text,
                         QPushButton*& cancel) {
    auto* row = Named(new QWidget(parent), name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bar = new QProgressBar(row);
    bar->setRange(0, 1000);
    bar->setTextVisible(true);
    bar->setMaximumWidth(260);
    bar->setAccessibleName(what);
    text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    // Long texts are cut rather than widening the window.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cancel = new QPushButton(QStringLiteral("Cancel"), row);
    cancel->setAutoDefault(false);
    cancel->setToolTip(QStringLiteral("Stop now (Esc)"));
    layout->addWidget(bar);
    layout->addWidget(text, 1);
    layout->addWidget(cancel);
    row->hide();
    return row;
}

QTableView* MakeTable(QWidget* parent, const char* name, ChecksumResultsProxy* proxy, const QString& accessibleName) {
    auto* view = Named(new QTableView(parent), name);
    view->setModel(proxy);
    view->setAccessibleName(accessibleName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table, so that the keyboard reaches the buttons under it.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->setCornerButtonEnabled(false);
    // Rows of one height: the view never measures 100,000 of them.
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 8);
    QHeaderView* columns = view->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(false);
    columns->setSectionResizeMode(ChecksumResultsModel::FileColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(ChecksumResultsModel::AlgorithmColumn, QHeaderView::Interactive);
    columns->setSectionResizeMode(ChecksumResultsModel::StatusColumn, QHeaderView::Interactive);
    const QFontMetrics metrics = view->fontMetrics();
    columns->resizeSection(ChecksumResultsModel::AlgorithmColumn,
                           metrics.horizontalAdvance(QStringLiteral("Algorithm")) + metrics.averageCharWidth() * 6);
    columns->resizeSection(ChecksumResultsModel::StatusColumn, metrics.averageCharWidth() * 42);
    return view;
}

// Clicking a column's header sorts by it, clicking again reverses, a third time returns to the
// checksum file's order.
void SortOnHeaderClicks(QTableView* view, ChecksumResultsProxy* proxy) {
    QHeaderView* header = view->horizontalHeader();
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, header, [header, proxy] {
        header->setSortIndicatorShown(proxy->SortColumn().has_value());
        if (proxy->SortColumn()) {
            header->setSortIndicator(*proxy->SortColumn(), proxy->Order());
        }
    });
    QObject::connect(header, &QHeaderView::sectionClicked, proxy, [proxy](int section) {
        if (proxy->SortColumn() != section) {
            proxy->SortBy(section, Qt::AscendingOrder);
        } else if (proxy->Order() == Qt::AscendingOrder) {
            proxy->SortBy(section, Qt::DescendingOrder);
        } else {
            proxy->SortBy(std::nullopt);
        }
    });
}

} // namespace

ChecksumWindow::ChecksumWindow(QWidget* parent) : QMainWindow(parent) {
    InitializeComponent();
    WireEvents();
    UpdateCheckState();
    UpdateCreateState();
}

void ChecksumWindow::InitializeComponent() {
    setObjectName(QStringLiteral("ChecksumWindow"));
    setWindowTitle(QStringLiteral("Checksum files \u2014 Quorvel"));
    setAcceptDrops(true);
    SetApplicationIcon(this);
    resize(860, 600);
    setMinimumSize(520, 420);

    checkTask = Named(new ChecksumTask(this), "checkTask");
    createTask = Named(new ChecksumTask(this), "createTask");
    m_progressTimer = Named(new QTimer(this), "progressTimer");
    m_progressTimer->setInterval(100);

    pages = Named(new QTabWidget(this), "pages");
    pages->setDocumentMode(true);
    setCentralWidget(pages);
    checkPage = Named(new QWidget(pages), "checkPage");
    createPage = Named(new QWidget(pages), "createPage");
    pages->addTab(checkPage, QStringLiteral("C&heck"));
    pages->addTab(createPage, QStringLiteral("Crea&te"));

    InitializeCheckPage();
    InitializeCreatePage();
    InitializeMenus();
    statusBar()->setSizeGripEnabled(true);
}

void ChecksumWindow::InitializeCheckPage() {
    QWidget* page = checkPage;
    auto* layout = new QVBoxLayout(page);

    checkBanner = MakeBanner(page, "checkBanner", verdictLabel, summaryLabel);
    verdictLabel->setObjectName(QStringLiteral("verdictLabel"));
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    layout->addWidget(checkBanner);

    checkFilesLabel = Named(new QLabel(page), "checkFilesLabel");
    checkFilesLabel->setTextFormat(Qt::PlainText);
    checkFilesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    checkFilesLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(checkFilesLabel);

    checkProgressRow = MakeProgressRow(page, "checkProgressRow", QStringLiteral("Check progress"), checkProgress,
                                       checkProgressText, checkCancelButton);
    checkProgress->setObjectName(QStringLiteral("checkProgress"));
    checkProgressText->setObjectName(QStringLiteral("checkProgressText"));
    checkCancelButton->setObjectName(QStringLiteral("checkCancelButton"));
    layout->addWidget(checkProgressRow);

    // A download no checksum file lists: the digest its publisher gives.
    expectedRow = Named(new QWidget(page), "expectedRow");
    auto* expected = new QHBoxLayout(expectedRow);
    expected->setContentsMargins(0, 0, 0, 0);
    auto* expectedLabel = new QLabel(QStringLiteral("E&xpected digest:"), expectedRow);
    expectedEdit = Named(new QLineEdit(expectedRow), "expectedEdit");
    expectedEdit->setPlaceholderText(QStringLiteral("Paste the digest the download page gives"));
    expectedEdit->setToolTip(QStringLiteral("As it is given: the digest alone (in groups, in either case), after "
                                            "\u201csha256:\u201d or \u201cSHA-256 =\u201d, a whole checksum line, "
                                            "or what CertUtil or Get-FileHash print. Its length tells the algorithm."));
    expectedLabel->setBuddy(expectedEdit);
    expectedCheckButton = MakeButton(expectedRow, "expectedCheckButton", QStringLiteral("Chec&k"),
                                     QStringLiteral("Compute the download's digest and compare it with this one"));
    expected->addWidget(expectedLabel);
    expected->addWidget(expectedEdit, 1);
    expected->addWidget(expectedCheckButton);
    expectedRow->setVisible(false);
    layout->addWidget(expectedRow);

    auto* options = new QHBoxLayout;
    problemsFirstBox = Named(new QCheckBox(QStringLiteral("Problems fi&rst"), page), "problemsFirstBox");
    problemsFirstBox->setChecked(true);
    problemsFirstBox->setToolTip(QStringLiteral("List the files that are not intact above the others"));
    problemsOnlyBox = Named(new QCheckBox(QStringLiteral("Show &problems only"), page), "problemsOnlyBox");
    problemsOnlyBox->setToolTip(QStringLiteral("Hide the files that are intact; copying and saving take the "
                                               "problems only, as quorvel --check --quiet prints them"));
    missingProblemsBox =
        Named(new QCheckBox(QStringLiteral("Co&unt files that are not here as problems"), page), "missingProblemsBox");
    missingProblemsBox->setChecked(true);
    missingProblemsBox->setToolTip(
        QStringLiteral("On for a folder's own checksum file, as a backup keeps: a listed file that has gone is a "
                       "problem. Off for a checksum file of a whole release, of which you downloaded one file. It "
                       "is on when more than half of the listed files are here, until you choose."));
    options->addWidget(problemsFirstBox);
    options->addWidget(problemsOnlyBox);
    options->addWidget(missingProblemsBox);
    options->addStretch(1);
    layout->addLayout(options);

    resultsModel = Named(new ChecksumResultsModel(this), "resultsModel");
    resultsProxy = Named(new ChecksumResultsProxy(resultsModel, this), "resultsProxy");
    resultsView = MakeTable(page, "resultsView", resultsProxy, QStringLiteral("Results"));
    layout->addWidget(resultsView, 1);

    auto* buttons = new QHBoxLayout;
    openButton = MakeButton(page, "openButton", QStringLiteral("&Open checksum file\u2026"),
                            QStringLiteral("Check the files a checksum file lists (Ctrl+O)"));
    addButton = MakeButton(page, "addButton", QStringLiteral("&Add checksum file\u2026"),
                           QStringLiteral("Check another checksum file as well, after this one (Ctrl+Shift+O)"));
    findNewButton = MakeButton(page, "findNewButton", QStringLiteral("Find &new files"),
                               QStringLiteral("List the files in the checksum file's folder that it does not name"));
    checkAgainButton = MakeButton(page, "checkAgainButton", QStringLiteral("Check a&gain"),
                                  QStringLiteral("Check the same files again, read afresh (F5)"));
    openFolderButton = MakeButton(page, "openFolderButton", QStringLiteral("Open fol&der"),
                                  QStringLiteral("Open the folder that holds the selected file"));
    copyResultsButton = MakeButton(page, "copyResultsButton", QStringLiteral("&Copy results"),
                                   QStringLiteral("Copy the results as sha256sum -c prints them (Ctrl+Shift+C)"));
    saveResultsButton = MakeButton(page, "saveResultsButton", QStringLiteral("&Save results\u2026"),
                                   QStringLiteral("Save the results as sha256sum -c prints them (Ctrl+S)"));
    for (QPushButton* button : {openButton, addButton, checkAgainButton, findNewButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    for (QPushButton* button : {openFolderButton, copyResultsButton, saveResultsButton}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    QWidget::setTabOrder(openButton, addButton);
    QWidget::setTabOrder(addButton, checkAgainButton);
    QWidget::setTabOrder(checkAgainButton, findNewButton);
    QWidget::setTabOrder(findNewButton, openFolderButton);
}

void ChecksumWindow::InitializeCreatePage() {
    QWidget* page = createPage;
    auto* layout = new QVBoxLayout(page);

    auto* inputsLabel =
        new QLabel(QStringLiteral("F&iles and folders to list (folders with everything in them):"), page);
    layout->addWidget(inputsLabel);
    auto* inputsRow = new QHBoxLayout;
    inputsList = Named(new QListWidget(page), "inputsList");
    inputsList->setAccessibleName(QStringLiteral("Files and folders to list"));
    inputsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    inputsList->setTextElideMode(Qt::ElideMiddle);
    inputsLabel->setBuddy(inputsList);
    // As tall as the buttons beside it: the window's height goes to the table of results below.
    inputsList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    inputsRow->addWidget(inputsList, 1);
    auto* inputButtons = new QVBoxLayout;
    addFilesButton = MakeButton(page, "addFilesButton", QStringLiteral("Add fi&les\u2026"));
    addFolderButton = MakeButton(page, "addFolderButton", QStringLiteral("Add f&older\u2026"));
    removeInputButton = MakeButton(page, "removeInputButton", QStringLiteral("Re&move"),
                                   QStringLiteral("Take the selected entries off the list (Delete)"));
    inputButtons->addWidget(addFilesButton);
    inputButtons->addWidget(addFolderButton);
    inputButtons->addWidget(removeInputButton);
    inputButtons->addStretch(1);
    inputsRow->addLayout(inputButtons);
    layout->addLayout(inputsRow);

    auto* choices = new QGridLayout;
    auto* algorithmLabel = new QLabel(QStringLiteral("Al&gorithm:"), page);
    algorithmBox = Named(new QComboBox(page), "algorithmBox");
    for (const AlgorithmInfo& info : kAlgorithms) {
        algorithmBox->addItem(QString::fromLatin1(info.itemText)); // the index is the EAlgorithm value
    }
    algorithmBox->setCurrentIndex(static_cast<int>(EAlgorithm::SHA256));
    algorithmBox->setAccessibleName(QStringLiteral("Algorithm"));
    algorithmLabel->setBuddy(algorithmBox);
    auto* formLabel = new QLabel(QStringLiteral("Lines:"), page);
    gnuFormButton = Named(new QRadioButton(page), "gnuFormButton");
    bsdFormButton = Named(new QRadioButton(page), "bsdFormButton");
    gnuFormButton->setChecked(true);
    auto* forms = new QButtonGroup(page);
    forms->addButton(gnuFormButton);
    forms->addButton(bsdFormButton);
    choices->addWidget(algorithmLabel, 0, 0);
    choices->addWidget(algorithmBox, 0, 1, Qt::AlignLeft);
    choices->addWidget(formLabel, 1, 0);
    choices->addWidget(gnuFormButton, 1, 1);
    choices->addWidget(bsdFormButton, 2, 1);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);

    auto* createRow = new QHBoxLayout;
    createButton = MakeButton(page, "createButton", QStringLiteral("&Create checksum file\u2026"),
                              QStringLiteral("Choose where to save it, then compute every digest"));
    auto* hint =
        new QLabel(QStringLiteral("Names are written relative to the folder the checksum file is saved in."), page);
    hint->setWordWrap(true);
    createRow->addWidget(createButton);
    createRow->addWidget(hint, 1);
    layout->addLayout(createRow);

    createBanner = MakeBanner(page, "createBanner", createVerdictLabel, createSummaryLabel);
    createVerdictLabel->setObjectName(QStringLiteral("createVerdictLabel"));
    createSummaryLabel->setObjectName(QStringLiteral("createSummaryLabel"));
    layout->addWidget(createBanner);

    createProgressRow = MakeProgressRow(page, "createProgressRow", QStringLiteral("Create progress"), createProgress,
                                        createProgressText, createCancelButton);
    createProgress->setObjectName(QStringLiteral("createProgress"));
    createProgressText->setObjectName(QStringLiteral("createProgressText"));
    createCancelButton->setObjectName(QStringLiteral("createCancelButton"));
    layout->addWidget(createProgressRow);

    createModel = Named(new ChecksumResultsModel(this), "createModel");
    createProxy = Named(new ChecksumResultsProxy(createModel, this), "createProxy");
    createView = MakeTable(page, "createView", createProxy, QStringLiteral("Files listed"));
    layout->addWidget(createView, 1);

    auto* afterRow = new QHBoxLayout;
    checkCreatedButton = MakeButton(page, "checkCreatedButton", QStringLiteral("Chec&k it now"),
                                    QStringLiteral("Check the files against the checksum file just saved"));
    afterRow->addStretch(1);
    afterRow->addWidget(checkCreatedButton);
    layout->addLayout(afterRow);

    UpdateFormTexts();
}

void ChecksumWindow::InitializeMenus() {
    auto action = [this](const char* name, const QString& text, const QKeySequence& keys = QKeySequence()) {
        auto* a = Named(new QAction(text, this), name);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
        }
        return a;
    };
    openAction = action("openAction", QStringLiteral("&Check a checksum file\u2026"), QKeySequence::Open);
    addListAction = action("addListAction", QStringLiteral("&Add a checksum file\u2026"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    checkDownloadAction =
        action("checkDownloadAction", QStringLiteral("Check a &download\u2026"), QKeySequence(Qt::CTRL | Qt::Key_D));
    checkAgainAction = action("checkAgainAction", QStringLiteral("Check a&gain"), QKeySequence::Refresh);
    findNewAction = action("findNewAction", QStringLiteral("Find &new files"));
    saveResultsAction = action("saveResultsAction", QStringLiteral("&Save results\u2026"), QKeySequence::Save);
    createAction = action("createAction", QStringLiteral("C&reate a checksum file\u2026"), QKeySequence::New);
    closeAction = action("closeAction", QStringLiteral("C&lose"), QKeySequence(Qt::CTRL | Qt::Key_W));
    quitAction = action("quitAction", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    copyResultsAction =
        action("copyResultsAction", QStringLiteral("&Copy results"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyRowsAction = action("copyRowsAction", QStringLiteral("Copy selected &rows"), QKeySequence::Copy);
    openFolderAction = action("openFolderAction", QStringLiteral("Open containing &folder"));
    problemsFirstAction = action("problemsFirstAction", QStringLiteral("Problems &first"));
    problemsFirstAction->setCheckable(true);
    problemsFirstAction->setChecked(true);
    problemsOnlyAction = action("problemsOnlyAction", QStringLiteral("Show &problems only"));
    problemsOnlyAction->setCheckable(true);
    missingProblemsAction =
        action("missingProblemsAction", QStringLiteral("Co&unt files that are not here as problems"));
    missingProblemsAction->setCheckable(true);
    missingProblemsAction->setChecked(true);
    fileOrderAction = action("fileOrderAction", QStringLiteral("In the checksum file's &order"));
    cancelAction = action("cancelAction", QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    cancelAction->setShortcutContext(Qt::WindowShortcut);
    QWidget::addAction(cancelAction);

    QMenuBar* bar = menuBar();
    QMenu* file = Named(bar->addMenu(QStringLiteral("&File")), "fileMenu");
    file->addAction(openAction);
    file->addAction(checkDownloadAction);
    file->addAction(addListAction);
    file->addAction(checkAgainAction);
    file->addAction(findNewAction);
    file->addAction(saveResultsAction);
    file->addSeparator();
    file->addAction(createAction);
    file->addSeparator();
    file->addAction(closeAction);
    file->addAction(quitAction);
    QMenu* edit = Named(bar->addMenu(QStringLiteral("&Edit")), "editMenu");
    edit->addAction(copyResultsAction);
    edit->addAction(copyRowsAction);
    edit->addSeparator();
    edit->addAction(openFolderAction);
    QMenu* view = Named(bar->addMenu(QStringLiteral("&View")), "viewMenu");
    view->addAction(problemsFirstAction);
    view->addAction(problemsOnlyAction);
    view->addAction(missingProblemsAction);
    view->addSeparator();
    view->addAction(fileOrderAction);

    // The table's own menu, also on the keyboard's menu key.
    resultsView->setContextMenuPolicy(Qt::ActionsContextMenu);
    resultsView->addAction(copyRowsAction);
    resultsView->addAction(openFolderAction);
}

void ChecksumWindow::WireEvents() {
    // Checking.
    connect(openAction, &QAction::triggered, this, [this] { AskAndCheckFiles(false); });
    connect(addListAction, &QAction::triggered, this, [this] { AskAndCheckFiles(true); });
    connect(openButton, &QPushButton::clicked, openAction, &QAction::trigger);
    connect(addButton, &QPushButton::clicked, addListAction, &QAction::trigger);
    connect(findNewAction, &QAction::triggered, this, &ChecksumWindow::FindNewFiles);
    connect(checkDownloadAction, &QAction::triggered, this, [this] { AskAndCheckFiles(false, true); });
    connect(checkAgainAction, &QAction::triggered, this, &ChecksumWindow::CheckAgain);
    connect(checkAgainButton, &QPushButton::clicked, checkAgainAction, &QAction::trigger);
    connect(expectedCheckButton, &QPushButton::clicked, this, [this] { CheckAgainstDigest(expectedEdit->text()); });
    connect(expectedEdit, &QLineEdit::returnPressed, expectedCheckButton, &QPushButton::click);
    connect(findNewButton, &QPushButton::clicked, findNewAction, &QAction::trigger);
    connect(checkCancelButton, &QPushButton::clicked, this, [this] {
        ShowPage(Page::Check);
        CancelWork();
    });
    connect(checkTask, &ChecksumTask::listRead, this, &ChecksumWindow::CheckListRead);
    connect(checkTask, &ChecksumTask::rowsArrived, this, [this](const std::vector<ChecksumRow>& rows) {
        resultsModel->Append(rows);
        UpdateCheckState();
    });
    connect(checkTask, &ChecksumTask::finished, this, &ChecksumWindow::CheckFinished);

    // The view of the results. The boxes and the menu items are one setting each.
    for (auto [box, item] : {std::pair{problemsFirstBox, problemsFirstAction},
                             {problemsOnlyBox, problemsOnlyAction},
                             {missingProblemsBox, missingProblemsAction}}) {
        connect(box, &QCheckBox::toggled, item, &QAction::setChecked);
        connect(item, &QAction::toggled, box, &QCheckBox::setChecked);
    }
    connect(problemsFirstAction, &QAction::toggled, resultsProxy, &ChecksumResultsProxy::SetProblemsFirst);
    // The user's own choice holds until the next check; the rule's is made again as rows arrive.
    const auto chooseMissing = [this](bool on) {
        m_missingChoice = on;
        UpdateCheckState();
    };
    connect(missingProblemsAction, &QAction::triggered, this, chooseMissing);
    connect(missingProblemsBox, &QCheckBox::clicked, this, chooseMissing);
    connect(problemsOnlyAction, &QAction::toggled, this, [this](bool on) {
        resultsProxy->SetProblemsOnly(on);
        UpdateActions();
    });
    connect(fileOrderAction, &QAction::triggered, resultsProxy, [this] { resultsProxy->SortBy(std::nullopt); });
    SortOnHeaderClicks(resultsView, resultsProxy);
    SortOnHeaderClicks(createView, createProxy);
    connect(resultsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChecksumWindow::UpdateActions);
    connect(resultsView, &QTableView::activated, this, &ChecksumWindow::OpenContainingFolder);

    // Results.
    connect(saveResultsAction, &QAction::triggered, this, &ChecksumWindow::SaveResults);
    connect(saveResultsButton, &QPushButton::clicked, saveResultsAction, &QAction::trigger);
    connect(copyResultsAction, &QAction::triggered, this, &ChecksumWindow::CopyResults);
    connect(copyResultsButton, &QPushButton::clicked, copyResultsAction, &QAction::trigger);
    connect(copyRowsAction, &QAction::triggered, this, &ChecksumWindow::CopySelectedRows);
    connect(openFolderAction, &QAction::triggered, this, &ChecksumWindow::OpenContainingFolder);
    connect(openFolderButton, &QPushButton::clicked, openFolderAction, &QAction::trigger);

    // Creating.
    connect(createAction, &QAction::triggered, this, [this] { ShowPage(Page::Create); });
    connect(addFilesButton, &QPushButton::clicked, this, &ChecksumWindow::AskAndAddFiles);
    connect(addFolderButton, &QPushButton::clicked, this, &ChecksumWindow::AskAndAddFolder);
    connect(removeInputButton, &QPushButton::clicked, this, &ChecksumWindow::RemoveSelectedInputs);
    auto* removeKey = new QAction(inputsList);
    removeKey->setShortcut(QKeySequence::Delete);
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    inputsList->addAction(removeKey);
    connect(removeKey, &QAction::triggered, this, &ChecksumWindow::RemoveSelectedInputs);
    connect(inputsList->model(), &QAbstractItemModel::rowsInserted, this, &ChecksumWindow::UpdateCreateState);
    connect(inputsList->model(), &QAbstractItemModel::rowsRemoved, this, &ChecksumWindow::UpdateCreateState);
    connect(inputsList, &QListWidget::itemSelectionChanged, this, &ChecksumWindow::UpdateCreateState);
    connect(algorithmBox, &QComboBox::currentIndexChanged, this, &ChecksumWindow::UpdateFormTexts);
    connect(algorithmBox, &QComboBox::currentIndexChanged, this, &ChecksumWindow::UpdateCreateState);
    connect(createButton, &QPushButton::clicked, this, &ChecksumWindow::CreateChecksumFile);
    connect(createCancelButton, &QPushButton::clicked, this, [this] {
        ShowPage(Page::Create);
        CancelWork();
    });
    connect(checkCreatedButton, &QPushButton::clicked, this, [this] {
        ShowPage(Page::Check);
        CheckFiles({m_createTarget});
    });
    connect(createTask, &ChecksumTask::rowsArrived, createModel,
            [this](const std::vector<ChecksumRow>& rows) { createModel->Append(rows); });
    connect(createTask, &ChecksumTask::committed, this, &ChecksumWindow::UpdateCreateState);
    connect(createTask, &ChecksumTask::finished, this, &ChecksumWindow::CreateFinished);

    // The window.
    connect(cancelAction, &QAction::triggered, this, &ChecksumWindow::CancelWork);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(quitAction, &QAction::triggered, qApp, &CloseEveryWindow, Qt::QueuedConnection);
    connect(pages, &QTabWidget::currentChanged, this, &ChecksumWindow::UpdateActions);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        UpdateCheckProgress();
        UpdateCreateProgress();
    });
}

void ChecksumWindow::ShowPage(Page page) {
    pages->setCurrentWidget(page == Page::Check ? checkPage : createPage);
}

} // namespace quorvel
