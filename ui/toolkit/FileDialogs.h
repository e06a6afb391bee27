// File dialogs that remember their choice between uses, as the tabs keep their selections in them.
// Tests queue the next answer so that no dialog ever blocks them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <optional>

class QAbstractFileIconProvider;
class QFileDialog;
class QUrl;
class QWidget;

namespace quorvel {

enum class DialogResult { OK, Cancel };

class FileDialogBase {
public:
    QString FileName; // the (first) chosen path; empty when none
    QStringList FileNames;
    QString Title;
    QString Filter; // "Text files|*.txt", pairs of description and pattern separated by '|'
    QVariant Tag;   // whatever the owner keeps with the dialog; null until set

    // The answer the next ShowDialog of any dialog gives without showing anything:
    // a list of paths for OK, nullopt for Cancel.
    static void QueueNextAnswer(std::optional<QStringList> answer);
    static void ClearQueuedAnswers();
    static int QueuedAnswerCount();

protected:
    FileDialogBase() = default;
    ~FileDialogBase() = default;
    // Takes a queued answer if there is one.
    static bool TakeQueuedAnswer(std::optional<QStringList>& answer);
    DialogResult Accept(const QStringList& paths);
    QString QtFilter() const;

private:
    static std::deque<std::optional<QStringList>>& Queue();
};

class OpenFileDialog : public FileDialogBase {
public:
    bool Multiselect = false;
    // Chosen files whose names are not UTF-8 cannot be opened: they are left out of FileName and
    // FileNames and counted in NamesNotUtf8. A choice of such files alone answers Cancel.
    DialogResult ShowDialog(QWidget* owner);
    // How many chosen files the last ShowDialog left out because their names are not UTF-8.
    int NamesNotUtf8 = 0;
};

// The name of a file that exists but is not UTF-8, as a dialog or a drop hands it over: either kept
// byte for byte (FileNames.h), or decoded by Qt with U+FFFD for the bytes it could not read (what
// the desktop's own file dialogs give), which names no file while its folder holds such an entry.
bool IsNameNotUtf8(const QString& path);

// Every file dialog of the program is made ready here. Its list of files tells each file's type and
// icon by its name alone: Qt's own reads the file's first bytes on the window's thread, and a file
// such as /proc/kmsg never gives them, which froze the whole program as soon as its folder was shown.
void PrepareFileDialog(QFileDialog& dialog);
// The type and icon the dialogs give a file, by its name.
QAbstractFileIconProvider& FileKindsByName();

// The local path of a file URL, as QUrl::toLocalFile gives it, except that a name whose bytes are not
// UTF-8 is kept byte for byte (FileNames.h) where Qt would put U+FFFD for them.
QString LocalPathOfUrl(const QUrl& url);

class SaveFileDialog : public FileDialogBase {
public:
    // A chosen name without any extension gets the first pattern's of the filter ("*.txt": ".txt").
    // An existing file is replaced only after the user confirms it.
    DialogResult ShowDialog(QWidget* owner);

private:
    QString DefaultSuffix() const;
};

} // namespace quorvel
