// Handing an address to the desktop through xdg-open: a program found is the end of it; no program
// found, told by xdg-open's exit status once it ends, reaches the one who asked, if he is still
// there; and quitting Quorvel stops xdg-open but not the program it started.
#include "tests/FakeXdgOpen.h"
#include "ui/toolkit/Desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <memory>

#include <signal.h>

using namespace quorvel;
using namespace quorvel::testing;

class TestDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitStatusOfXdgOpen_data() {
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<int>("failures");
        QTest::newRow("a program found") << QByteArray("exit 0") << 0;
        QTest::newRow("no program found") << QByteArray("exit 3") << 1;
        QTest::newRow("the program failed") << QByteArray("exit 4") << 1;
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << 0;
    }
    void exitStatusOfXdgOpen() {
        QFETCH(QByteArray, then);
        QFETCH(int, failures);
        FakeXdgOpen xdgOpen(then);
        QVERIFY(xdgOpen.Made());
        QObject asker;
        int failed = 0;
        // Encoded as it goes to xdg-open: the space and the byte that is not UTF-8 as %20 and %E9.
        const QUrl url = QUrl::fromEncoded("file:///tmp/caf%E9%20au%20lait");
        Desktop::OpenUrl(url, &asker, [&failed] { ++failed; });
        QCOMPARE(failed, 0); // known only once xdg-open ends
        QVERIFY(QTest::qWaitFor([&xdgOpen] { return !xdgOpen.Started().isEmpty(); }));
        QVERIFY(FakeXdgOpen::WaitAllEnded());
        QCOMPARE(xdgOpen.Started(), QStringList{"file:///tmp/caf%E9%20au%20lait"});
        QCOMPARE(failed, failures);
    }

    // The window that asked is closed before xdg-open gives up: nobody is told.
    void askerGoneFirst() {
        FakeXdgOpen xdgOpen(
            "i=0\nwhile [ ! -e \"${0%/*}/go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done\nexit 3");
        QVERIFY(xdgOpen.Made());
        auto asker = std::make_unique<QObject>();
        int failed = 0;
        Desktop::OpenUrl(QUrl("http://quorvel.example.org/"), asker.get(), [&failed] { ++failed; });
        QVERIFY(QTest::qWaitFor([&xdgOpen] { return xdgOpen.Started().size() == 1; }));
        asker.reset();
        QFile go(xdgOpen.PathOf("go"));
        QVERIFY(go.open(QIODevice::WriteOnly));
        QVERIFY(FakeXdgOpen::WaitAllEnded());
        QCOMPARE(failed, 0);
    }

    // Where no desktop is recognised, xdg-open waits for the program it starts. Quorvel quitting
    // (its application deleting what it owns) stops xdg-open at once; the program lives on.
    void quittingLeavesTheProgramRunning() {
        FakeXdgOpen xdgOpen("sleep 30 &\necho $! >\"${0%/*}/program\"\nwait");
        QVERIFY(xdgOpen.Made());
        QObject asker;
        int failed = 0;
        Desktop::OpenUrl(QUrl("http://quorvel.example.org/"), &asker, [&failed] { ++failed; });
        QFile program(xdgOpen.PathOf("program"));
        QVERIFY(QTest::qWaitFor([&program] { return program.size() > 0; }));
        QVERIFY(program.open(QIODevice::ReadOnly));
        const pid_t pid = program.readAll().trimmed().toInt();
        QVERIFY(pid > 0);
        const QList<QProcess*> openers = QCoreApplication::instance()->findChildren<QProcess*>();
        QCOMPARE(openers.size(), 1);
        QTest::failOnWarning(QRegularExpression("QProcess"));
        delete openers.first();
        QCOMPARE(::kill(pid, 0), 0);
        ::kill(pid, SIGTERM);
        QCOMPARE(failed, 0);
    }

    void cleanupTestCase() { QVERIFY(FakeXdgOpen::WaitAllEnded()); }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
