// The multiple-files tab: the selection and its count, starting a job over it, the report built
// from the job's result, and copying, saving and opening that report.
#include "ui/Form1.h"

#include "engine/FileInfo.h"
#include "engine/Report.h"
#include "ui/toolkit/Desktop.h"
#include "ui/toolkit/TextFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>

namespace quorvel {

QString Form1::TabMultipleCountText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 file selected") : QStringLiteral("%1 files selected").arg(count);
}

void Form1::btTabMutipleBrowse_Click(QObject*) {
    TabMultipleOpenFileDialog.Title = QStringLiteral("Select files to hash");
    TabMultipleOpenFileDialog.Multiselect = true;
    TabMultipleOpenFileDialog.Filter.clear();
    const bool chosen = TabMultipleOpenFileDialog.ShowDialog(this) == DialogResult::OK;
    // Files left out of the choice are said to be, whether or not others were taken.
    if (TabMultipleOpenFileDialog.NamesNotUtf8 > 0) {
        SetStatusLabel(NamesNotUtf8Text());
    }
    if (!chosen) {
        return;
    }
    tbTabMultipleFilePath->setText(TabMultipleCountText(TabMultipleOpenFileDialog.FileNames.size()));
    rtbTabMultiple->clear();
    tsProgressBar->setValue(0);
    TabMultipleOpenFileDialog.Tag = QVariant();
}

void Form1::btTabMutipleCalculate_Click(QObject*) {
    const int index = cbTabMultiple->currentIndex();
    if (!IsValidAlgorithm(static_cast<EAlgorithm>(index))) {
        SetStatusLabel(QStringLiteral("Please, choose a hash function"));
        return;
    }
    auto request = std::make_shared<InputArguments>();
    request->alg = static_cast<EAlgorithm>(index);
    request->tab = ETab::MULTIPLE_FILES;

    const QVariant& handedOver = TabMultipleOpenFileDialog.Tag;
    if (!handedOver.isNull()) {
        if (handedOver.metaType() != QMetaType::fromType<QStringList>()) {
            SetStatusLabel(QStringLiteral("There was a problem retrieving the files. Please, try again"));
            return;
        }
        // Used as handed over, even when empty.
        request->L_Files = handedOver.value<QStringList>();
    } else {
        request->L_Files = TabMultipleOpenFileDialog.FileNames;
        if (request->L_Files.isEmpty()) {
            SetStatusLabel(QStringLiteral("No file selected"));
            return;
        }
    }

    SetStatusLabel(QStringLiteral("Hash multiple files"));
    rtbTabMultiple->clear();
    DisableAll();
    bgWorker->RunWorkerAsync(BindJob(std::move(request)));
}

void Form1::TabMultipleShowResult(const std::shared_ptr<OutputArguments>& result) {
    ReportBuilder report(*result);
    if (!report.PairsMatch()) {
        SetStatusLabel(ReportMismatchText());
        EnableAll();
        return;
    }
    // The window answers between files, so it could in principle be destroyed meanwhile.
    const QPointer<Form1> alive(this);
    SetStatusLabel(ProcessingResultsText());
    tsProgressBar->setValue(0);
    QCoreApplication::processEvents();
    // The view takes each block at once and draws what it has been given once a frame.
    while (alive != nullptr && !report.AtEnd()) {
        rtbTabMultiple->AppendText(report.NextBlock());
        tsProgressBar->setValue(report.ProgressPercent());
        QCoreApplication::processEvents();
    }
    if (alive == nullptr) {
        return;
    }
    SetStatusLabel(report.FinalStatusText());
    EnableAll();
}

void Form1::btTabMultipleCopy_Click(QObject*) {
    const QString report = rtbTabMultiple->toPlainText();
    if (report.isEmpty()) {
        return;
    }
    CopyWithStatus(report);
}

void Form1::btTabMultipleSaveAs_Click(QObject*) {
    const QString report = rtbTabMultiple->toPlainText();
    if (report.isEmpty()) {
        return;
    }
    SaveFileDialog.FileName.clear();
    SaveFileDialog.Filter = QStringLiteral("Text files|*.txt");
    if (SaveFileDialog.ShowDialog(this) != DialogResult::OK) {
        SetStatusLabel(QStringLiteral("Cancelled"));
        return;
    }
    const QString text = QStringLiteral("Generated at ") + GeneralDateTimeText(QDateTime::currentDateTime()) +
                         QStringLiteral("\r\n\r\n") + WithCrLfLines(report);
    QString error;
    if (!WriteTextFile(SaveFileDialog.FileName, text, &error)) {
        // The report stays in the view, so the user can try another place.
        SetStatusLabel(QStringLiteral("Not saved: ") + error);
        return;
    }
    SetStatusLabel(QStringLiteral("Saved"));
}

void Form1::btTabMultipleOpenNotepad_Click(QObject*) {
    const QString report = rtbTabMultiple->toPlainText();
    if (report.isEmpty()) {
        return;
    }
    // Qt names no temp folder when the one the environment names does not exist; the file must
    // not land in the root folder then.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        SetStatusLabel(QStringLiteral("Cannot create a temporary file: the temporary folder does not exist"));
        return;
    }
    // A ".txt" name, so that the desktop hands it to a text editor.
    QTemporaryFile temp(folder + QStringLiteral("/quorvel-report-XXXXXX.txt"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        SetStatusLabel(QStringLiteral("Cannot create a temporary file: ") + temp.errorString());
        return;
    }
    const QString path = QFileInfo(temp.fileName()).absoluteFilePath();
    temp.close();
    QString error;
    if (!WriteTextFile(path, WithCrLfLines(report), &error)) {
        // Never recorded, so it would outlive the window.
        QFile::remove(path);
        SetStatusLabel(QStringLiteral("Cannot write the temporary file: ") + error);
        return;
    }
    // Recorded before the editor starts, so it is deleted at close whatever happens next.
    L_TempFiles.append(path);
    Desktop::OpenUrl(QUrl::fromLocalFile(path), this,
                     [this] { SetStatusLabel(QStringLiteral("No text editor could be started")); });
}

} // namespace quorvel
