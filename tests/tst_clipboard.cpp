// Reading the clipboard: the text is read only when the program holding the clipboard answers in
// time, and a holder that does not is reported with a text of its own. The asking itself needs a
// real X server and other programs (tests/e2e/tst_clipboard_x11.cpp); here it is replaced.
#include "ui/toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <stdexcept>

using namespace quorvel;

class TestClipboard : public QObject {
    Q_OBJECT
    QList<std::chrono::milliseconds> m_asked;

    void HolderAnswers(bool answers) {
        Clipboard::SetHolderAnswersForTesting([this, answers](std::chrono::milliseconds timeout) {
            m_asked.append(timeout);
            return answers;
        });
    }

private Q_SLOTS:
    void init() {
        m_asked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("A1 B2"));
    }
    void cleanup() {
        Clipboard::SetHolderAnswersForTesting({});
        Clipboard::SetPlatformGetForTesting({});
        Clipboard::SetPlatformPutForTesting({});
        QGuiApplication::clipboard()->clear();
    }

    // Text given as bytes is put as it is: text/plain holds the bytes, also those that are not UTF-8
    // (a name as `quorvel --check` prints it); text/plain;charset=utf-8, which UTF-8-only programs
    // ask for first, holds them as UTF-8, U+FFFD for each such byte.
    void bytesAsTheyAre_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9: OK\n") << QByteArray("caf\xC3\xA9: OK\n");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9: FAILED open or read\n")
                                   << QByteArray("caf\xEF\xBF\xBD: FAILED open or read\n");
    }
    void bytesAsTheyAre() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, utf8);
        QVERIFY(Clipboard::SetTextBytes(bytes));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->data("text/plain"), bytes);
        QCOMPARE(data->data("text/plain;charset=utf-8"), utf8);
        QCOMPARE(Clipboard::GetText(), std::optional<QString>(QString::fromUtf8(utf8)));
    }

    // While the clipboard does not take the text, it is offered again, the same bytes each time.
    void bytesAreOfferedAgain_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken at the last attempt") << Clipboard::kAttempts - 1 << true;
        QTest::newRow("never taken") << Clipboard::kAttempts << false;
    }
    void bytesAreOfferedAgain() {
        QFETCH(int, refusals);
        QFETCH(bool, taken);
        QByteArrayList offered;
        Clipboard::SetPlatformPutForTesting([&](const QByteArray& bytes) {
            offered << bytes;
            return offered.size() > refusals;
        });
        const QByteArray bytes("bad\xFF: FAILED open or read\n");
        QCOMPARE(Clipboard::SetTextBytes(bytes), taken);
        QCOMPARE(offered, QByteArrayList(Clipboard::kAttempts, bytes));
    }

    // The holder is asked once, with the short timeout, and its text read after it answered.
    void holderAnswers() {
        HolderAnswers(true);
        QCOMPARE(Clipboard::GetText(), std::optional<QString>(QStringLiteral("A1 B2")));
        QCOMPARE(m_asked, QList<std::chrono::milliseconds>{Clipboard::kReadTimeout});

        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(Clipboard::GetText(), std::optional<QString>());
    }

    // A holder that does not answer in time is not read from, and the read says why.
    void holderDoesNotAnswer() {
        HolderAnswers(false);
        try {
            const std::optional<QString> text = Clipboard::GetText();
            QFAIL(qPrintable(QStringLiteral("read ") + text.value_or(QStringLiteral("no text"))));
        } catch (const std::runtime_error& failure) {
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("The clipboard did not answer"));
        }
        QCOMPARE(m_asked, QList<std::chrono::milliseconds>{Clipboard::kReadTimeout});
    }

    // The platform seam stands for the whole platform clipboard: no holder is asked then.
    void platformSeamAsksNoHolder() {
        HolderAnswers(false);
        Clipboard::SetPlatformGetForTesting(
            [](QClipboard::Mode) { return std::optional<QString>(QStringLiteral("C3")); });
        QCOMPARE(Clipboard::GetText(), std::optional<QString>(QStringLiteral("C3")));
        QVERIFY(m_asked.isEmpty());
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
