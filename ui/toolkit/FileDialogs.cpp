#include "ui/toolkit/FileDialogs.h"

#include "engine/FileNames.h"
#include "ui/toolkit/ModalDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <dirent.h>

namespace quorvel {

namespace {

// The folder holds an entry whose bytes are not UTF-8 and that Qt decodes to this very name. Asked
// of the system: Qt's own listings leave such entries out.
bool FolderHoldsNameNotUtf8(const QString& folder, const QString& name) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        if (HasBytesNotUtf8(PathFromNativeBytes(bytes)) && QFile::decodeName(bytes) == name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Qt's provider, but for files it goes by the name: the file itself is never opened.
class ByName final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::icon(info);
        }
        const QIcon themed = QIcon::fromTheme(MimeType(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        const QMimeType mime = MimeType(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType MimeType(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

} // namespace

QAbstractFileIconProvider& FileKindsByName() {
    static ByName provider;
    return provider;
}

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setIconProvider(&FileKindsByName());
}

bool IsNameNotUtf8(const QString& path) {
    if (HasBytesNotUtf8(path)) {
        return true;
    }
    if (!path.contains(QChar::ReplacementCharacter)) {
        return false;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        return false; // a name that really holds U+FFFD
    }
    return FolderHoldsNameNotUtf8(info.path(), info.fileName());
}

QString LocalPathOfUrl(const QUrl& url) {
    const QString path = url.toLocalFile();
    if (!path.contains(QChar::ReplacementCharacter) || !url.host().isEmpty()) {
        return path;
    }
    const QString exact = PathFromNativeBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return HasBytesNotUtf8(exact) ? exact : path;
}

std::deque<std::optional<QStringList>>& FileDialogBase::Queue() {
    static std::deque<std::optional<QStringList>> queue;
    return queue;
}

void FileDialogBase::QueueNextAnswer(std::optional<QStringList> answer) {
    Queue().push_back(std::move(answer));
}

void FileDialogBase::ClearQueuedAnswers() {
    Queue().clear();
}

int FileDialogBase::QueuedAnswerCount() {
    return static_cast<int>(Queue().size());
}

bool FileDialogBase::TakeQueuedAnswer(std::optional<QStringList>& answer) {
    if (Queue().empty()) {
        return false;
    }
    answer = std::move(Queue().front());
    Queue().pop_front();
    return true;
}

DialogResult FileDialogBase::Accept(const QStringList& paths) {
    if (paths.isEmpty()) {
        return DialogResult::Cancel;
    }
    FileNames = paths;
    FileName = paths.first();
    return DialogResult::OK;
}

QString FileDialogBase::QtFilter() const {
    // "Text files|*.txt|All files|*.*" -> "Text files (*.txt);;All files (*.*)"
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

DialogResult OpenFileDialog::ShowDialog(QWidget* owner) {
    NamesNotUtf8 = 0;
    const auto acceptOpenable = [this](QStringList paths) {
        NamesNotUtf8 = static_cast<int>(paths.removeIf(IsNameNotUtf8));
        return Accept(paths);
    };
    std::optional<QStringList> answer;
    if (TakeQueuedAnswer(answer)) {
        return answer ? acceptOpenable(*answer) : DialogResult::Cancel;
    }
    QFileDialog dialog(owner, Title);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(Multiselect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!Filter.isEmpty()) {
        dialog.setNameFilter(QtFilter());
    }
    if (!FileName.isEmpty()) {
        dialog.selectFile(FileName);
    }
    if (ExecOwnedBy(dialog, owner) != QDialog::Accepted) {
        return DialogResult::Cancel;
    }
    // Taken from the addresses, which keep a name's bytes where the desktop's dialog hands them over.
    QStringList chosen;
    for (const QUrl& url : dialog.selectedUrls()) {
        chosen.append(url.isLocalFile() ? LocalPathOfUrl(url) : url.toString());
    }
    return acceptOpenable(chosen);
}

QString SaveFileDialog::DefaultSuffix() const {
    // "Text files|*.txt" -> "txt"; none for "*.*" or a pattern without an extension.
    const QStringList parts = Filter.split(QLatin1Char('|'));
    if (parts.size() < 2) {
        return QString();
    }
    const QString pattern = parts[1].section(QLatin1Char(';'), 0, 0).trimmed();
    const QString extension = pattern.mid(2);
    if (!pattern.startsWith(QStringLiteral("*.")) || extension.isEmpty() || extension.contains(QLatin1Char('*')) ||
        extension.contains(QLatin1Char('?'))) {
        return QString();
    }
    return extension;
}

DialogResult SaveFileDialog::ShowDialog(QWidget* owner) {
    const QString suffix = DefaultSuffix();
    std::optional<QStringList> answer;
    if (TakeQueuedAnswer(answer)) {
        if (!answer) {
            return DialogResult::Cancel;
        }
        QStringList paths = *answer;
        for (QString& path : paths) {
            if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
                path += QLatin1Char('.') + suffix;
            }
        }
        return Accept(paths);
    }
    QFileDialog dialog(owner, Title);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!Filter.isEmpty()) {
        dialog.setNameFilter(QtFilter());
    }
    dialog.setDefaultSuffix(suffix);
    if (!FileName.isEmpty()) {
        dialog.selectFile(FileName);
    }
    if (ExecOwnedBy(dialog, owner) != QDialog::Accepted) {
        return DialogResult::Cancel;
    }
    return Accept(dialog.selectedFiles());
}

} // namespace quorvel
