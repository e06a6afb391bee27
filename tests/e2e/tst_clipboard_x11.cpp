// The clipboard on a real X server while other programs hold it: one that never answers, as a hung
// program does, and xclip, which answers as a live program does, for short and for large texts.
// Runs through with_xvfb.sh, which gives it a private X server.
#include "tests/WindowTest.h"
#include "ui/Form1.h"
#include "ui/dialogs/FormVerify.h"
#include "ui/toolkit/Clipboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace quorvel;

namespace {

// The toolkit's own wait for one answer of the clipboard's holder; a read that gave up on a silent
// holder sooner than this did not wait for the toolkit at all. Not a measure of speed: the read
// gives up after Clipboard::kReadTimeout, and this bound leaves it generous room on a busy machine.
constexpr qint64 kToolkitWaitMs = 5000;

// The clipboard's text, or the description of the failure to read it.
QString ReadOrFailure() {
    try {
        const std::optional<QString> text = Clipboard::GetText();
        return text ? *text : QStringLiteral("(no text)");
    } catch (const std::exception& failure) {
        return QStringLiteral("failure: ") + QString::fromUtf8(failure.what());
    }
}

// A text of the given length that repeats no short period, with characters of one to three bytes
// in UTF-8, so that a text cut, doubled or decoded wrongly anywhere does not compare equal.
QString LargeText(int length) {
    const QString pieces = QStringLiteral("0123456789ABCDEF abcdef\u00e9\u20ac\n");
    QString text;
    text.reserve(length);
    for (int i = 0; text.size() < length; ++i) {
        text += pieces.at(i % pieces.size());
        if (i % 1021 == 0) {
            text += QString::number(i);
        }
    }
    text.truncate(length);
    return text;
}

} // namespace

class TestClipboardX11 : public testing::WindowTest {
    Q_OBJECT
    std::unique_ptr<Form1> m_form;
    QProcess m_holder;

    QString Status() const { return m_form->toolStripStatusLabel->text(); }
    QString Text() const { return m_form->rtbTabManualInput->toPlainText(); }

    // Starts a program that takes the clipboard (or the selection, "PRIMARY") and never answers for it.
    void HoldSilently(const QString& selection = QStringLiteral("CLIPBOARD")) {
        m_holder.start(QStringLiteral(QUORVEL_SILENT_OWNER), QStringList{selection});
        QVERIFY2(m_holder.waitForStarted(), qPrintable(m_holder.errorString()));
        QVERIFY(m_holder.waitForReadyRead(10000));
        QCOMPARE(m_holder.readAllStandardOutput(), QByteArray("owner\n"));
    }

    // Puts text on the clipboard through xclip, which holds it until it is killed, and waits until
    // the clipboard holds it.
    void HoldWithXclip(const QString& text) {
        m_holder.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                 QStringLiteral("-quiet"), QStringLiteral("-i")});
        QVERIFY2(m_holder.waitForStarted(), qPrintable(m_holder.errorString()));
        m_holder.write(text.toUtf8());
        m_holder.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(ReadOrFailure().size() == text.size() && ReadOrFailure() == text, 20000);
    }

    // One way of pasting, while the holder does not answer: it gives up sooner than the toolkit's own
    // wait would.
    static void GivesUp(const std::function<void()>& paste) {
        QElapsedTimer timer;
        timer.start();
        paste();
        QVERIFY2(timer.elapsed() < kToolkitWaitMs, qPrintable(QString::number(timer.elapsed())));
    }

    // Every way of pasting into the manual input gives up soon, says why and leaves the box as it was;
    // every way into the verification's entry leaves it as it was, without a word.
    void PastesGiveUp(const QList<std::function<void()>>& intoManualInput,
                      const QList<std::function<void(FormVerify&)>>& intoEntry) {
        const QString noAnswer = QString::fromLatin1(Clipboard::kNoAnswerText);
        m_form->rtbTabManualInput->setPlainText(QStringLiteral("A1"));
        for (const auto& paste : intoManualInput) {
            m_form->SetStatusLabel(QString());
            GivesUp(paste);
            QCOMPARE(Status(), noAnswer);
            QCOMPARE(Text(), QStringLiteral("A1"));
        }
        FormVerify dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.tbHashToVerify->setText(QStringLiteral("abc"));
        for (const auto& paste : intoEntry) {
            GivesUp([&] { paste(dialog); });
            QCOMPARE(dialog.getHash(), QStringLiteral("abc"));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server: ctest runs this test through with_xvfb.sh");
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
            QSKIP("xclip is not installed (scripts/deps installs it)");
        }
    }

    void init() {
        m_form = std::make_unique<Form1>(QStringList{});
        m_form->tabControl->setCurrentWidget(m_form->tabManual);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->rtbTabManualInput->setFocus();
    }
    void cleanup() {
        m_form.reset();
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished();
        }
    }

    // A hung holder of the clipboard: a read gives up soon and says why, and so does every way of
    // pasting. Opening the entry's context menu does not wait for the holder at all.
    void silentHolder() {
        HoldSilently();
        GivesUp([] {
            QCOMPARE(ReadOrFailure(), QStringLiteral("failure: ") + QString::fromLatin1(Clipboard::kNoAnswerText));
        });
        PastesGiveUp(
            {
                [this] { QTest::keyClick(m_form->rtbTabManualInput, Qt::Key_V, Qt::ControlModifier); },
                [this] { m_form->ctxMenuPaste->trigger(); },
            },
            {
                [](FormVerify& dialog) { dialog.btPaste->click(); },
                [](FormVerify& dialog) { QTest::keyClick(dialog.tbHashToVerify, Qt::Key_V, Qt::ControlModifier); },
                [](FormVerify& dialog) {
                    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                            dialog.tbHashToVerify->mapToGlobal(QPoint(5, 5)));
                    QApplication::sendEvent(dialog.tbHashToVerify, &event);
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    QVERIFY(menu != nullptr);
                    menu->close();
                },
            });
    }

    // A hung holder of the selection: the middle button and Ctrl+Shift+Insert give up soon too.
    void silentSelectionHolder() {
        HoldSilently(QStringLiteral("PRIMARY"));
        PastesGiveUp(
            {
                [this] {
                    QTest::mouseClick(m_form->rtbTabManualInput->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
                },
                [this] {
                    QTest::keyClick(m_form->rtbTabManualInput, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
                },
            },
            {
                [](FormVerify& dialog) {
                    QTest::mouseClick(dialog.tbHashToVerify, Qt::MiddleButton, {}, QPoint(5, 5));
                },
            });
    }

    // A live holder is read as before, by Ctrl+V and by the context menu.
    void liveHolder() {
        HoldWithXclip(QStringLiteral("A1 b2 C"));
        QTest::keyClick(m_form->rtbTabManualInput, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("A1 b2 C"));
        QCOMPARE(m_form->lbTabManualBytes->text(), QStringLiteral("2"));
        QCOMPARE(Status(), QStringLiteral("Done"));

        m_form->rtbTabManualInput->setPlainText(QStringLiteral("0F"));
        m_form->ctxMenuPaste->trigger();
        QCOMPARE(Text(), QStringLiteral("0F A1 b2 C"));
        QCOMPARE(Status(), QStringLiteral("Done"));
    }

    // Large texts arrive whole: in one piece, and (above the server's request size, about 1 MiB on
    // Xvfb) in the incremental transfer.
    void largeText_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("300 KiB") << 300 * 1024;
        QTest::newRow("3 MiB, incremental") << 3 * 1024 * 1024;
    }
    void largeText() {
        QFETCH(int, length);
        const QString text = LargeText(length);
        HoldWithXclip(text);
        const QString read = ReadOrFailure();
        QCOMPARE(read.size(), text.size());
        QVERIFY(read == text);
    }

    // Text copied as bytes reaches other programs as those bytes: xclip (and a terminal, or an editor
    // that keeps bytes) gets a name that is not UTF-8 as `quorvel --check` prints it, by the
    // UTF8_STRING it asks for and by text/plain; a program that holds only UTF-8 gets it with U+FFFD
    // by text/plain;charset=utf-8, which it asks for first (GTK does).
    void bytesReachOtherPrograms_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("received");
        const QByteArray bytes("caf\xE9: FAILED open or read\n\xC3\xA9t\xC3\xA9: OK\n");
        QTest::newRow("xclip -o") << QString() << bytes;
        QTest::newRow("text/plain") << "text/plain" << bytes;
        QTest::newRow("text/plain;charset=utf-8")
            << "text/plain;charset=utf-8"
            << QByteArray("caf\xEF\xBF\xBD: FAILED open or read\n\xC3\xA9t\xC3\xA9: OK\n");
    }
    void bytesReachOtherPrograms() {
        QFETCH(QString, target);
        QFETCH(QByteArray, received);
        QVERIFY(Clipboard::SetTextBytes("caf\xE9: FAILED open or read\n\xC3\xA9t\xC3\xA9: OK\n"));
        QStringList arguments{"-o", "-selection", "clipboard"};
        if (!target.isEmpty()) {
            arguments << "-t" << target;
        }
        // This process holds the clipboard: its event loop runs while xclip asks it.
        QProcess xclip;
        xclip.start("xclip", arguments);
        QVERIFY2(xclip.waitForStarted(), qPrintable(xclip.errorString()));
        QVERIFY(QTest::qWaitFor([&xclip] { return xclip.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(xclip.exitCode(), 0);
        QCOMPARE(xclip.readAllStandardOutput(), received);
    }

    // What the window itself copied is read back: the window is the holder then, and must not wait
    // for an answer from itself.
    void ownCopy() {
        const QString text = QStringLiteral("DEADBEEF");
        QVERIFY(Clipboard::SetText(text));
        QCOMPARE(ReadOrFailure(), text);
    }
};

QTEST_MAIN(TestClipboardX11)
#include "tst_clipboard_x11.moc"
