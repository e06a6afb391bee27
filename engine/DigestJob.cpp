#include "engine/DigestJob.h"

#include "engine/FileNames.h"
#include "engine/UserLocale.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>

#include <sys/prctl.h>

namespace quorvel {

int32_t PercentOf(int64_t done, int64_t size) {
    const double percent = std::floor(static_cast<double>(done) / static_cast<double>(size) * 100.0);
    if (std::isnan(percent)) {
        return 0;
    }
    if (percent >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (percent <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(percent);
}

void SortPathsForUser(QStringList& paths) {
    const QCollator collator = UserCollator();
    std::stable_sort(paths.begin(), paths.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void PauseOneMillisecond() {
    // The default 50 us timer slack turns a 1 ms sleep into about 1.1 ms; over thousands of
    // chunks that is a tenth of the job's time. The setting is per thread and costs nothing.
    thread_local const bool slackLowered = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)slackLowered;
    // Even then a wake-up comes some tens of microseconds late (more on a virtual machine). Aim
    // that much early, learning the lateness from the previous pauses of this thread, so that the
    // pause averages 1 ms without ever spinning.
    constexpr int64_t kPause = 1'000'000;
    constexpr int64_t kMaxLead = kPause / 2;
    thread_local int64_t lead = 50'000;

    auto nanoseconds = [](const timespec& t) {
        return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t target = nanoseconds(now) + kPause;
    const int64_t wake = target - lead;
    const timespec deadline{static_cast<time_t>(wake / 1'000'000'000), static_cast<long>(wake % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t late = nanoseconds(now) - target;
    lead = std::clamp<int64_t>(lead + late / 8, 0, kMaxLead);
}

JobOutcome RunFileDigestJob(InputArguments& request, unsigned char* btWorkBuffer, int32_t iChunkSize, JobWorker& worker,
                            const DigestFactory& makeDigest, const FileReader& readFile) {
    std::array<unsigned char, kMaxDigestLength> digest{};

    auto result = std::make_shared<OutputArguments>();
    result->alg = request.alg;
    result->tab = request.tab;

    auto progress = std::make_shared<Progress>();
    progress->iNumberOfFiles = static_cast<int32_t>(request.L_Files.size());
    progress->iProcessing = 0;
    progress->tab = request.tab;

    SortPathsForUser(request.L_Files);

    const EAlgorithm alg = request.alg;
    const bool pausePerChunk = alg != EAlgorithm::MD5;
    const size_t chunkSize = iChunkSize > 0 ? static_cast<size_t>(iChunkSize) : 0;

    auto failed = [&](DigestStep step, const QString& path) {
        JobOutcome outcome;
        outcome.kind = JobOutcome::Kind::Failed;
        outcome.failureText = StepFailureText(alg, step) + FileNameForText(path);
        return outcome;
    };
    auto cancelled = [] {
        JobOutcome outcome;
        outcome.kind = JobOutcome::Kind::Cancelled;
        return outcome;
    };

    for (const QString& path : std::as_const(request.L_Files)) {
        if (worker.StopRequested()) {
            return cancelled();
        }
        ++progress->iProcessing;
        result->L_Files.append(path);

        InputFile file = InputFile::Open(QFile::encodeName(path));
        if (!file.IsOpen()) {
            const unsigned int error = static_cast<unsigned int>(file.Error());
            result->L_Hashes.append(QStringLiteral("Error (%1) opening ").arg(error) + FileNameForText(path));
            continue;
        }

        // Feeds the percentage; a pipe measures as -1 and a procfs file as 0.
        const int64_t size = file.SizeAtOpen();

        int64_t digested = 0;
        const std::unique_ptr<StreamingDigest> context = makeDigest(alg);
        if (context->Init() != 1) {
            return failed(DigestStep::Init, path);
        }

        const StopRequest stop = [&worker] {
            return worker.CancellationPending() || worker.StopRequested();
        };
        int readError = 0;
        for (;;) {
            const Chunk chunk = file.ReadChunk(btWorkBuffer, chunkSize, stop, readFile);
            if (chunk.stopped || worker.StopRequested()) {
                return cancelled();
            }
            if (chunk.error != 0 || chunk.size == 0) {
                readError = chunk.error;
                break;
            }
            if (context->Update(btWorkBuffer, chunk.size) != 1) {
                return failed(DigestStep::Update, path);
            }
            if (worker.CancellationPending()) {
                return cancelled();
            }
            digested += static_cast<int64_t>(chunk.size);
            worker.ReportProgress(PercentOf(digested, size), progress);
            if (pausePerChunk) {
                PauseOneMillisecond();
            }
        }

        // A file whose data did not come whole gets an entry in place of a digest of a part of it.
        if (readError != 0) {
            const unsigned int error = static_cast<unsigned int>(readError);
            result->L_Hashes.append(QStringLiteral("Error (%1) reading ").arg(error) + FileNameForText(path));
        } else if (file.HasShrunk(digested)) {
            result->L_Hashes.append(QStringLiteral("File shrank while reading ") + FileNameForText(path));
        } else {
            if (context->Final(digest.data()) != 1) {
                return failed(DigestStep::Final, path);
            }
            result->L_Hashes.append(Hex_To_String(digest.data(), DigestLength(alg)));
        }
        file = InputFile();
        PauseOneMillisecond();
    }

    JobOutcome outcome;
    outcome.kind = JobOutcome::Kind::Completed;
    outcome.result = std::move(result);
    return outcome;
}

} // namespace quorvel
