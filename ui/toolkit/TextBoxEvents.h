// The key events, the typing limit and the pastes of the desktop toolkit's text boxes, for Qt's own
// QPlainTextEdit and QLineEdit: an event filter that raises KeyDown, KeyPress and KeyUp, holds what the
// user types or pastes to MaxLength, and reads every paste of the user's through Clipboard.
#pragma once

#include <QChar>
#include <QClipboard>
#include <QObject>
#include <QString>

class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QWidget;

namespace quorvel {

// What a key handler can say about the key it was given.
struct KeyEventArgs {
    QKeyEvent* event = nullptr;
    bool Handled = false;          // the key does nothing further
    bool SuppressKeyPress = false; // no KeyPress follows and the key does nothing further
};
struct KeyPressEventArgs {
    QChar KeyChar;
    QKeyEvent* event = nullptr; // null for a character an input method commits
    bool Handled = false;       // the character is not inserted
};

class TextBoxEvents : public QObject {
    Q_OBJECT
public:
    // Becomes the box's child and the filter of its events (and of its viewport's, where the mouse
    // goes in a QPlainTextEdit).
    explicit TextBoxEvents(QPlainTextEdit* box);
    explicit TextBoxEvents(QLineEdit* box);

    // What the user may type or paste: at most this many characters; 0 means no limit. Text set by
    // the program is not limited. A paste that would go beyond it is refused whole in a multi-line
    // box (pasteTooLong says so, with the text: cut to fit, it would bring in less than the user
    // chose) and cut to fit in a single-line box.
    int MaxLength = 0;

    // How many more characters the user may add in place of the current selection; -1 without a
    // limit.
    int Room() const;
    // Inserts text as the user's paste at the caret, in place of the selection, held to MaxLength.
    void PastePlainText(const QString& text);
    // Pastes the plain text of the clipboard (or of the selection) as the user's paste; when it cannot
    // be read, pasteFailed says why and the box keeps its text. Every paste of the user's comes here:
    // the paste keys, the middle button, the single-line box's context menu.
    void PasteFrom(QClipboard::Mode mode);

Q_SIGNALS:
    void KeyDown(KeyEventArgs& e);
    void KeyPress(KeyPressEventArgs& e);
    void KeyUp(KeyEventArgs& e);
    void pasteTooLong(const QString& text);
    void pasteFailed(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each true when it took the event, so that the box does not see it.
    bool KeyPressed(QKeyEvent* event);
    bool KeyReleased(QKeyEvent* event);
    bool InputMethod(QInputMethodEvent* event);
    bool ContextMenu(QContextMenuEvent* event);
    bool MouseReleased(QMouseEvent* event);

    QWidget* Box() const;
    bool IsReadOnly() const;

    QPlainTextEdit* const m_text = nullptr;
    QLineEdit* const m_line = nullptr;
    bool m_forwarding = false; // an input method's event goes to the box filtered, and unseen
};

} // namespace quorvel
