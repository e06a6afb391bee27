// The window's background worker: the job's thread, its requests, and its signals back to the window.
#include "ui/BackgroundWorker.h"

namespace quorvel {

namespace {

// One job's way back to the worker, and the engine's worker interface for the job. The job's thread
// owns it for as long as it runs, so emitting never races with its end; the worker cuts the way back
// by deleting the receiver of its signals, after which Qt delivers nothing more to it, not even what
// is already queued.
class WorkerJob : public QObject, public JobWorker {
    Q_OBJECT
public:
    explicit WorkerJob(bool reportsProgress) : m_reportsProgress(reportsProgress) {
        // Belongs to no thread: it emits on the job's thread and is freed by whichever side lets go last.
        moveToThread(nullptr);
    }

    // On the job's thread, before anything else: the requests it answers to.
    void Attach(const JobLink& link) { m_link = &link; }

    bool CancellationPending() const override { return m_link->cancel; }
    bool StopRequested() const override { return m_link->stop; }
    void ReportProgress(int32_t percentProgress, const std::shared_ptr<Progress>& userState) override {
        if (m_reportsProgress) {
            Q_EMIT Reported(percentProgress, userState);
        }
    }

Q_SIGNALS:
    void Reported(int percentProgress, const std::shared_ptr<Progress>& userState);
    void Ended(const RunWorkerCompletedEventArgs& e);

private:
    const JobLink* m_link = nullptr; // lives as long as the job's thread
    const bool m_reportsProgress;
};

} // namespace

BackgroundWorker::BackgroundWorker(QObject* parent) : QObject(parent) {
    connect(&m_thread, &JobThread::graceExpired, this, &BackgroundWorker::JobStalled);
}

BackgroundWorker::~BackgroundWorker() {
    WaitForJobEnd();
}

bool BackgroundWorker::RunWorkerAsync(JobArgument argument) {
    if (IsBusy()) {
        return false;
    }
    auto job = std::make_shared<WorkerJob>(WorkerReportsProgress);
    m_receiver = new QObject(this);
    // Queued: the job emits on its own thread, and the owner's thread handles what it emitted in order.
    connect(
        job.get(), &WorkerJob::Reported, m_receiver,
        [this](int percent, const std::shared_ptr<Progress>& state) { Q_EMIT ProgressChanged(percent, state); },
        Qt::QueuedConnection);
    connect(
        job.get(), &WorkerJob::Ended, m_receiver,
        [this](const RunWorkerCompletedEventArgs& e) {
            WaitForJobEnd();
            m_thread.StopGrace();
            m_receiver->deleteLater();
            m_receiver = nullptr;
            Q_EMIT RunWorkerCompleted(e);
        },
        Qt::QueuedConnection);

    m_thread.Start([job, work = DoWork, argument = std::move(argument)](JobLink& link) mutable {
        job->Attach(link);
        RunWorkerCompletedEventArgs ending;
        try {
            DoWorkEventArgs e{std::move(argument), {}, false, job.get()};
            if (work) {
                work(e);
            }
            ending.Cancelled = e.Cancel;
            if (!e.Cancel) {
                ending.Result = std::move(e.Result);
            }
        } catch (...) {
            ending.Error = std::current_exception();
        }
        // Queued after every report of this job, so it is handled after them.
        Q_EMIT job->Ended(ending);
    });
    return true;
}

void BackgroundWorker::CancelAsync() {
    if (WorkerSupportsCancellation) {
        m_thread.Cancel();
    }
}

bool BackgroundWorker::CancellationPending() const {
    return m_thread.Link().cancel;
}

void BackgroundWorker::RequestStop() {
    m_thread.RequestStop();
}

bool BackgroundWorker::StopRequested() const {
    return m_thread.Link().stop;
}

void BackgroundWorker::WaitForJobEnd() {
    m_thread.Join();
}

bool BackgroundWorker::WaitForJobEnd(std::chrono::milliseconds timeout) {
    return m_thread.WaitFor(timeout);
}

void BackgroundWorker::Abandon(std::shared_ptr<void> keepAlive) {
    if (!IsBusy()) {
        return;
    }
    m_thread.LetGo(std::move(keepAlive));
    delete m_receiver;
    m_receiver = nullptr;
}

void BackgroundWorker::StopWithinGrace(std::shared_ptr<void> keepAlive) {
    if (IsBusy() && m_thread.StopWithin(std::nullopt, std::move(keepAlive)) == JobThread::Stopped::LetGo) {
        delete m_receiver;
        m_receiver = nullptr;
    }
}

} // namespace quorvel

#include "BackgroundWorker.moc"
