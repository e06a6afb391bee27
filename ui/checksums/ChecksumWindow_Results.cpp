// The results leave the window as the text `sha256sum -c` (and `quorvel --check`) prints: copied,
// or saved through the program's careful writer; and a selected file's folder opens in the file
// manager.
#include "ui/checksums/ChecksumWindow.h"

#include "engine/FileNames.h"
#include "ui/checksums/ChecksumResultsModel.h"
#include "ui/toolkit/Clipboard.h"
#include "ui/toolkit/Desktop.h"
#include "ui/toolkit/FileDialogs.h"
#include "ui/toolkit/TextFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLocale>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>

#include <algorithm>

namespace quorvel {

namespace {

// A file URL for a path, its bytes kept as they are (a folder whose name is not UTF-8 included).
QUrl FileUrl(const QString& path) {
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + NativeBytesOfPath(path).toPercentEncoding("/"));
}

QString LinesText(const QByteArray& text) {
    return CountOf(text.count('\n'), QStringLiteral("line"), QStringLiteral("lines"));
}

} // namespace

QByteArray ChecksumWindow::ResultsText() const {
    // Files that are not here and do not count as problems are left out, as --ignore-missing leaves them.
    return resultsModel->ResultLines(problemsOnlyBox->isChecked(), !resultsModel->MissingIsProblem());
}

void ChecksumWindow::CopyResults() {
    const QByteArray text = ResultsText();
    if (text.isEmpty()) {
        return;
    }
    statusBar()->showMessage(Clipboard::SetTextBytes(text)
                                 ? QStringLiteral("Copied %1").arg(LinesText(text))
                                 : QStringLiteral("Failed copying to clipboard, please try again"));
}

void ChecksumWindow::SaveResults() {
    const QByteArray text = ResultsText();
    if (text.isEmpty()) {
        return;
    }
    static SaveFileDialog dialog;
    dialog.Title = QStringLiteral("Save the results");
    dialog.Filter = QStringLiteral("Text files|*.txt|All files|*");
    if (resultsModel->SourceCount() > 0) {
        const QString& first = resultsModel->SourceAt(0).path;
        dialog.FileName =
            first == QLatin1String("-") ? QStringLiteral("results.txt") : first + QStringLiteral(".results.txt");
    }
    if (dialog.ShowDialog(this) != DialogResult::OK) {
        return;
    }
    QString error;
    if (WriteBytesFile(dialog.FileName, text, &error)) {
        statusBar()->showMessage(
            QStringLiteral("Saved %1 to %2").arg(LinesText(text), FileNameForText(dialog.FileName)));
    } else {
        statusBar()->showMessage(QStringLiteral("Could not save %1: %2").arg(FileNameForText(dialog.FileName), error));
    }
}

void ChecksumWindow::CopySelectedRows() {
    const bool onCheck = pages->currentWidget() == checkPage;
    QTableView* view = onCheck ? resultsView : createView;
    ChecksumResultsModel* model = onCheck ? resultsModel : createModel;
    const QSortFilterProxyModel* proxy = onCheck ? static_cast<QSortFilterProxyModel*>(resultsProxy) : createProxy;
    QModelIndexList selected = view->selectionModel()->selectedRows();
    if (selected.isEmpty() && view->currentIndex().isValid()) {
        selected.append(view->currentIndex());
    }
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(selected.size()));
    for (const QModelIndex& index : selected) {
        rows.push_back(proxy->mapToSource(index).row());
    }
    const QByteArray text = model->ResultLines(rows);
    if (text.isEmpty()) {
        return;
    }
    statusBar()->showMessage(Clipboard::SetTextBytes(text)
                                 ? QStringLiteral("Copied %1").arg(LinesText(text))
                                 : QStringLiteral("Failed copying to clipboard, please try again"));
}

void ChecksumWindow::OpenContainingFolder() {
    const bool onCheck = pages->currentWidget() == checkPage;
    QTableView* view = onCheck ? resultsView : createView;
    const ChecksumResultsModel* model = onCheck ? resultsModel : createModel;
    const QSortFilterProxyModel* proxy = onCheck ? static_cast<QSortFilterProxyModel*>(resultsProxy) : createProxy;
    const QModelIndex index = view->currentIndex();
    if (!index.isValid()) {
        return;
    }
    const QString path = model->PathOf(model->RowAt(proxy->mapToSource(index).row()));
    const QString folder = QFileInfo(QFileInfo(path).absoluteFilePath()).path();
    Desktop::OpenUrl(FileUrl(folder), this, [this, folder] {
        statusBar()->showMessage(QStringLiteral("No file manager could be started for %1")
                                     .arg(EscapeControlCharacters(ElideMiddle(folder))));
    });
}

} // namespace quorvel
