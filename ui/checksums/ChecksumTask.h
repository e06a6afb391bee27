// A checksum-file job on a thread of its own, seen from the window. What the job finds is handed
// over in batches, at most one a frame, so that the window stays responsive however fast rows
// come; its end is told once every batch before it has been; and a job stuck in a read that does
// not return (a hung network mount, a FIFO without a writer) is let go of after the grace of its
// JobThread, unless it has begun to save: a save is never left half done.
//
// The job touches nothing of the window: only its Channel, which it shares with the task and which
// outlives a task that let go of it.
#pragma once

#include "engine/ChecksumJobs.h"
#include "ui/JobThread.h"
#include "ui/checksums/ChecksumRow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel {

class ChecksumTask : public QObject {
    Q_OBJECT
public:
    // The job's side. Everything in it may be touched from the job's thread.
    class Channel {
    public:
        ChecksumProgress progress;

        // The window's cancel, as the engine's jobs take it.
        const std::atomic<bool>& Cancel() const { return m_link->cancel; }
        void AddRow(ChecksumRow row);
        // A checksum file has been read: its lines, and the folder its names are taken from.
        void ListRead(std::shared_ptr<const ChecksumList> list, QString folder);
        // Before a step that must finish once begun (a save): false, when the job was cancelled
        // already and must end without it. The window is told (committed()).
        bool CommitToFinish();

    private:
        friend class ChecksumTask;
        struct ListFacts {
            std::shared_ptr<const ChecksumList> list;
            QString folder;
        };
        void Finish(ChecksumJobOutcome outcome);
        void WakeLocked();

        JobLink* m_link = nullptr; // set on the job's thread before the work begins
        std::mutex m_mutex;
        ChecksumTask* m_owner = nullptr; // null once the task let go of the job
        bool m_wakePosted = false;
        bool m_committed = false;
        std::vector<ChecksumRow> m_rows;
        std::vector<ListFacts> m_lists;
        std::optional<ChecksumJobOutcome> m_end;
    };
    // Runs on the job's thread. Exceptions end the job as Failed.
    using Work = std::function<ChecksumJobOutcome(Channel&)>;

    explicit ChecksumTask(QObject* parent = nullptr);
    // Stops a running job as Stop() does, without telling anyone.
    ~ChecksumTask() override;

    // Starts the work on a new thread; false while a job runs.
    bool Start(Work work);
    bool IsRunning() const { return m_running; }
    // The running job has begun a step that must finish (a save): it can no longer be cancelled.
    bool IsCommitted() const { return m_running && m_thread.Link().Committed(); }
    // Asks the job to stop. If it has not come back within the grace, it is let go of and ends as
    // cancelled at once; what it found until then is still handed over.
    void Cancel();
    // Cancels and waits for the job to end until the deadline (at most the grace from now), then
    // lets go of it, and finished() has been emitted when this returns; except for a job that has
    // committed to finish, which is still running then (IsRunning()).
    void Stop(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    // The running job's progress (or the last job's).
    const ChecksumProgress& Progress() const { return m_channel->progress; }

    // The longest a batch waits to be handed over while the job runs.
    static constexpr int kFrameMs = 16;

Q_SIGNALS:
    void listRead(const std::shared_ptr<const quorvel::ChecksumList>& list, const QString& folder);
    void rowsArrived(const std::vector<quorvel::ChecksumRow>& rows);
    void committed();
    void finished(const quorvel::ChecksumJobOutcome& outcome);

private:
    // Invoked by name from the job's thread: the call event is Qt's own, made and freed inside Qt.
    Q_INVOKABLE void Wake();
    // Hands over what the job has delivered, and its end once it has ended.
    void Drain();
    // False for a job that has committed to finish: it is left to finish.
    bool LetGo();
    // The job was let go of: what it delivered is handed over, and it ends as cancelled.
    void HandOverAfterLettingGo();
    void EndAs(const ChecksumJobOutcome& outcome);

    std::shared_ptr<Channel> m_channel;
    JobThread m_thread;
    bool m_running = false;
    bool m_toldCommitted = false;
    QTimer m_drainTimer;
    QElapsedTimer m_sinceDrain;
};

} // namespace quorvel
