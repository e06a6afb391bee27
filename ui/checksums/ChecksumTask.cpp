#include "ui/checksums/ChecksumTask.h"

#include <QMetaObject>

#include <new>

#include <pthread.h>
#include <sched.h>

namespace quorvel {

void ChecksumTask::Channel::AddRow(ChecksumRow row) {
    std::lock_guard lock(m_mutex);
    m_rows.push_back(std::move(row));
    WakeLocked();
}

void ChecksumTask::Channel::ListRead(std::shared_ptr<const ChecksumList> list, QString folder) {
    std::lock_guard lock(m_mutex);
    m_lists.push_back({std::move(list), std::move(folder)});
    WakeLocked();
}

bool ChecksumTask::Channel::CommitToFinish() {
    if (!m_link->CommitToFinish()) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_committed = true;
    WakeLocked();
    return true;
}

void ChecksumTask::Channel::Finish(ChecksumJobOutcome outcome) {
    std::lock_guard lock(m_mutex);
    m_end = std::move(outcome);
    WakeLocked();
}

void ChecksumTask::Channel::WakeLocked() {
    // Under the lock, so that the task cannot let go of the job (or be destroyed) in between. A wake
    // still queued when the task is destroyed is dropped with it.
    if (m_owner != nullptr && !m_wakePosted) {
        m_wakePosted = true;
        QMetaObject::invokeMethod(m_owner, "Wake", Qt::QueuedConnection);
    }
}

ChecksumTask::ChecksumTask(QObject* parent) : QObject(parent), m_channel(std::make_shared<Channel>()) {
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_drainTimer, &QTimer::timeout, this, &ChecksumTask::Drain);
    connect(&m_thread, &JobThread::graceExpired, this, [this] {
        if (m_running) {
            LetGo();
        }
    });
    m_sinceDrain.start();
}

ChecksumTask::~ChecksumTask() {
    if (!m_running) {
        return;
    }
    // A job that has begun to save is waited for, however long the save takes: the file is then whole.
    if (m_thread.StopWithin() == JobThread::Stopped::Finishing) {
        m_thread.Join();
    }
    std::lock_guard lock(m_channel->m_mutex);
    m_channel->m_owner = nullptr;
}

bool ChecksumTask::Start(Work work) {
    if (m_running) {
        return false;
    }
    m_channel = std::make_shared<Channel>();
    m_channel->m_owner = this;
    m_running = true;
    m_toldCommitted = false;
    m_sinceDrain.restart();
    m_thread.Start([channel = m_channel, work = std::move(work)](JobLink& link) {
        channel->m_link = &link;
        // A batch thread keeps its fair share of the processor, but gives way at once when the window's
        // thread wakes up with something to do: the window answers while the job runs flat out.
        const sched_param batch{};
        (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
        ChecksumJobOutcome outcome;
        try {
            outcome = work(*channel);
        } catch (const std::bad_alloc&) {
            outcome = {ChecksumJobEnd::Failed, QStringLiteral("Out of memory")};
        } catch (...) {
            outcome = {ChecksumJobEnd::Failed, QStringLiteral("Unexpected failure")};
        }
        channel->Finish(std::move(outcome));
    });
    return true;
}

void ChecksumTask::Cancel() {
    if (m_running) {
        m_thread.Cancel();
    }
}

void ChecksumTask::Stop(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!m_running) {
        return;
    }
    switch (m_thread.StopWithin(deadline)) {
    case JobThread::Stopped::Ended:
        Drain();
        break;
    case JobThread::Stopped::LetGo:
        HandOverAfterLettingGo();
        break;
    case JobThread::Stopped::Finishing:
        break; // it saves: it finishes, and says so
    }
}

void ChecksumTask::Wake() {
    if (m_drainTimer.isActive()) {
        return;
    }
    const qint64 since = m_sinceDrain.elapsed();
    m_drainTimer.start(since >= kFrameMs ? 0 : static_cast<int>(kFrameMs - since));
}

void ChecksumTask::Drain() {
    if (!m_running) {
        return;
    }
    std::vector<ChecksumRow> rows;
    std::vector<Channel::ListFacts> lists;
    std::optional<ChecksumJobOutcome> end;
    bool saving = false;
    {
        std::lock_guard lock(m_channel->m_mutex);
        rows.swap(m_channel->m_rows);
        lists.swap(m_channel->m_lists);
        end = m_channel->m_end;
        saving = m_channel->m_committed;
        m_channel->m_wakePosted = false;
    }
    m_sinceDrain.restart();
    // The channel of this job: a slot below may start the next one.
    const std::shared_ptr<Channel> channel = m_channel;
    for (const Channel::ListFacts& facts : lists) {
        Q_EMIT listRead(facts.list, facts.folder);
    }
    if (!rows.empty()) {
        Q_EMIT rowsArrived(rows);
    }
    if (saving && !m_toldCommitted && channel == m_channel) {
        m_toldCommitted = true;
        Q_EMIT committed();
    }
    if (end && m_running && channel == m_channel) {
        m_thread.Join();
        EndAs(*end);
    }
}

bool ChecksumTask::LetGo() {
    switch (m_thread.LetGo()) {
    case JobThread::Stopped::Ended:
        Drain(); // it has just ended after all
        return true;
    case JobThread::Stopped::LetGo:
        HandOverAfterLettingGo();
        return true;
    case JobThread::Stopped::Finishing:
        break;
    }
    return false; // it is saving: it finishes, and says so
}

void ChecksumTask::HandOverAfterLettingGo() {
    std::vector<ChecksumRow> rows;
    {
        std::lock_guard lock(m_channel->m_mutex);
        m_channel->m_owner = nullptr;
        // What it found before it stalled is still its result.
        rows.swap(m_channel->m_rows);
    }
    if (!rows.empty()) {
        Q_EMIT rowsArrived(rows);
    }
    EndAs({ChecksumJobEnd::Cancelled, QString()});
}

void ChecksumTask::EndAs(const ChecksumJobOutcome& outcome) {
    m_running = false;
    m_thread.StopGrace();
    m_drainTimer.stop();
    Q_EMIT finished(outcome);
}

} // namespace quorvel
