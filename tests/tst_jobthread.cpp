// A job's thread as the windows use it (JobThread), and the checksum window's task over it: a job
// stuck where no request reaches it is let go of once the grace has passed, keeping what it was handed
// until it ends; a job that has begun to save is never let go of, and one cancelled before it began
// never begins; the task hands over what the job found, also when it lets go of it.
#include "ui/JobThread.h"
#include "ui/checksums/ChecksumTask.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace quorvel;

namespace {

constexpr int kWaitMs = 30000;

// Holds a job's thread where a stalled read would, until released.
struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    void Wait() {
        entered = true;
        while (!open) {
            QThread::msleep(1);
        }
    }
};

ChecksumRow Row(const QString& name) {
    ChecksumRow row;
    row.name.text = name;
    row.status = RowStatus::Listed;
    return row;
}

} // namespace

class TestJobThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Asked to cancel, a job that never looks at the request is let go of after the grace; what it
    // was handed lives until its body returns.
    void stalledJobIsLetGoAfterTheGrace() {
        JobThread thread;
        Gate gate;
        thread.Start([&gate](JobLink&) { gate.Wait(); });
        QTRY_VERIFY(gate.entered);
        QSignalSpy expired(&thread, &JobThread::graceExpired);
        thread.Cancel();
        QVERIFY(!thread.WaitFor(std::chrono::milliseconds(10)));
        QVERIFY(expired.wait(kWaitMs));
        auto freed = std::make_shared<std::atomic<bool>>(false);
        QCOMPARE(thread.LetGo(std::shared_ptr<void>(new int(1),
                                                    [freed](void* p) {
                                                        delete static_cast<int*>(p);
                                                        *freed = true;
                                                    })),
                 JobThread::Stopped::LetGo);
        QVERIFY(!thread.IsRunning());
        QVERIFY(thread.Link().stop);
        QVERIFY(!*freed);
        gate.open = true;
        QTRY_VERIFY(*freed);
    }

    // Let go of just after it returned, a job is waited for instead, and what it was to keep is released
    // at once rather than held until the next job.
    void jobThatHasReturnedIsWaitedFor() {
        JobThread thread;
        std::atomic<bool> returned{false};
        thread.Start([&returned](JobLink&) { returned = true; });
        QTRY_VERIFY(returned);
        QThread::msleep(20);
        auto freed = std::make_shared<std::atomic<bool>>(false);
        QCOMPARE(thread.LetGo(std::shared_ptr<void>(new int(1),
                                                    [freed](void* p) {
                                                        delete static_cast<int*>(p);
                                                        *freed = true;
                                                    })),
                 JobThread::Stopped::Ended);
        QVERIFY(*freed);
        QVERIFY(!thread.IsRunning());
    }

    // A job that comes back within the grace is not said to be stalled.
    void jobThatComesBackIsNotLetGo() {
        JobThread thread;
        thread.Start([](JobLink& link) {
            while (!link.cancel) {
                QThread::msleep(1);
            }
        });
        QSignalSpy expired(&thread, &JobThread::graceExpired);
        thread.Cancel();
        QVERIFY(thread.WaitFor(std::chrono::milliseconds(kWaitMs)));
        QTest::qWait(2 * int(JobThread::kGrace.count()));
        QCOMPARE(expired.count(), 0);
    }

    // Once it has committed to finish (a save), a job is neither said to be stalled nor let go of.
    void committedJobIsNeverLetGo() {
        JobThread thread;
        Gate gate;
        std::atomic<bool> committed{false};
        thread.Start([&](JobLink& link) {
            committed = link.CommitToFinish();
            gate.Wait();
        });
        QTRY_VERIFY(gate.entered);
        QVERIFY(committed);
        QSignalSpy expired(&thread, &JobThread::graceExpired);
        thread.Cancel();
        QTest::qWait(2 * int(JobThread::kGrace.count()));
        QCOMPARE(expired.count(), 0);
        QCOMPARE(thread.LetGo(), JobThread::Stopped::Finishing);
        QCOMPARE(thread.StopWithin(), JobThread::Stopped::Finishing);
        QVERIFY(thread.IsRunning());
        gate.open = true;
        thread.Join();
        QVERIFY(!thread.IsRunning());
    }

    // A request that came first wins: the job must not begin what it could not be stopped in.
    void noCommitAfterARequest_data() {
        QTest::addColumn<int>("request");
        QTest::newRow("cancel") << 0;
        QTest::newRow("stop") << 1;
        QTest::newRow("let go") << 2;
    }
    void noCommitAfterARequest() {
        QFETCH(int, request);
        JobThread thread;
        struct Shared {
            Gate gate;
            std::atomic<bool> committed{true};
            std::atomic<bool> done{false};
        };
        // Shared: a job that is let go of outlives this function.
        auto shared = std::make_shared<Shared>();
        thread.Start([shared](JobLink& link) {
            shared->gate.Wait();
            shared->committed = link.CommitToFinish();
            shared->done = true;
        });
        QTRY_VERIFY(shared->gate.entered);
        if (request == 0) {
            thread.Cancel();
        } else if (request == 1) {
            thread.RequestStop();
        } else {
            QCOMPARE(thread.LetGo(), JobThread::Stopped::LetGo);
        }
        shared->gate.open = true;
        QTRY_VERIFY(shared->done);
        QVERIFY(!shared->committed);
        thread.Join();
    }

    // The task over it: rows found before the job stalled are handed over when it is let go of, and the
    // job ends as cancelled.
    void taskLetsGoOfAStalledJobWithItsRows() {
        ChecksumTask task;
        // Shared: the job that is let go of outlives this function.
        auto gate = std::make_shared<Gate>();
        std::vector<ChecksumRow> arrived;
        connect(&task, &ChecksumTask::rowsArrived, this,
                [&](const std::vector<ChecksumRow>& rows) { arrived.insert(arrived.end(), rows.begin(), rows.end()); });
        QSignalSpy finished(&task, &ChecksumTask::finished);
        QVERIFY(task.Start([gate](ChecksumTask::Channel& channel) {
            channel.AddRow(Row("before"));
            gate->Wait();
            return ChecksumJobOutcome{};
        }));
        QTRY_VERIFY(gate->entered);
        task.Cancel();
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(finished.first().first().value<ChecksumJobOutcome>().end, ChecksumJobEnd::Cancelled);
        QCOMPARE(arrived.size(), size_t(1));
        QCOMPARE(arrived.front().name.text, QStringLiteral("before"));
        QVERIFY(!task.IsRunning());
        gate->open = true;
    }

    // A save under way is waited for by Stop and by the task's end, however long it takes.
    void taskWaitsForASave() {
        Gate gate;
        std::atomic<bool> saved{false};
        auto work = [&](ChecksumTask::Channel& channel) {
            if (!channel.CommitToFinish()) {
                return ChecksumJobOutcome{ChecksumJobEnd::Cancelled, QString()};
            }
            gate.Wait();
            saved = true;
            return ChecksumJobOutcome{};
        };
        {
            ChecksumTask task;
            QSignalSpy committed(&task, &ChecksumTask::committed);
            QSignalSpy finished(&task, &ChecksumTask::finished);
            QVERIFY(task.Start(work));
            QVERIFY(committed.wait(kWaitMs));
            QVERIFY(task.IsCommitted());
            task.Stop();
            QVERIFY(task.IsRunning());
            QCOMPARE(finished.count(), 0);
            gate.open = true;
            QVERIFY(finished.wait(kWaitMs));
            QCOMPARE(finished.first().first().value<ChecksumJobOutcome>().end, ChecksumJobEnd::Completed);
            QVERIFY(saved);
        }
        gate.open = false;
        gate.entered = false;
        saved = false;
        std::thread opener([&gate] {
            QThread::msleep(2 * JobThread::kGrace.count());
            gate.open = true;
        });
        {
            ChecksumTask task;
            QVERIFY(task.Start(work));
            QTRY_VERIFY(gate.entered);
            // The task goes away while the job saves: it waits for the file to be whole.
        }
        opener.join();
        QVERIFY(saved);
    }
};

QTEST_GUILESS_MAIN(TestJobThread)
#include "tst_jobthread.moc"
