#include "ui/JobThread.h"

namespace quorvel {

bool JobLink::CommitToFinish() {
    std::lock_guard lock(m_mutex);
    if (cancel || stop || m_letGo) {
        return false;
    }
    m_committed = true;
    return true;
}

bool JobLink::Committed() const {
    std::lock_guard lock(m_mutex);
    return m_committed;
}

JobThread::JobThread(QObject* parent) : QObject(parent), m_link(std::make_shared<JobLink>()) {
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        // A job that has returned meanwhile ends the ordinary way, and one that has begun its last
        // step is left to finish it.
        if (IsRunning() && !WaitUntil(std::chrono::steady_clock::now()) && !m_link->Committed()) {
            Q_EMIT graceExpired();
        }
    });
}

JobThread::~JobThread() {
    if (IsRunning()) {
        RequestStop();
        Join();
    }
}

void JobThread::Start(std::function<void(JobLink&)> body) {
    Join();
    m_grace.stop();
    m_link = std::make_shared<JobLink>();
    std::promise<void> returned;
    m_returned = returned.get_future();
    m_thread = std::thread([link = m_link, body = std::move(body), returned = std::move(returned)]() mutable {
        body(*link);
        // Released here, on the job's thread, once nothing of the job runs any more.
        std::shared_ptr<void> keepAlive;
        {
            std::lock_guard lock(link->m_mutex);
            keepAlive.swap(link->m_keepAlive);
            link->m_returned = true;
        }
        keepAlive.reset();
        returned.set_value();
    });
}

void JobThread::Cancel() {
    m_link->cancel = true;
    if (IsRunning() && !m_grace.isActive()) {
        m_grace.start(kGrace);
    }
}

void JobThread::RequestStop() {
    // In this order: a job that sees the stop sees the cancel it implies.
    m_link->cancel = true;
    m_link->stop = true;
}

bool JobThread::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    if (!IsRunning()) {
        return true;
    }
    if (m_returned.wait_until(deadline) != std::future_status::ready) {
        return false;
    }
    m_thread.join();
    return true;
}

void JobThread::Join() {
    if (IsRunning()) {
        m_thread.join();
    }
}

JobThread::Stopped JobThread::LetGo(std::shared_ptr<void> keepAlive) {
    if (!IsRunning()) {
        return Stopped::Ended;
    }
    RequestStop();
    bool returned = false;
    {
        std::lock_guard lock(m_link->m_mutex);
        if (m_link->m_committed) {
            return Stopped::Finishing;
        }
        returned = m_link->m_returned;
        if (!returned) {
            m_link->m_letGo = true;
            m_link->m_keepAlive = std::move(keepAlive);
        }
    }
    m_grace.stop();
    if (returned) {
        // keepAlive goes with this call: nothing of the job uses it any more.
        Join();
        return Stopped::Ended;
    }
    m_thread.detach();
    m_returned = {};
    return Stopped::LetGo;
}

JobThread::Stopped JobThread::StopWithin(std::optional<std::chrono::steady_clock::time_point> deadline,
                                         std::shared_ptr<void> keepAlive) {
    if (!IsRunning()) {
        return Stopped::Ended;
    }
    RequestStop();
    const auto latest = std::chrono::steady_clock::now() + kGrace;
    if (WaitUntil(deadline ? std::min(*deadline, latest) : latest)) {
        return Stopped::Ended;
    }
    return LetGo(std::move(keepAlive));
}

} // namespace quorvel
