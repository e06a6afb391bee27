// The window's background worker: runs the file digest job on a thread of its own, one job at a
// time, and hands its progress reports and its ending to the window's thread as signals, in the
// order the job posted them. A job stuck in a read that never returns can be let go of (JobThread):
// nothing it emits afterwards is delivered, and it keeps what it was handed until its thread ends.
#pragma once

#include "engine/DigestJob.h"
#include "engine/EvpDigest.h"
#include "ui/JobThread.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace quorvel {

// What a job takes from the window, bound when it starts: a job that was let go of may outlive the
// window, so it reaches nothing of the window's own.
struct JobArgument {
    std::shared_ptr<InputArguments> request;
    unsigned char* buffer = nullptr;
    int32_t chunkSize = 0;
    DigestFactory makeDigest = MakeEvpDigest;
    FileReader readFile = PosixRead;
};

// A completed job's record, or the failure text of a digest step.
using JobResult = std::variant<std::shared_ptr<OutputArguments>, QString>;

// The job's handler is given these on the job's thread.
struct DoWorkEventArgs {
    JobArgument Argument;
    JobResult Result;
    bool Cancel = false; // set by a job that saw the cancellation: it has no result
    // This job's requests and report channel. It lasts as long as the job's thread, so a job that may
    // be let go of uses this one, never the worker.
    JobWorker* Worker = nullptr;
};

// How a job ended: with an error (it threw), cancelled, or with its result.
struct RunWorkerCompletedEventArgs {
    std::exception_ptr Error;
    bool Cancelled = false;
    JobResult Result;
};

class BackgroundWorker : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWorker(QObject* parent = nullptr);
    // Waits for a running job that was not let go of: whatever it reads must outlive it.
    ~BackgroundWorker() override;

    bool WorkerReportsProgress = false;
    bool WorkerSupportsCancellation = false;

    // The job: runs on the job's thread, taken as it stands when a job starts. Not a signal, since a
    // job that was let go of may outlive the worker; it reaches the window only through its argument.
    std::function<void(DoWorkEventArgs& e)> DoWork;

    // Starts the job with fresh requests. Returns false, starting nothing, while a job has not yet
    // delivered its ending.
    bool RunWorkerAsync(JobArgument argument);
    void CancelAsync();
    bool CancellationPending() const;
    // The stronger request of an owner that goes away: the job stops also between files and while
    // it waits. Implies a cancel, whether or not the worker supports cancellation.
    void RequestStop();
    bool StopRequested() const;
    // True from the start until the ending has been delivered or the job was let go of.
    bool IsBusy() const { return m_receiver != nullptr; }

    // Blocks until the job's handler has returned. Its ending is still delivered later, if the
    // worker is still alive to deliver it.
    void WaitForJobEnd();
    // The same for at most timeout; false when the handler is still running then.
    bool WaitForJobEnd(std::chrono::milliseconds timeout);

    // Lets go of the running job, typically one stuck in a read: it is asked to stop, its ending is
    // never delivered and no report it emitted is handled any more; keepAlive stays alive until its
    // thread ends. The worker is idle at once and can start the next job.
    void Abandon(std::shared_ptr<void> keepAlive);
    // What an owner that goes away does: asks the job to stop, gives it the grace to come back, and
    // abandons it, handing it keepAlive, if it does not.
    void StopWithinGrace(std::shared_ptr<void> keepAlive);

Q_SIGNALS:
    // On the owner's thread, every report of a job before its ending.
    void ProgressChanged(int ProgressPercentage, const std::shared_ptr<Progress>& UserState);
    void RunWorkerCompleted(const RunWorkerCompletedEventArgs& e);
    // A cancelled job has not come back within the grace: its owner lets go of it (Abandon), handing
    // it what it still reads into.
    void JobStalled();

private:
    // The job's thread, its requests and the grace of a cancel.
    JobThread m_thread;
    // Receives the running job's signals; deleting it cuts the job off. Null while idle.
    QObject* m_receiver = nullptr;
};

} // namespace quorvel
