// The key events, the typing limit and the pastes of the text boxes: the event filter.
#include "ui/toolkit/TextBoxEvents.h"

#include "ui/toolkit/Clipboard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

// A key that would put its character into a text box, or Enter. These are the keys the text boxes
// themselves insert: besides the printable characters also the formatting and private-use ones and a
// character beyond the BMP, and with AltGr's Ctrl+Alt or Alt held too; only Ctrl and Ctrl+Shift make
// a shortcut instead. A multi-line box also inserts a tab. Each of them has to pass the key filter and
// the typing limit.
bool TypesCharacter(const QKeyEvent* event, bool multiLine) {
    const QString text = event->text();
    if (text.isEmpty()) {
        return false;
    }
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) {
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isSurrogate() || c == QLatin1Char('\r') ||
           (multiLine && c == QLatin1Char('\t'));
}

bool Taken(QEvent* event) {
    event->accept();
    return true;
}

} // namespace

TextBoxEvents::TextBoxEvents(QPlainTextEdit* box) : QObject(box), m_text(box) {
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
}

TextBoxEvents::TextBoxEvents(QLineEdit* box) : QObject(box), m_line(box) {
    // The box's own limit would also cut text set by the program.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->installEventFilter(this);
}

QWidget* TextBoxEvents::Box() const {
    return m_text != nullptr ? static_cast<QWidget*>(m_text) : m_line;
}

bool TextBoxEvents::IsReadOnly() const {
    return m_text != nullptr ? m_text->isReadOnly() : m_line->isReadOnly();
}

int TextBoxEvents::Room() const {
    if (MaxLength <= 0) {
        return -1;
    }
    qsizetype length = 0;
    qsizetype selected = 0;
    if (m_text != nullptr) {
        // The document counts a paragraph separator per line break, as the text does.
        const QTextCursor cursor = m_text->textCursor();
        length = m_text->toPlainText().size();
        selected = cursor.selectionEnd() - cursor.selectionStart();
    } else {
        length = m_line->text().size();
        selected = m_line->selectedText().size();
    }
    return std::max(0, MaxLength - static_cast<int>(length - selected));
}

void TextBoxEvents::PastePlainText(const QString& text) {
    const int room = Room();
    if (m_text != nullptr) {
        if (room >= 0 && text.size() > room) {
            Q_EMIT pasteTooLong(text);
            return;
        }
        QTextCursor cursor = m_text->textCursor();
        if (text.isEmpty() && !cursor.hasSelection()) {
            return;
        }
        // A copy of the caret does the edit; the caret itself moves with it, and whoever handles the
        // change may place it anew without this undoing that.
        cursor.insertText(text);
        m_text->ensureCursorVisible();
        return;
    }
    const QString fitting = room >= 0 ? text.left(room) : text;
    if (m_line->isReadOnly() || (fitting.isEmpty() && !m_line->hasSelectedText())) {
        return;
    }
    m_line->insert(fitting);
}

void TextBoxEvents::PasteFrom(QClipboard::Mode mode) {
    std::optional<QString> text;
    if (QString failure; !Clipboard::ReadForPaste(mode, text, failure)) {
        Q_EMIT pasteFailed(failure);
        return;
    }
    if (text) {
        PastePlainText(*text);
    }
}

bool TextBoxEvents::eventFilter(QObject*, QEvent* event) {
    if (m_forwarding) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return KeyReleased(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return InputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::ContextMenu:
        return ContextMenu(static_cast<QContextMenuEvent*>(event));
    case QEvent::MouseButtonRelease:
        return MouseReleased(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool TextBoxEvents::KeyPressed(QKeyEvent* event) {
    // Tab and Backtab that move the focus never reach the box as keys.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (m_line != nullptr || m_text->tabChangesFocus())) {
        return false;
    }
    KeyEventArgs down{event};
    Q_EMIT KeyDown(down);
    if (down.Handled || down.SuppressKeyPress) {
        return Taken(event);
    }
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection where there is one, as the boxes themselves do.
        const bool selection = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               Clipboard::SupportsSelection();
        if (!IsReadOnly()) {
            PasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        }
        return Taken(event);
    }
    // Enter in a single-line box is left to the dialog's accept button.
    const bool enter = m_line != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (enter || !TypesCharacter(event, m_text != nullptr)) {
        return false;
    }
    KeyPressEventArgs press{event->text().at(0), event};
    Q_EMIT KeyPress(press);
    const int room = Room();
    if (press.Handled || room == 0 || (room > 0 && room < event->text().size())) {
        return Taken(event);
    }
    return false;
}

bool TextBoxEvents::KeyReleased(QKeyEvent* event) {
    KeyEventArgs up{event};
    Q_EMIT KeyUp(up);
    return up.Handled && Taken(event);
}

bool TextBoxEvents::InputMethod(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || IsReadOnly()) {
        return false;
    }
    // A character composed by the input method (a dead key, a compose sequence, a character chosen
    // from a list) is typed as well: each one is put to KeyPress, and those it lets through are
    // together held to the room the limit leaves.
    QString taken;
    for (const QChar c : event->commitString()) {
        KeyPressEventArgs press{c, nullptr};
        Q_EMIT KeyPress(press);
        if (!press.Handled) {
            taken += c;
        }
    }
    const int room = Room();
    if (room >= 0 && taken.size() > room) {
        taken.truncate(room);
    }
    // With nothing taken and no composition to show or to end, the event would still report a
    // change of the text; as for a refused key, nothing happens at all. (A single-line box does
    // not tell whether it shows a composition: it is always given the event.)
    const bool composing = m_line != nullptr || !m_text->textCursor().block().layout()->preeditAreaText().isEmpty() ||
                           !event->preeditString().isEmpty() || !event->attributes().isEmpty();
    if (taken.isEmpty() && !composing && event->replacementLength() == 0) {
        return Taken(event);
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(taken, event->replacementStart(), event->replacementLength());
    m_forwarding = true;
    QCoreApplication::sendEvent(Box(), &filtered);
    m_forwarding = false;
    event->setAccepted(filtered.isAccepted());
    return true;
}

bool TextBoxEvents::ContextMenu(QContextMenuEvent* event) {
    // A multi-line box has the menu its owner gives it.
    if (m_line == nullptr) {
        return false;
    }
    // The box's standard menu asks the clipboard whether it holds text before it opens, which waits
    // for a program that holds the clipboard and does not answer. This one, with the same items,
    // reads the clipboard only when Paste is chosen, and holds that paste to the limit.
    QLineEdit* box = m_line;
    auto* menu = new QMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !box->isReadOnly();
    const auto add = [box, menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto act) {
        QString text = QLineEdit::tr(caption);
        if (key != QKeySequence::UnknownKey) {
            text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, box, act);
    };
    add("&Undo", QKeySequence::Undo, editable && box->isUndoAvailable(), &QLineEdit::undo);
    add("&Redo", QKeySequence::Redo, editable && box->isRedoAvailable(), &QLineEdit::redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && box->hasSelectedText(), &QLineEdit::cut);
    add("&Copy", QKeySequence::Copy, box->hasSelectedText(), &QLineEdit::copy);
    add("&Paste", QKeySequence::Paste, editable, [this] { PasteFrom(QClipboard::Clipboard); });
    add("Delete", QKeySequence::UnknownKey, editable && box->hasSelectedText(), &QLineEdit::del);
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, !box->text().isEmpty() && box->selectedText() != box->text(),
        &QLineEdit::selectAll);
    menu->popup(event->globalPos());
    return Taken(event);
}

bool TextBoxEvents::MouseReleased(QMouseEvent* event) {
    // The middle button pastes the selection where it is released, held to the same limit.
    if (event->button() != Qt::MiddleButton || IsReadOnly() || !Clipboard::SupportsSelection()) {
        return false;
    }
    if (m_text != nullptr) {
        m_text->setTextCursor(m_text->cursorForPosition(event->position().toPoint()));
    } else {
        m_line->deselect();
    }
    PasteFrom(QClipboard::Selection);
    return Taken(event);
}

} // namespace quorvel
