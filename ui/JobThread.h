// A job's own thread, seen from the window's thread: the one place that knows how long a job is given
// to come back once it was asked to stop, and how it is let go of when it does not come back (a read
// stuck in a hung network mount or a stalled device never returns, and the window must not wait for it).
//
// The window and the job share a JobLink: the window's requests, and the job's word that it has begun a
// step that must not be left half done, a save. Such a job is never let go of: it either finishes the
// step and says so, or, asked to stop before it began, never begins it.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quorvel {

class JobLink {
public:
    std::atomic<bool> cancel{false}; // the user's cancel
    std::atomic<bool> stop{false};   // the stronger request of an owner that goes away; implies cancel

    // On the job's thread, before a step that must finish once begun (a save). False, committing to
    // nothing, when the job was already asked to cancel or stop: it ends then without the step.
    bool CommitToFinish();
    bool Committed() const;

private:
    friend class JobThread;
    mutable std::mutex m_mutex;
    bool m_committed = false;
    bool m_letGo = false;
    bool m_returned = false;           // the body has returned; nothing of the job runs any more
    std::shared_ptr<void> m_keepAlive; // what a job that was let go of still uses
};

class JobThread : public QObject {
    Q_OBJECT
public:
    // How long a job is given to come back after a cancel before it is let go of.
    static constexpr std::chrono::milliseconds kGrace{300};

    explicit JobThread(QObject* parent = nullptr);
    // A job still running (not let go of) is asked to stop and waited for: whatever it reads must
    // outlive it. Owners let go of a stalled job before they go.
    ~JobThread() override;

    // Runs body on a thread of its own with a fresh link. A previous job must have been waited for
    // or let go of.
    void Start(std::function<void(JobLink&)> body);
    // From the start until the job has been waited for or let go of.
    bool IsRunning() const { return m_thread.joinable(); }
    // The running job's link, or the last one's.
    JobLink& Link() const { return *m_link; }

    // Asks the job to cancel. If it has not ended when the grace has passed, and has not committed to
    // finish, graceExpired() tells the owner to let go of it.
    void Cancel();
    // Asks the job to stop (and cancel), without a grace timer.
    void RequestStop();
    // Blocks until the job's body has returned or the deadline has passed; true when it has returned,
    // and it is then waited for. A deadline of now() only looks.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    bool WaitFor(std::chrono::milliseconds timeout) { return WaitUntil(std::chrono::steady_clock::now() + timeout); }
    // Waits for the job's body to return, however long that takes.
    void Join();
    // How a job that was asked to stop came to be over, or not.
    enum class Stopped {
        Ended,    // its body returned, and it has been waited for
        LetGo,    // it is stuck: let go of, with what it still uses
        Finishing // it has committed to finish (a save), and still runs
    };
    // Lets go of the running job: it is asked to stop, keepAlive (the buffers it reads into) lives on
    // until its body has returned, and the owner can start the next job at once. A job that has
    // returned meanwhile is waited for instead, and one that has committed to finish is left running.
    Stopped LetGo(std::shared_ptr<void> keepAlive = {});
    // What an owner that goes away does: asks the job to stop, waits for it until the deadline (at most
    // the grace from now), and lets go of it, handing it keepAlive, if it has not come back by then.
    Stopped StopWithin(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                       std::shared_ptr<void> keepAlive = {});
    // Ends the grace timer of a cancel, once the job's ending has been dealt with.
    void StopGrace() { m_grace.stop(); }

Q_SIGNALS:
    void graceExpired();

private:
    std::shared_ptr<JobLink> m_link;
    std::thread m_thread;
    std::future<void> m_returned; // ready once the body has returned
    QTimer m_grace;
};

} // namespace quorvel
