// Creating a checksum file: files and folders chosen (folders with everything under them), one of
// the six algorithms, GNU or BSD lines; every digest is computed on a job's thread, which then
// writes the file through the program's careful writer, so that it is whole or not there at all.
#include "ui/checksums/ChecksumWindow.h"

#include "engine/FileNames.h"
#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/toolkit/FileDialogs.h"
#include "ui/toolkit/ModalDialog.h"
#include "ui/toolkit/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace quorvel {

namespace {

// Chooses one folder; answers queued for tests as the file dialogs' are.
class FolderDialog : public FileDialogBase {
public:
    DialogResult ShowDialog(QWidget* owner) {
        std::optional<QStringList> answer;
        if (TakeQueuedAnswer(answer)) {
            return answer ? Accept(*answer) : DialogResult::Cancel;
        }
        QFileDialog dialog(owner, Title);
        PrepareFileDialog(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (!FileName.isEmpty()) {
            dialog.setDirectory(FileName);
        }
        if (ExecOwnedBy(dialog, owner) != QDialog::Accepted) {
            return DialogResult::Cancel;
        }
        QStringList chosen;
        for (const QUrl& url : dialog.selectedUrls()) {
            if (url.isLocalFile()) {
                chosen.append(LocalPathOfUrl(url));
            }
        }
        return Accept(chosen);
    }
};

constexpr int kPathRole = Qt::UserRole;

// On the job's thread: a row for every file found, and the line of each file digested.
class MadeRows final : public ChecksumMakeSink {
public:
    MadeRows(ChecksumTask::Channel& channel, EAlgorithm alg, ChecksumStyle style)
        : m_channel(channel), m_alg(alg), m_style(style) {}

    void EntryMade(const ChecksumMadeEntry& entry) override {
        ChecksumRow row;
        row.name = entry.name;
        row.reason = entry.reason;
        row.alg = static_cast<int8_t>(m_alg);
        switch (entry.status) {
        case MadeStatus::Digested:
            row.status = RowStatus::Listed;
            text += ChecksumLine(m_alg, entry.digest.data(), entry.name.Bytes(), m_style);
            break;
        case MadeStatus::Unreadable:
            row.status = RowStatus::Unreadable;
            break;
        case MadeStatus::Skipped:
            row.status = RowStatus::Skipped;
            break;
        }
        m_keys.SetKey(row);
        m_channel.AddRow(std::move(row));
    }

    QByteArray text;

private:
    ChecksumTask::Channel& m_channel;
    EAlgorithm m_alg;
    ChecksumStyle m_style;
    RowKeyMaker m_keys;
};

QString CommonFolder(const QStringList& folders) {
    if (folders.isEmpty()) {
        return QString();
    }
    QStringList common = folders.front().split(QLatin1Char('/'));
    for (const QString& folder : folders) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same]) {
            ++same;
        }
        common = common.mid(0, same);
    }
    const QString joined = common.join(QLatin1Char('/'));
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

} // namespace

QString ChecksumWindow::ProposedFileName(EAlgorithm alg) {
    return QString::fromLatin1(Info(alg).stepName) + QStringLiteral("SUMS");
}

QString ChecksumWindow::ProposedFolder() const {
    QStringList folders;
    for (int i = 0; i < inputsList->count(); ++i) {
        const QString path = inputsList->item(i)->data(kPathRole).toString();
        const QFileInfo info(path);
        folders << (info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    return folders.isEmpty() ? QDir::homePath() : CommonFolder(folders);
}

bool ChecksumWindow::CreateBusy() const {
    return createTask->IsRunning();
}

void ChecksumWindow::AddInputs(const QStringList& paths) {
    for (const QString& given : paths) {
        const QString path = QFileInfo(given).absoluteFilePath();
        bool known = false;
        for (int i = 0; i < inputsList->count() && !known; ++i) {
            known = inputsList->item(i)->data(kPathRole).toString() == path;
        }
        if (known) {
            continue;
        }
        const bool folder = QFileInfo(path).isDir();
        auto* item = new QListWidgetItem(EscapeControlCharacters(path) +
                                         (folder ? QStringLiteral("/  (folder, with its subfolders)") : QString()));
        item->setData(kPathRole, path);
        item->setToolTip(EscapeControlCharacters(path));
        inputsList->addItem(item);
    }
    ShowPage(Page::Create);
}

void ChecksumWindow::AskAndAddFiles() {
    static OpenFileDialog dialog = [] {
        OpenFileDialog d;
        d.Title = QStringLiteral("Files to list");
        d.Multiselect = true;
        return d;
    }();
    const DialogResult answer = dialog.ShowDialog(this);
    if (dialog.NamesNotUtf8 > 0) {
        statusBar()->showMessage(QStringLiteral("A file whose name is not valid UTF-8 cannot be listed"));
    }
    if (answer == DialogResult::OK) {
        AddInputs(dialog.FileNames);
    }
}

void ChecksumWindow::AskAndAddFolder() {
    static FolderDialog dialog = [] {
        FolderDialog d;
        d.Title = QStringLiteral("A folder to list, with its subfolders");
        return d;
    }();
    if (dialog.ShowDialog(this) == DialogResult::OK) {
        AddInputs(dialog.FileNames);
    }
}

void ChecksumWindow::RemoveSelectedInputs() {
    const QList<QListWidgetItem*> selected = inputsList->selectedItems();
    for (QListWidgetItem* item : selected) {
        delete item;
    }
}

void ChecksumWindow::CreateChecksumFile() {
    if (inputsList->count() == 0 || createTask->IsRunning()) {
        return;
    }
    const auto alg = static_cast<EAlgorithm>(algorithmBox->currentIndex());
    static SaveFileDialog dialog;
    dialog.Title = QStringLiteral("Save the checksum file");
    dialog.Filter = QStringLiteral("All files|*");
    dialog.FileName = QDir(ProposedFolder()).filePath(ProposedFileName(alg));
    if (dialog.ShowDialog(this) != DialogResult::OK) {
        return;
    }
    CreateAt(dialog.FileName);
}

void ChecksumWindow::CreateAt(const QString& target) {
    const auto alg = static_cast<EAlgorithm>(algorithmBox->currentIndex());
    const ChecksumStyle style = bsdFormButton->isChecked() ? ChecksumStyle::Bsd : ChecksumStyle::Gnu;
    m_createTarget = QFileInfo(target).absoluteFilePath();
    m_createCancelled = false;
    m_createFailure.clear();
    m_created = false;
    createModel->Clear();
    createModel->AddSource({FileNameForText(m_createTarget), m_createTarget, QFileInfo(m_createTarget).path()});

    ChecksumMakeRequest request;
    for (int i = 0; i < inputsList->count(); ++i) {
        request.paths.append(inputsList->item(i)->data(kPathRole).toString());
    }
    request.baseFolder = QFileInfo(m_createTarget).path();
    request.alg = alg;
    request.recursive = true;
    request.sortInputs = true;
    // A checksum file that listed a FIFO or a device could never be checked: such a file chosen on its
    // own is skipped, as it is in a folder.
    request.readStreams = false;
    request.leaveOut = m_createTarget;
    m_createSamples.clear();
    m_createClock.restart();
    createTask->Start([request, style, target = m_createTarget](ChecksumTask::Channel& channel) {
        MadeRows rows(channel, request.alg, style);
        const ChecksumJobOutcome outcome = RunChecksumMakeJob(request, channel.Cancel(), channel.progress, rows);
        if (outcome.end != ChecksumJobEnd::Completed || rows.text.isEmpty()) {
            return outcome;
        }
        // From here the file is saved whole, or not at all: a cancel that came before is answered by not
        // saving, and none after it can leave the save half done.
        if (!channel.CommitToFinish()) {
            return ChecksumJobOutcome{ChecksumJobEnd::Cancelled, QString()};
        }
        QString error;
        if (!WriteBytesFile(target, rows.text, &error)) {
            return ChecksumJobOutcome{ChecksumJobEnd::Failed,
                                      QStringLiteral("Could not save %1: %2").arg(FileNameForText(target), error)};
        }
        return outcome;
    });
    m_progressTimer->start();
    UpdateCreateState();
    UpdateCreateProgress();
}

void ChecksumWindow::CreateFinished(const ChecksumJobOutcome& outcome) {
    m_createCancelled = outcome.end == ChecksumJobEnd::Cancelled;
    m_createFailure = outcome.end == ChecksumJobEnd::Failed ? outcome.failureText : QString();
    m_created = outcome.end == ChecksumJobEnd::Completed && createModel->Count(RowStatus::Listed) > 0;
    UpdateCreateState();
    Q_EMIT createIdle();
    if (std::exchange(m_closeWhenSaved, false) && m_created) {
        close();
    }
}

void ChecksumWindow::UpdateCreateState() {
    const bool busy = createTask->IsRunning();
    const int64_t listed = createModel->Count(RowStatus::Listed);
    const int64_t unreadable = createModel->Count(RowStatus::Unreadable);
    const int64_t skipped = createModel->Count(RowStatus::Skipped);
    VerdictLevel level = VerdictLevel::Neutral;
    QString headline;
    QStringList summary;
    if (listed > 0) {
        summary << CountOf(listed, QStringLiteral("file listed"), QStringLiteral("files listed"));
    }
    if (unreadable > 0) {
        summary << CountOf(unreadable, QStringLiteral("file could not be read"),
                           QStringLiteral("files could not be read"));
    }
    if (skipped > 0) {
        summary << CountOf(skipped, QStringLiteral("entry skipped"), QStringLiteral("entries skipped")) +
                       QStringLiteral(" (not regular files)");
    }
    const QString name = FileNameForText(m_createTarget);
    const bool saving = createTask->IsCommitted();
    if (saving) {
        headline = m_closeWhenSaved ? QStringLiteral("Saving %1\u2026 the window closes once it is saved").arg(name)
                                    : QStringLiteral("Saving %1\u2026").arg(name);
    } else if (busy) {
        headline = QStringLiteral("Computing the digests for %1\u2026").arg(name);
    } else if (m_createTarget.isEmpty() && inputsList->count() == 0) {
        headline = QStringLiteral("Choose the files and folders to list");
        summary << QStringLiteral("Add them with the buttons beside the list, or drop them on it.");
    } else if (m_createTarget.isEmpty()) {
        const auto alg = static_cast<EAlgorithm>(algorithmBox->currentIndex());
        headline = QStringLiteral("Ready to create %1").arg(ProposedFileName(alg));
        summary << QStringLiteral("It is proposed in %1; you choose where to save it.")
                       .arg(EscapeControlCharacters(ProposedFolder()));
    } else if (!m_createFailure.isEmpty()) {
        level = VerdictLevel::Bad;
        headline = m_createFailure;
    } else if (m_createCancelled) {
        level = VerdictLevel::Warning;
        headline = QStringLiteral("Cancelled: %1 was not saved").arg(name);
    } else if (!m_created) {
        level = VerdictLevel::Bad;
        headline = QStringLiteral("Nothing to list: %1 was not saved").arg(name);
    } else {
        level = unreadable > 0 ? VerdictLevel::Bad : VerdictLevel::Good;
        headline = QStringLiteral("Saved %1 to %2")
                       .arg(CountOf(listed, QStringLiteral("checksum"), QStringLiteral("checksums")),
                            EscapeControlCharacters(m_createTarget));
        if (unreadable > 0) {
            headline += QStringLiteral(", without the files that could not be read");
        }
    }
    static const QString kGlyphs[] = {QString(), QStringLiteral("\u2714 "), QStringLiteral("\u26a0 "),
                                      QStringLiteral("\u2716 ")};
    ShowBanner(createBanner, createVerdictLabel, level, kGlyphs[static_cast<int>(level)] + headline);
    const QString summaryText = summary.join(QStringLiteral(" \u00b7 "));
    if (createSummaryLabel->text() != summaryText) {
        createSummaryLabel->setText(summaryText);
    }
    createProgressRow->setVisible(busy);
    createCancelButton->setEnabled(!saving);
    createButton->setEnabled(!busy && inputsList->count() > 0);
    for (QWidget* control :
         std::initializer_list<QWidget*>{addFilesButton, addFolderButton, algorithmBox, gnuFormButton, bsdFormButton}) {
        control->setEnabled(!busy);
    }
    removeInputButton->setEnabled(!busy && !inputsList->selectedItems().isEmpty());
    checkCreatedButton->setVisible(m_created && !busy);
    UpdateActions();
}

void ChecksumWindow::UpdateCreateProgress() {
    if (!createTask->IsRunning()) {
        return;
    }
    const ChecksumProgress& progress = createTask->Progress();
    const int64_t total = progress.bytesTotal;
    const int64_t itemsTotal = progress.itemsTotal;
    if (total > 0) {
        createProgress->setRange(0, 1000);
        createProgress->setValue(static_cast<int>(std::min<int64_t>(progress.bytesDone * 1000 / total, 1000)));
    } else if (itemsTotal > 0) {
        createProgress->setRange(0, 1000);
        createProgress->setValue(static_cast<int>(progress.itemsDone * 1000 / itemsTotal));
    } else {
        createProgress->setRange(0, 0);
    }
    const QString text = ProgressText(progress, m_createSamples, m_createClock);
    if (createProgressText->text() != text) {
        createProgressText->setText(text);
    }
}

void ChecksumWindow::UpdateFormTexts() {
    const auto alg = static_cast<EAlgorithm>(algorithmBox->currentIndex());
    const QString program = AlgorithmUserName(alg) + QStringLiteral("sum");
    const QString tag = QString::fromLatin1(Info(alg).stepName);
    gnuFormButton->setText(QStringLiteral("GN&U, as %1 writes them:  digest  name").arg(program));
    bsdFormButton->setText(QStringLiteral("&BSD tags, as %1 --tag writes them:  %2 (name) = digest").arg(program, tag));
}

} // namespace quorvel
