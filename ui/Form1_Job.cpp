// The file digest job seen from the window: the status line, the busy state, progress,
// cancellation and every ending of a job; and the status of a copy to the clipboard.
#include "ui/Form1.h"

#include "engine/FileNames.h"
#include "ui/toolkit/Clipboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace quorvel {

namespace {

// How often the status line and the bar are redrawn at most while a job reports: a screen's frame.
constexpr std::chrono::milliseconds kFrame{16};

// What the status line shows of a text: one line, whatever a file name or a failure's description
// holds, cut after 80 characters.
QString StatusLineText(const QString& strStatus) {
    constexpr qsizetype kLimit = 80;
    const QString shown = EscapeControlCharacters(strStatus);
    return shown.size() < kLimit ? shown : shown.left(kLimit) + QStringLiteral("...");
}

} // namespace

void Form1::SetStatusLabel(const QString& strStatus) {
    toolStripStatusLabel->ShowMessage(StatusLineText(strStatus));
}

QString Form1::NamesNotUtf8Text() {
    return QStringLiteral("Cannot open files whose names are not valid UTF-8");
}

QList<QPushButton*> Form1::StartControls() const {
    return {btTabSingleMD5,    btTabSingleSHA1,       btTabSingleSHA256, btTabSingleSHA512,
            btTabSingleBrowse, btTabMutipleCalculate, btTabMutipleBrowse};
}

void Form1::DisableAll() {
    // The control that started the job is about to be disabled, and Qt would hand the keyboard to
    // whichever control follows it. It goes to the cancel control instead, and comes back at the end.
    const QList<QPushButton*> start = StartControls();
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused != nullptr && start.contains(focused)) {
        focusBeforeJob = focused;
        tsCancel->setFocus(Qt::OtherFocusReason);
    }
    for (QPushButton* button : start) {
        button->setEnabled(false);
    }
    tsProgressBar->setValue(0);
    cancelShortcut->setEnabled(true);
}

void Form1::EnableAll() {
    for (QPushButton* button : StartControls()) {
        button->setEnabled(true);
    }
    cancelShortcut->setEnabled(false);
    // Unless the user has moved on meanwhile.
    if (focusBeforeJob != nullptr && focusWidget() == tsCancel) {
        focusBeforeJob->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeJob.clear();
}

void Form1::tsCancel_ButtonClick(QObject*) {
    CancelJob();
}

void Form1::tsiCancel_Click(QObject*) {
    CancelJob();
}

void Form1::CancelJob() {
    // The job sees the request after its next chunk. One stuck in a read (a hung network mount, a
    // stalled device) would never see it; the worker says so once the grace has passed (JobStalled).
    bgWorker->CancelAsync();
}

void Form1::AbandonJob() {
    if (!bgWorker->IsBusy()) {
        return;
    }
    bgWorker->Abandon(HandOverWorkBuffer());
    if (!AllocateWorkBufferOrExit()) {
        return;
    }
    RunWorkerCompletedEventArgs cancelled;
    cancelled.Cancelled = true;
    bgWorker_RunWorkerCompleted(cancelled);
}

JobArgument Form1::BindJob(std::shared_ptr<InputArguments> request) const {
    return JobArgument{std::move(request), btWorkBuffer.get(), iChunkSize, digestFactory, fileReader};
}

void Form1::bgWorker_DoWork(DoWorkEventArgs& e) {
    // Runs on the worker's thread: reads through the buffer it was given and reports through the
    // job's own channel, which outlives the window if the job is let go of.
    const JobArgument& job = e.Argument;
    JobOutcome outcome =
        RunFileDigestJob(*job.request, job.buffer, job.chunkSize, *e.Worker, job.makeDigest, job.readFile);
    switch (outcome.kind) {
    case JobOutcome::Kind::Completed:
        e.Result = std::move(outcome.result);
        break;
    case JobOutcome::Kind::Failed:
        e.Result = std::move(outcome.failureText);
        break;
    case JobOutcome::Kind::Cancelled:
        e.Cancel = true;
        break;
    }
}

void Form1::bgWorker_ProgressChanged(int ProgressPercentage, const std::shared_ptr<Progress>& UserState) {
    try {
        if (UserState == nullptr) {
            return;
        }
        if (UserState->tab.load() != ETab::SINGLE_FILE) {
            m_progress.status = QStringLiteral("Hashing file %1 of %2")
                                    .arg(UserState->iProcessing.load())
                                    .arg(UserState->iNumberOfFiles.load());
        }
        // A value the bar cannot take is dropped; the bar keeps its previous value.
        if (ProgressPercentage >= tsProgressBar->minimum() && ProgressPercentage <= tsProgressBar->maximum()) {
            m_progress.bar = ProgressPercentage;
        }
        ShowProgressAtFrameRate();
    } catch (...) {
        // A report that cannot be shown is dropped.
    }
}

void Form1::ShowProgressAtFrameRate() {
    if (m_progress.scheduled) {
        return;
    }
    const qint64 since = m_progress.shown.isValid() ? m_progress.shown.elapsed() : kFrame.count();
    if (since >= kFrame.count()) {
        ShowPendingProgress();
        return;
    }
    m_progress.scheduled = true;
    QTimer::singleShot(kFrame.count() - since, this, [this] {
        m_progress.scheduled = false;
        ShowPendingProgress();
    });
}

void Form1::ShowPendingProgress() {
    // Said aloud, a file number a frame would drown every other word: the bar's value tells how far
    // the job is.
    if (m_progress.status) {
        toolStripStatusLabel->ShowQuietly(StatusLineText(*m_progress.status));
    }
    // The bar repaints itself at once on every new value.
    if (m_progress.bar) {
        tsProgressBar->setValue(*m_progress.bar);
    }
    m_progress.status.reset();
    m_progress.bar.reset();
    m_progress.shown.start();
}

void Form1::bgWorker_RunWorkerCompleted(const RunWorkerCompletedEventArgs& e) {
    const auto* failureText = std::get_if<QString>(&e.Result);
    const auto* record = std::get_if<std::shared_ptr<OutputArguments>>(&e.Result);
    const OutputArguments* output = record != nullptr ? record->get() : nullptr;
    // The last reports of the job come first, as they arrived before its ending.
    ShowPendingProgress();
    if (e.Error) {
        SetStatusLabel(QStringLiteral("Erro!"));
    } else if (e.Cancelled) {
        SetStatusLabel(QStringLiteral("Cancelled"));
        tsProgressBar->setValue(0);
    } else if (failureText != nullptr) {
        SetStatusLabel(*failureText);
    } else if (output == nullptr) {
        // Not reached from a job, which always completes with its record; a result without one has
        // nothing to show.
        SetStatusLabel(QStringLiteral("No data to display"));
    } else if (output->tab == ETab::SINGLE_FILE && output->L_Files.value(0) != TabSingleOpenFileDialog.FileName) {
        // A digest belongs beside its own file only. Another file was selected while the job ran
        // (by a drop, say): the boxes stay as that selection left them, the bar goes back to 0.
        SetStatusLabel(QStringLiteral("Digest set aside: another file was selected meanwhile"));
        tsProgressBar->setValue(0);
    } else if (output->tab == ETab::SINGLE_FILE) {
        SetStatusLabel(QStringLiteral("Done"));
        QLineEdit* box = TabSingleDigestBox(output->alg);
        if (box != nullptr && !output->L_Hashes.isEmpty()) {
            box->setText(output->L_Hashes.first());
        }
    } else {
        // The report leaves the busy state itself once it is built.
        TabMultipleShowResult(*record);
        return;
    }
    EnableAll();
}

void Form1::CopyWithStatus(const QString& text) {
    if (Clipboard::SetText(text)) {
        SetStatusLabel(QStringLiteral("Copied!"));
    } else {
        SetStatusLabel(QStringLiteral("Failed copying to clipboard, please try again"));
    }
}

} // namespace quorvel
