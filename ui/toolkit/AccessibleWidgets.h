// What screen readers are told of the program's windows and of the few widgets whose Qt interface
// tells them too little: the role a window has, and the status line that announces its messages.
#pragma once

#include <QAccessible>
#include <QLabel>
#include <QString>

struct QMetaObject;

namespace quorvel {

// Every widget of the class (a window class: the main window, the message window) is exposed with
// this role in place of the generic one Qt gives a plain widget or dialog. Call it before the first
// widget of the class is built, from its constructor, say; calling it again changes nothing.
void ExposeAs(const QMetaObject& windowClass, QAccessible::Role role);

// The status line. A screen reader is told of each new message as of a notification shown in the
// status bar, which Orca reads out as it appears: Qt 6.4 sends no announcement of its own, and a
// label's changed name is read only while the label has the focus, which a status line never has.
class StatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Shows the message; a screen reader announces it when it differs from what the line showed, so
    // a message set again and again (on every key of a typed input, say) is said once.
    void ShowMessage(const QString& message);
    // Shows the text without announcing it: what changes many times a second, as a job's progress,
    // would drown every other word.
    void ShowQuietly(const QString& text);
};

} // namespace quorvel
