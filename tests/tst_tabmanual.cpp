// The manual-input tab in the window: typing (with any modifier, or through an input method) and
// pasting, held to the key filter and the limit, the canonical spacing and the caret, the byte
// count, automatic and explicit calculation, the message windows, copying, and the context menu.
#include "tests/FormTestSupport.h"
#include "tests/WindowTest.h"
#include "ui/Form1.h"
#include "ui/dialogs/FormMessageBox.h"
#include "ui/toolkit/Clipboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>
#include <stdexcept>

using namespace quorvel;

namespace {

// The digest the tab should show for these bytes (given as hexadecimal), worked out apart from
// the program's own digest code.
QString ExpectedDigest(const QByteArray& hexBytes, QCryptographicHash::Algorithm alg = QCryptographicHash::Md5) {
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromHex(hexBytes), alg).toHex().toUpper());
}

QString Repeat(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The canonical text of n bytes written as "00".
QString ZeroPairs(int n) {
    QStringList pairs;
    for (int i = 0; i < n; ++i) {
        pairs << QStringLiteral("00");
    }
    return pairs.join(QLatin1Char(' '));
}

} // namespace

class TestTabManual : public testing::WindowTest {
    Q_OBJECT
    std::unique_ptr<Form1> m_form;
    QPlainTextEdit* m_box = nullptr;

    QString Text() const { return m_box->toPlainText(); }
    int Caret() const { return m_box->textCursor().position(); }
    QString Status() const { return m_form->toolStripStatusLabel->text(); }
    QString Result() const { return m_form->tbTabManualResult->text(); }
    QString Count() const { return m_form->lbTabManualBytes->text(); }

    void SetCaret(int position) {
        QTextCursor cursor = m_box->textCursor();
        cursor.setPosition(position);
        m_box->setTextCursor(cursor);
    }

    void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    // One step of a script, the way a user does it (keys) or as the program's own edit.
    //   set:TEXT    the program sets the whole text (both ways)
    //   caret:N     caret to position N (both ways)
    //   select:A-B  characters A to B selected (both ways)
    //   type:CHARS  keys: one key per character ("\r" is Enter); program: inserted at the caret
    //   paste:TEXT  keys: Ctrl+V with TEXT on the clipboard; program: inserted at the caret
    //   back        Backspace; program: the character before the caret (or the selection) removed
    //   del         Delete; program: the character after the caret (or the selection) removed
    void Run(const QString& step, bool keys) {
        const QString op = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (op == QLatin1String("set")) {
            m_box->setPlainText(arg);
        } else if (op == QLatin1String("caret")) {
            SetCaret(arg.toInt());
        } else if (op == QLatin1String("select")) {
            QTextCursor cursor = m_box->textCursor();
            cursor.setPosition(arg.section(QLatin1Char('-'), 0, 0).toInt());
            cursor.setPosition(arg.section(QLatin1Char('-'), 1, 1).toInt(), QTextCursor::KeepAnchor);
            m_box->setTextCursor(cursor);
        } else if (op == QLatin1String("type")) {
            if (!keys) {
                m_box->textCursor().insertText(arg);
                return;
            }
            for (const QChar c : arg) {
                if (c == QLatin1Char('\r')) {
                    QTest::keyClick(m_box, Qt::Key_Return);
                } else {
                    QTest::keyClick(m_box, c.toLatin1());
                }
            }
        } else if (op == QLatin1String("paste")) {
            if (!keys) {
                m_box->textCursor().insertText(arg);
                return;
            }
            SetClipboardText(arg);
            QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
        } else if (op == QLatin1String("del")) {
            if (!keys) {
                m_box->textCursor().deleteChar();
                return;
            }
            QTest::keyClick(m_box, Qt::Key_Delete);
        } else if (op == QLatin1String("back")) {
            if (!keys) {
                m_box->textCursor().deletePreviousChar();
                return;
            }
            QTest::keyClick(m_box, Qt::Key_Backspace);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private Q_SLOTS:
    void initTestCase() { RecordMessages(); }

    void init() {
        m_messages.clear();
        m_form = std::make_unique<Form1>(QStringList{});
        m_form->tabControl->setCurrentWidget(m_form->tabManual);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_box = m_form->rtbTabManualInput;
        m_box->setFocus();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() {
        m_form.reset();
        Clipboard::SetPlatformPutForTesting({});
        Clipboard::SetPlatformGetForTesting({});
        Clipboard::SetHolderAnswersForTesting({});
    }

    void startState() {
        QCOMPARE(Text(), QString());
        QCOMPARE(Count(), QStringLiteral("0"));
        QCOMPARE(m_form->cbTabManual->currentIndex(), 0);
        QCOMPARE(m_form->cbTabManual->currentText(), QStringLiteral("MD5"));
        QVERIFY(m_form->checkBoxTabManual->isChecked());
        QCOMPARE(Result(), QString());
        QVERIFY(m_form->strLastValidData.isNull());
        QCOMPARE(m_form->rtbTabManualInputEvents->MaxLength, 6143);
        QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Scripts of edits, each replayed as keys and as the program's own edits. "bytes" is the
    // hexadecimal of the bytes whose MD5 the result box shows, or "-" for an empty result box.
    void edits_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("keysOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");

        struct Row {
            const char* name;
            QStringList script;
            bool keysOnly;
            QString text;
            int caret;
            QString count;
            QByteArray bytes;
            QString status;
        };
        const QString full = ZeroPairs(2047); // 6140 characters, 2047 bytes
        const QList<Row> rows{
            {"a 1 b typed", {"type:a1b"}, false, "a1 b", 4, "1", "A1", "Done"},
            {"single digit", {"type:a"}, false, "a", 1, "0", "-", ""},
            {"pasted with spaces", {"paste:A1 b2 C"}, false, "A1 b2 C", 7, "2", "A1B2", "Done"},
            {"pasted without spaces", {"paste:A1b2C3d"}, false, "A1 b2 C3 d", 10, "3", "A1B2C3", "Done"},
            {"pasted with stray spaces", {"paste:  A1B2  "}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"space Enter G comma at the end",
             {"type:A1B2", "type: ", "type:\r", "type:G", "type:,"},
             false,
             "A1 B2",
             5,
             "2",
             "A1B2",
             "Done"},
            {"space Enter G comma inside",
             {"type:A1B2", "caret:1", "type: \rG,"},
             true,
             "A1 B2",
             1,
             "2",
             "A1B2",
             "Done"},
            {"hello world pasted",
             {"type:A1B2", "caret:0", "paste:hello world"},
             false,
             "A1 B2",
             5,
             "2",
             "A1B2",
             "Done"},
            {"line break pasted", {"type:A1B2", "caret:2", "paste:C3\nD4"}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"CR LF pasted", {"type:A1B2", "paste:\r\n"}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"e acute pasted", {"type:A1B2", "caret:3", "paste:\u00e9"}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"no-break space pasted", {"type:A1B2", "paste:\u00a0C3"}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"tab pasted between digits", {"paste:A1\tB2"}, false, "A1 \tB 2", 7, "2", "-", "Invalid input"},
            {"tab after the pairs", {"paste:A1B2\t"}, false, "A1 B2 \t", 7, "2", "A1B2", "Done"},
            {"last digit deleted", {"type:a1b2", "back"}, false, "a1 b", 4, "1", "A1", "Done"},
            {"odd digit deleted", {"type:a1b2", "back", "back"}, false, "a1", 2, "1", "A1", "Done"},
            {"all deleted", {"type:a1", "back", "back"}, false, "", 0, "0", "-", ""},
            {"inner space deleted", {"type:a1b2", "caret:3", "back"}, false, "a1 b2", 2, "2", "A1B2", "Done"},
            {"typed before a space", {"type:A1B2", "caret:2", "type:C"}, false, "A1 CB 2", 4, "2", "A1CB", "Done"},
            {"typed after a space", {"type:A1B2", "caret:3", "type:C"}, false, "A1 CB 2", 4, "2", "A1CB", "Done"},
            {"Backspace at the start", {"type:A1B2", "caret:0", "back"}, false, "A1 B2", 0, "2", "A1B2", "Done"},
            {"Delete at the end", {"type:A1B2", "del"}, false, "A1 B2", 5, "2", "A1B2", "Done"},
            {"Delete at the start", {"type:A1B2C3", "caret:0", "del"}, false, "1B 2C 3", 0, "2", "1B2C", "Done"},
            {"Delete before a space", {"type:A1B2C3", "caret:2", "del"}, false, "A1 B2 C3", 2, "3", "A1B2C3", "Done"},
            {"Delete of a selection", {"type:A1B2C3", "select:1-4", "del"}, false, "A2 C3", 1, "2", "A2C3", "Done"},
            {"Backspace of a selection", {"type:A1B2C3", "select:7-2", "back"}, false, "A1 3", 2, "1", "A1", "Done"},
            {"typed over a selection",
             {"type:A1B2C3", "select:3-5", "type:F"},
             false,
             "A1 FC 3",
             5,
             "2",
             "A1FC",
             "Done"},
            {"pasted over a selection",
             {"type:A1B2C3", "select:0-5", "paste:99"},
             false,
             "99 C3",
             3,
             "2",
             "99C3",
             "Done"},
            {"typed at the start", {"type:A1B2", "caret:0", "type:C"}, false, "CA 1B 2", 1, "2", "CA1B", "Done"},
            {"2048 bytes",
             {"set:" + full, "caret:6140", "type:FF"},
             false,
             full + " FF",
             6143,
             "2048",
             (Repeat(QStringLiteral("00"), 2047) + QStringLiteral("FF")).toLatin1(),
             "Done"},
            {"typing stops at 6143",
             {"set:" + full, "caret:6140", "type:123"},
             true,
             full + " 12",
             6143,
             "2048",
             (Repeat(QStringLiteral("00"), 2047) + QStringLiteral("12")).toLatin1(),
             "Done"},
            // Three characters would fit; the paste is refused whole rather than cut to them.
            {"Ctrl+V beyond the limit refused",
             {"set:" + full, "caret:6140", "paste:ABCDEF"},
             true,
             full,
             6140,
             "2047",
             Repeat(QStringLiteral("00"), 2047).toLatin1(),
             "Input too long"},
        };
        for (const bool keys : {true, false}) {
            for (const Row& row : rows) {
                if (row.keysOnly && !keys) {
                    continue;
                }
                QTest::addRow("%s (%s)", row.name, keys ? "keys" : "program")
                    << row.script << keys << row.text << row.caret << row.count << row.bytes << row.status;
            }
        }
    }
    void edits() {
        QFETCH(QStringList, script);
        QFETCH(bool, keysOnly);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, count);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        for (const QString& step : std::as_const(script)) {
            Run(step, keysOnly);
        }
        QCOMPARE(Text(), text);
        QCOMPARE(Caret(), caret);
        QCOMPARE(Count(), count);
        QCOMPARE(Result(), bytes == "-" ? QString() : ExpectedDigest(bytes));
        QCOMPARE(Status(), status);
        QCOMPARE(m_form->strLastValidData, text);
        // Automatic calculation never opens the invalid-input window.
        for (const testing::MessageRecord& shown : std::as_const(m_messages)) {
            QVERIFY(shown.title != QLatin1String("Invalid input"));
        }
    }

    // Every key that brings a character asks the key filter and is held to the limit, whatever the
    // character's kind and the modifiers held (AltGr arrives as Ctrl+Alt), exactly as a plain key:
    // a refused one changes nothing at all, the caret included; the editing keys still edit.
    void typedKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("after"); // null: refused, nothing changes
        QTest::addColumn<int>("caretAfter");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        const int altGr = Qt::ControlModifier | Qt::AltModifier;
        const QString full = ZeroPairs(2048);
        const QString refused;
        QTest::newRow("a") << int(Qt::Key_A) << none << "a"
                           << "A1 B2" << 1 << "Aa 1B 2" << 2;
        QTest::newRow("AltGr with @") << int(Qt::Key_At) << altGr << "@"
                                      << "A1 B2" << 1 << refused << 1;
        QTest::newRow("AltGr with a space") << int(Qt::Key_Space) << altGr << " "
                                            << "A1 B2" << 1 << refused << 1;
        QTest::newRow("AltGr with a") << int(Qt::Key_A) << altGr << "a"
                                      << "A1 B2" << 1 << "Aa 1B 2" << 2;
        QTest::newRow("AltGr with a, box full") << int(Qt::Key_A) << altGr << "a" << full << 3 << refused << 3;
        QTest::newRow("Alt+g") << int(Qt::Key_G) << alt << "g"
                               << "A1 B2" << 1 << refused << 1;
        QTest::newRow("Alt+5") << int(Qt::Key_5) << alt << "5"
                               << "A1 B2" << 5 << "A1 B2 5" << 7;
        QTest::newRow("Alt+5, box full") << int(Qt::Key_5) << alt << "5" << full << 6143 << refused << 6143;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5"
                                  << "A1 B2" << 5 << "A1 B2 5" << 7;
        QTest::newRow("zero-width space") << int(Qt::Key_unknown) << none << "\u200b"
                                          << "A1 B2" << 1 << refused << 1;
        QTest::newRow("soft hyphen") << int(Qt::Key_unknown) << none << "\u00ad"
                                     << "A1 B2" << 1 << refused << 1;
        QTest::newRow("private use") << int(Qt::Key_unknown) << none << "\ue000"
                                     << "A1 B2" << 1 << refused << 1;
        QTest::newRow("beyond the BMP") << int(Qt::Key_unknown) << none << "\U0001F600"
                                        << "A1 B2" << 1 << refused << 1;
        QTest::newRow("Backspace edits") << int(Qt::Key_Backspace) << none << "\b"
                                         << "A1 B2" << 5 << "A1 B" << 4;
    }
    void typedKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        m_box->setPlainText(before);
        SetCaret(caret);
        const QString result = Result();
        m_form->SetStatusLabel(QStringLiteral("earlier status"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(m_box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(m_box, &release);
        QCOMPARE(Text(), after.isNull() ? before : after);
        QCOMPARE(Caret(), caretAfter);
        QCOMPARE(m_form->strLastValidData, Text());
        if (after.isNull()) {
            QCOMPARE(Status(), QStringLiteral("earlier status"));
            QCOMPARE(Result(), result);
        } else {
            QCOMPARE(Status(), QStringLiteral("Done"));
            const QString digits = QString(after).remove(QLatin1Char(' '));
            QCOMPARE(Result(), ExpectedDigest(digits.left(digits.size() / 2 * 2).toLatin1()));
        }
    }

    // Characters the input method commits are typed too: each asks the key filter, and together
    // they are held to the limit.
    void composedCharacters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("preedit"); // a composition shown before the commit ends it
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after"); // null: refused, nothing changes
        QTest::addColumn<int>("caretAfter");
        const QString refused;
        QTest::newRow("accepted") << "A1 B2" << 5 << ""
                                  << "f"
                                  << "A1 B2 f" << 7;
        QTest::newRow("e with an accent") << "A1 B2" << 1 << ""
                                          << "\u00e9" << refused << 1;
        QTest::newRow("a space") << "A1 B2" << 1 << ""
                                 << " " << refused << 1;
        QTest::newRow("an ideographic space") << "A1 B2" << 1 << ""
                                              << "\u3000" << refused << 1;
        QTest::newRow("mixed") << "A1 B2" << 5 << ""
                               << "5\u00e9x1"
                               << "A1 B2 51" << 8;
        QTest::newRow("held to the limit") << ZeroPairs(2047) + " 0" << 6142 << ""
                                           << "12" << ZeroPairs(2047) + " 01" << 6143;
        QTest::newRow("box full") << ZeroPairs(2048) << 6143 << ""
                                  << "a" << refused << 6143;
        QTest::newRow("composed, accepted") << "A1 B2" << 5 << "a"
                                            << "a"
                                            << "A1 B2 a" << 7;
        QTest::newRow("composed, refused") << "A1 B2" << 1 << "e"
                                           << "\u00e9" << refused << 1;
    }
    void composedCharacters() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, preedit);
        QFETCH(QString, commit);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        m_box->setPlainText(before);
        SetCaret(caret);
        m_form->SetStatusLabel(QStringLiteral("earlier status"));
        if (!preedit.isEmpty()) {
            QInputMethodEvent composing(preedit, {});
            QApplication::sendEvent(m_box, &composing);
            QCOMPARE(m_box->textCursor().block().layout()->preeditAreaText(), preedit);
            QCOMPARE(Text(), before);
        }
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(m_box, &event);
        QCOMPARE(Text(), after.isNull() ? before : after);
        QCOMPARE(Caret(), caretAfter);
        QCOMPARE(m_form->strLastValidData, Text());
        QCOMPARE(m_box->textCursor().block().layout()->preeditAreaText(), QString());
        if (preedit.isEmpty()) {
            QCOMPARE(Status(), after.isNull() ? QStringLiteral("earlier status") : QStringLiteral("Done"));
        }
    }

    // A paste that does not fit whole under the box's limit (counting the selection it replaces)
    // is refused whole; one that fits goes in. The refusal is told as the outcome says:
    //   taken         it fits and goes in
    //   too long      it would make more than 2048 bytes: told as the calculation tells it
    //   does not fit  hexadecimal of 2048 bytes at most, with more characters than the box holds
    //   refused       not hexadecimal: refused without a word, as a paste that fits is
    void pasteBeyondTheLimit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from"); // the selection the paste replaces, from..to (a caret when equal)
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("key"); // Ctrl+V, or Shift+Insert
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("outcome");

        const QString full = ZeroPairs(2047); // 6140 characters: room for 3 more
        const QString spaced = Repeat(QStringLiteral("5A "), 2067).left(6200);
        const int ctrlV = Qt::Key_V;
        const int shiftInsert = Qt::Key_Insert;
        QTest::newRow("6200 spaced digits into the empty box") << "" << 0 << 0 << spaced << ctrlV << true << "too long";
        QTest::newRow("6200, Shift+Insert") << "" << 0 << 0 << spaced << shiftInsert << true << "too long";
        QTest::newRow("6200, automatic calculation off") << "" << 0 << 0 << spaced << ctrlV << false << "too long";
        QTest::newRow("6144 digits into the empty box")
            << "" << 0 << 0 << Repeat(QStringLiteral("1"), 6144) << ctrlV << true << "too long";
        QTest::newRow("6143 characters fit") << "" << 0 << 0 << ZeroPairs(2048) << ctrlV << true << "taken";
        QTest::newRow("one more than the room left") << full << 6140 << 6140 << "ABCD" << ctrlV << true << "too long";
        QTest::newRow("exactly the room left") << full << 6140 << 6140 << "ABC" << ctrlV << true << "taken";
        QTest::newRow("the selection makes room") << full << 0 << 5 << "AB CD EF" << ctrlV << true << "taken";
        // 2048 bytes in all, one character too many.
        QTest::newRow("one more than the selection makes room")
            << full << 0 << 5 << "AB CD EF " << shiftInsert << true << "does not fit";
        QTest::newRow("2048 bytes and a space")
            << "" << 0 << 0 << ZeroPairs(2048) + " " << ctrlV << true << "does not fit";
        QTest::newRow("2048 bytes, two spaces apart")
            << "" << 0 << 0 << Repeat(QStringLiteral("AB  "), 2048) << ctrlV << true << "does not fit";
        QTest::newRow("two bytes far apart")
            << "A1" << 2 << 2 << " B2" + QString(6200, ' ') + "C3" << ctrlV << true << "does not fit";
        QTest::newRow("far apart, automatic calculation off")
            << "A1" << 2 << 2 << QString(6200, ' ') + "C3" << ctrlV << false << "does not fit";
        QTest::newRow("words beyond the limit") << full << 6140 << 6140 << "hello" << ctrlV << true << "refused";
        QTest::newRow("line breaks beyond the limit") << full << 6140 << 6140 << "AB\nCD" << ctrlV << true << "refused";
        QTest::newRow("an accented letter beyond the limit")
            << full << 6140 << 6140 << "AB \u00e9" << shiftInsert << true << "refused";
        QTest::newRow("many words") << "A1" << 2 << 2 << Repeat(QStringLiteral("hello world "), 600) << ctrlV << true
                                    << "refused";
    }
    void pasteBeyondTheLimit() {
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, clipboard);
        QFETCH(int, key);
        QFETCH(bool, automatic);
        QFETCH(QString, outcome);
        m_form->checkBoxTabManual->setChecked(automatic);
        m_box->setPlainText(before);
        Run(QStringLiteral("select:%1-%2").arg(from).arg(to), false);
        m_form->SetStatusLabel(QStringLiteral("earlier status"));
        m_messages.clear();
        SetClipboardText(clipboard);
        QTest::keyClick(m_box, Qt::Key(key), key == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier);
        if (outcome == "taken") {
            const QString digits = QString(before.left(from) + clipboard + before.mid(to)).remove(QLatin1Char(' '));
            QCOMPARE(Text(), formatBytesForTest(digits));
            QCOMPARE(m_form->strLastValidData, Text());
            QCOMPARE(Count(), QString::number(digits.size() / 2));
            QCOMPARE(Result(), ExpectedDigest(digits.left(digits.size() / 2 * 2).toLatin1()));
            QCOMPARE(Status(), QStringLiteral("Done"));
            QVERIFY(m_messages.isEmpty());
            return;
        }
        // Refused: the box, its count and the result stay as they were.
        const QString held = QString(before).remove(QLatin1Char(' '));
        QCOMPARE(Text(), before);
        QCOMPARE(m_box->textCursor().selectionStart(), from);
        QCOMPARE(m_box->textCursor().selectionEnd(), to);
        QCOMPARE(Count(), QString::number(held.size() / 2));
        // Never the digest of a cut paste: the digest of what the box holds, or none.
        QCOMPARE(Result(), automatic && !held.isEmpty() ? ExpectedDigest(held.toLatin1()) : QString());
        if (outcome == "refused") {
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(Status(), QStringLiteral("earlier status"));
            return;
        }
        QCOMPARE(m_messages.size(), 1);
        if (outcome == "too long") {
            QCOMPARE(m_messages[0].title, QStringLiteral("Input is too long"));
            QCOMPARE(m_messages[0].message,
                     QStringLiteral("For inputs bigger than 2048 bytes, please use the file view"));
            QCOMPARE(Status(), QStringLiteral("Input too long"));
        } else {
            QCOMPARE(outcome, QStringLiteral("does not fit"));
            QCOMPARE(m_messages[0].title, QStringLiteral("Input does not fit"));
            QCOMPARE(m_messages[0].message,
                     QStringLiteral("The pasted text does not fit in the box, which holds 6143 characters"));
            QCOMPARE(Status(), QStringLiteral("Input does not fit"));
        }
    }

    // A refused change restores the text and touches nothing else, however the status and result
    // came to be.
    void refusedChangeKeepsTheRest() {
        QTest::keyClicks(m_box, QStringLiteral("A1B2"));
        m_form->SetStatusLabel(QStringLiteral("something else"));
        m_box->textCursor().insertText(QStringLiteral("xyz"));
        QCOMPARE(Text(), QStringLiteral("A1 B2"));
        QCOMPARE(Caret(), 5);
        QCOMPARE(Status(), QStringLiteral("something else"));
        QCOMPARE(Result(), ExpectedDigest("A1B2"));
    }

    // Before any accepted change the text to restore is the empty one.
    void refusedFirstChangeRestoresEmpty() {
        m_box->setPlainText(QStringLiteral("G"));
        QCOMPARE(Text(), QString());
        QCOMPARE(Caret(), 0);
        QVERIFY(m_form->strLastValidData.isNull());
    }

    // Each change is followed by the tab's own respacing; the box keeps no undo history, so
    // Ctrl+Z can never bring back a text that is not canonical.
    void undoKeepsTheText() {
        QTest::keyClicks(m_box, QStringLiteral("a1b"));
        QCOMPARE(Text(), QStringLiteral("a1 b"));
        QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("a1 b"));
        QCOMPARE(Count(), QStringLiteral("1"));
        QCOMPARE(Result(), ExpectedDigest("A1"));
    }

    // The context menu's Paste: appended at the end, whatever the caret, and not held to the limit.
    void contextPaste_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tooLongWindows");

        const QString d4096 = Repeat(QStringLiteral("AB"), 2048);
        QTest::newRow("caret at the start") << "A1" << 0 << "B2"
                                            << "A1 B2"
                                            << "2" << QByteArray("A1B2") << "Done" << 0;
        QTest::newRow("refused text") << "A1" << 1 << "hello"
                                      << "A1"
                                      << "1" << QByteArray("A1") << "Done" << 0;
        QTest::newRow("exactly 2048 bytes")
            << "" << 0 << d4096 << formatBytesForTest(d4096) << "2048" << d4096.toLatin1() << "Done" << 0;
        QTest::newRow("4097 digits, last pending")
            << "" << 0 << d4096 + "C" << formatBytesForTest(d4096 + "C") << "2048" << d4096.toLatin1() << "Done" << 0;
        QTest::newRow("2049 bytes") << "" << 0 << d4096 + "CD" << formatBytesForTest(d4096 + "CD") << "2049"
                                    << QByteArray("-") << "Input too long" << 1;
    }
    void contextPaste() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(QString, count);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        QFETCH(int, tooLongWindows);
        m_box->setPlainText(before);
        SetCaret(caret);
        m_messages.clear();
        SetClipboardText(clipboard);
        m_form->ctxMenuPaste->trigger();
        QCOMPARE(Text(), text);
        QCOMPARE(Caret(), static_cast<int>(text.size()));
        QCOMPARE(Count(), count);
        QCOMPARE(Result(), bytes == "-" ? QString() : ExpectedDigest(bytes));
        QCOMPARE(Status(), status);
        QCOMPARE(m_messages.size(), tooLongWindows);
        if (tooLongWindows > 0) {
            QCOMPARE(m_messages[0].title, QStringLiteral("Input is too long"));
            QCOMPARE(m_messages[0].message,
                     QStringLiteral("For inputs bigger than 2048 bytes, please use the file view"));
        }
    }

    void contextPasteWithoutText() {
        m_box->setPlainText(QStringLiteral("A1"));
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
        QGuiApplication::clipboard()->setMimeData(data);
        m_form->ctxMenuPaste->trigger();
        QCOMPARE(Status(), QStringLiteral("No text on clipboard to paste"));
        QCOMPARE(Text(), QStringLiteral("A1"));
        QCOMPARE(Result(), ExpectedDigest("A1"));
    }

    void contextPasteReadFailure() {
        m_box->setPlainText(QStringLiteral("A1"));
        const QString description = QStringLiteral("The clipboard is held by another program and stayed busy "
                                                   "for longer than the program was willing to wait for it");
        Clipboard::SetPlatformGetForTesting(
            [&](QClipboard::Mode) -> std::optional<QString> { throw std::runtime_error(description.toStdString()); });
        m_form->ctxMenuPaste->trigger();
        QCOMPARE(Status(), description.left(80) + QStringLiteral("..."));
        QCOMPARE(Text(), QStringLiteral("A1"));
        QCOMPARE(Result(), ExpectedDigest("A1"));
    }

    // The box's own pastes read the clipboard through Clipboard, as Ctrl+V does, never Qt's clipboard
    // itself: Shift+Insert the clipboard, the middle button the selection where it is released (X11's
    // Ctrl+Shift+Insert is covered in tests/e2e). What they bring is pasted by the tab's rules; a
    // clipboard that cannot be read is said on the status line and leaves the box as it was.
    void otherPastes_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("mode");
        QTest::newRow("Shift+Insert") << "Shift+Insert" << int(QClipboard::Clipboard);
        QTest::newRow("middle button at the end") << "middle" << int(QClipboard::Selection);
    }
    void otherPastes() {
        QFETCH(QString, way);
        QFETCH(int, mode);
        SetClipboardText(QStringLiteral("C3"));
        testing::ClipboardStandIn clipboard(QStringLiteral("B2"));
        const auto paste = [&] {
            if (way == QLatin1String("Shift+Insert")) {
                SetCaret(static_cast<int>(Text().size()));
                QTest::keyClick(m_box, Qt::Key_Insert, Qt::ShiftModifier);
            } else {
                QTextCursor end = m_box->textCursor();
                end.movePosition(QTextCursor::End);
                SetCaret(0);
                QTest::mouseClick(m_box->viewport(), Qt::MiddleButton, {}, m_box->cursorRect(end).center());
            }
        };
        m_box->setPlainText(QStringLiteral("A1"));
        paste();
        QCOMPARE(clipboard.asked, QList<int>{mode});
        QCOMPARE(Text(), QStringLiteral("A1 B2"));
        QCOMPARE(Count(), QStringLiteral("2"));
        QCOMPARE(Result(), ExpectedDigest("A1B2"));
        QCOMPARE(Status(), QStringLiteral("Done"));

        clipboard.answers = false;
        clipboard.asked.clear();
        paste();
        QCOMPARE(clipboard.asked, QList<int>{mode});
        QCOMPARE(Status(), QStringLiteral("The clipboard did not answer"));
        QCOMPARE(Text(), QStringLiteral("A1 B2"));
        QCOMPARE(Result(), ExpectedDigest("A1B2"));
    }

    // A clipboard whose holder does not answer: both ways of pasting give up, leave the box as it
    // was and say why on the status line.
    void pasteWithoutAnswer_data() {
        QTest::addColumn<bool>("contextMenu");
        QTest::newRow("Ctrl+V") << false;
        QTest::newRow("context menu") << true;
    }
    void pasteWithoutAnswer() {
        QFETCH(bool, contextMenu);
        m_box->setPlainText(QStringLiteral("A1"));
        SetClipboardText(QStringLiteral("B2"));
        m_form->SetStatusLabel(QStringLiteral("Done"));
        QList<std::chrono::milliseconds> asked;
        Clipboard::SetHolderAnswersForTesting([&](std::chrono::milliseconds timeout) {
            asked.append(timeout);
            return false;
        });
        if (contextMenu) {
            m_form->ctxMenuPaste->trigger();
        } else {
            QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(asked, QList<std::chrono::milliseconds>{Clipboard::kReadTimeout});
        QCOMPARE(Status(), QStringLiteral("The clipboard did not answer"));
        QCOMPARE(Text(), QStringLiteral("A1"));
        QCOMPARE(Result(), ExpectedDigest("A1"));
    }

    void clear_data() {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("automatic") << true;
        QTest::newRow("manual") << false;
    }
    void clear() {
        QFETCH(bool, automatic);
        QTest::keyClicks(m_box, QStringLiteral("A1B2"));
        m_form->checkBoxTabManual->setChecked(automatic);
        m_form->SetStatusLabel(QStringLiteral("Done"));
        m_form->ctxMenuClear->trigger();
        QCOMPARE(Text(), QString());
        QCOMPARE(Count(), QStringLiteral("0"));
        QCOMPARE(Result(), automatic ? QString() : ExpectedDigest("A1B2"));
        QCOMPARE(Status(), automatic ? QString() : QStringLiteral("Done"));
        QCOMPARE(m_form->strLastValidData, QString());
    }

    void contextMenuItems() {
        const QList<QAction*> items = m_form->ctxMenu->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("Clear"));
        QCOMPARE(items[1]->text(), QStringLiteral("Paste"));
    }

    // The algorithm: recomputed at once when automatic, left alone otherwise until Calculate.
    void algorithmChange_data() {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("hash");
        QTest::newRow("automatic SHA-512") << true << 5 << int(QCryptographicHash::Sha512);
        QTest::newRow("automatic SHA-224") << true << 2 << int(QCryptographicHash::Sha224);
        QTest::newRow("manual SHA-256") << false << 3 << int(QCryptographicHash::Sha256);
    }
    void algorithmChange() {
        QFETCH(bool, automatic);
        QFETCH(int, index);
        QFETCH(int, hash);
        const auto alg = static_cast<QCryptographicHash::Algorithm>(hash);
        QTest::keyClicks(m_box, QStringLiteral("0123456789abcdef"));
        m_form->checkBoxTabManual->setChecked(automatic);
        m_form->cbTabManual->setCurrentIndex(index);
        if (automatic) {
            QCOMPARE(Result(), ExpectedDigest("0123456789abcdef", alg));
            return;
        }
        QCOMPARE(Result(), ExpectedDigest("0123456789abcdef"));
        QTest::mouseClick(m_form->btTabManualCalculate, Qt::LeftButton);
        QCOMPARE(Result(), ExpectedDigest("0123456789abcdef", alg));
        QCOMPARE(Result().size(), 64);
        QCOMPARE(Status(), QStringLiteral("Done"));
    }

    void noAlgorithm() {
        QTest::keyClicks(m_box, QStringLiteral("A1B2"));
        m_form->cbTabManual->setCurrentIndex(-1); // automatic: the result box is emptied
        QCOMPARE(Status(), QStringLiteral("Please, choose a hash function"));
        QCOMPARE(Result(), QString());
        QCOMPARE(m_form->TabManualPerformHash(), 1);
    }

    void calculate_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("windowTitle");
        QTest::newRow("empty") << ""
                               << "Null input" << true << "";
        QTest::newRow("single digit") << "A"
                                      << "Null input" << true << "";
        QTest::newRow("tab inside the pairs") << "A1\tB2"
                                              << "Invalid input" << false << "Invalid input";
        QTest::newRow("2049 bytes") << Repeat(QStringLiteral("00"), 2049) << "Input too long" << false
                                    << "Input is too long";
    }
    void calculate() {
        QFETCH(QString, input);
        QFETCH(QString, status);
        QFETCH(bool, emptied);
        QFETCH(QString, windowTitle);
        // A digest from before, with automatic calculation off so that only Calculate acts.
        QTest::keyClicks(m_box, QStringLiteral("FFEE"));
        m_form->checkBoxTabManual->setChecked(false);
        m_box->setPlainText(input);
        m_messages.clear();
        QTest::mouseClick(m_form->btTabManualCalculate, Qt::LeftButton);
        QCOMPARE(Status(), status);
        QCOMPARE(Result(), emptied ? QString() : ExpectedDigest("FFEE"));
        if (windowTitle.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
        } else {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].title, windowTitle);
        }
        if (windowTitle == QLatin1String("Invalid input")) {
            QCOMPARE(m_messages[0].message,
                     QStringLiteral("The input can only contain hexadecimal numbers: 0-9, a-f, A-F"));
        }
    }

    // The tab sets the shared progress bar to 0 whenever it shows a digest.
    void calculationResetsProgress() {
        m_form->tsProgressBar->setValue(40);
        QTest::keyClicks(m_box, QStringLiteral("A1"));
        QCOMPARE(m_form->tsProgressBar->value(), 0);
    }

    // Switching automatic calculation on computes once; when the input cannot be hashed, the
    // digest of an earlier input does not stay beside it.
    void switchOn_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("windowTitle");
        QTest::newRow("valid") << "C3D4" << ExpectedDigest("C3D4") << "Done"
                               << "";
        QTest::newRow("invalid empties") << "A1\tB2" << QString() << "Invalid input"
                                         << "";
        QTest::newRow("too long empties") << Repeat(QStringLiteral("00"), 2049) << QString() << "Input too long"
                                          << "Input is too long";
        QTest::newRow("short empties") << "C" << QString() << ""
                                       << "";
    }
    void switchOn() {
        QFETCH(QString, input);
        QFETCH(QString, result);
        QFETCH(QString, status);
        QFETCH(QString, windowTitle);
        QTest::keyClicks(m_box, QStringLiteral("A1B2"));
        m_form->checkBoxTabManual->setChecked(false);
        m_box->setPlainText(input);
        QCOMPARE(Result(), ExpectedDigest("A1B2")); // off: changes leave the result alone
        m_form->checkBoxTabManual->setChecked(true);
        QCOMPARE(Result(), result);
        QCOMPARE(Status(), status);
        if (windowTitle.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
        } else {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].title, windowTitle);
            QCOMPARE(m_messages[0].message,
                     QStringLiteral("For inputs bigger than 2048 bytes, please use the file view"));
        }
        QVERIFY(m_form->btTabManualCalculate->isEnabled());
    }

    void copy() {
        m_form->btTabManualCopy->click();
        QCOMPARE(Status(), QString());

        QTest::keyClicks(m_box, QStringLiteral("A1B2"));
        m_form->btTabManualCopy->click();
        QCOMPARE(Status(), QStringLiteral("Copied!"));
        QCOMPARE(QGuiApplication::clipboard()->text(), ExpectedDigest("A1B2"));

        int attempts = 0;
        Clipboard::SetPlatformPutForTesting([&](const QString&) {
            ++attempts;
            return false;
        });
        m_form->btTabManualCopy->click();
        QCOMPARE(Status(), QStringLiteral("Failed copying to clipboard, please try again"));
        QCOMPARE(attempts, 3);
        QCOMPARE(Result(), ExpectedDigest("A1B2"));
    }

    // The tab works on while a file job holds the busy state.
    void usableWhileBusy() {
        m_form->DisableAll();
        QTest::keyClicks(m_box, QStringLiteral("A1"));
        QCOMPARE(Result(), ExpectedDigest("A1"));
        QVERIFY(m_form->btTabManualCalculate->isEnabled());
    }

private:
    static QString formatBytesForTest(const QString& digits) {
        QStringList pairs;
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            pairs << digits.mid(i, 2);
        }
        return pairs.join(QLatin1Char(' '));
    }
};

QTEST_MAIN(TestTabManual)
#include "tst_tabmanual.moc"
