// The checksum-file jobs: checking the entries of a checksum file, making one for files and folders,
// and finding the files of a folder that a checksum file does not list.
//
// Each job runs on the calling thread from start to end and needs no event loop: a request goes in,
// results come out one by one through a sink (called on the job's thread, in order), progress is
// published in atomics that any thread may read at any time, and a cancel flag set from any thread
// stops the job within one read block. Unlike the file digest job, these jobs never pause: they read
// in large blocks with sequential read-ahead advice and digest through OpenSSL at full speed.
#pragma once

#include "engine/Algorithm.h"
#include "engine/ChecksumFormat.h"
#include "engine/InputFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

// Read by the caller while the job writes it; speed and time left follow from bytesDone over time.
struct ChecksumProgress {
    std::atomic<int64_t> bytesDone{0};
    std::atomic<int64_t> bytesTotal{-1}; // -1 while unknown; corrected when a file turns out to have changed size
    std::atomic<int64_t> itemsDone{0};
    std::atomic<int64_t> itemsTotal{-1}; // -1 while unknown (a make job learns it after listing folders)
};

enum class ChecksumJobEnd {
    Completed, // every item was handled (problems with single files are results, not endings)
    Cancelled, // the cancel flag was seen; results so far were delivered
    Failed     // the digest itself failed: failureText tells where
};

struct ChecksumJobOutcome {
    ChecksumJobEnd end = ChecksumJobEnd::Completed;
    QString failureText; // Failed: "Internal SHA256_Update error | name"
};

// The reasons this program gives itself; others are the system's texts for an error number.
QString NotRegularFileReason();     // "not a regular file"
QString NameNotUtf8Reason();        // "the file name is not valid UTF-8"
QString ShrankReason();             // "file shrank while reading": what was read is of neither version
QString SystemErrorText(int error); // strerror, in the user's language

// --- Reading a checksum file ---

enum class FileReadError { None, Open, Read };
struct FileReadResult {
    FileReadError error = FileReadError::None;
    int errorNumber = 0;  // errno of the failed open or read (EFBIG: beyond the limit)
    bool regular = false; // a regular file, not a pipe (as "<(command)" gives) or a device
    bool stopped = false; // the stop request ended the wait for a pipe's data
};

// A checksum file ready to be checked.
struct LoadedChecksumFile {
    std::shared_ptr<ChecksumList> list; // what could be read, also after a read error
    QString folder;                     // where its names are taken from: the file's folder; for a pipe, ""
    FileReadResult read;
};

// Reads a checksum file the usual way: untagged lines take the algorithm given, else the one the
// file's name announces, else their length's; names are the file's neighbours, except for a pipe
// ("<(curl ...)") or a descriptor named by path (/dev/stdin, /dev/fd/3), whose names are taken from the
// current folder. A FIFO is waited for until stop says otherwise; more than limit bytes is a read error.
LoadedChecksumFile LoadChecksumFile(const QString& path, ChecksumLineParser& parser,
                                    std::optional<EAlgorithm> algorithm = std::nullopt, const StopRequest& stop = {},
                                    int64_t limit = std::numeric_limits<int64_t>::max());
// Reads the checksum lines on standard input; untagged lines take the algorithm given, else their
// length's, and names are taken from the current folder.
LoadedChecksumFile LoadChecksumStandardInput(ChecksumLineParser& parser,
                                             std::optional<EAlgorithm> algorithm = std::nullopt,
                                             const StopRequest& stop = {});

// The path names one of the program's descriptors rather than a file in a folder: /dev/stdin,
// /dev/fd/N, /proc/self/fd/N, or a link that leads to one of them.
bool NamesInheritedDescriptor(const QString& path);

// --- Opening a file to check: a checksum file, or a download checked against those beside it ---

// A name that marks a checksum file: SHA256SUMS, MD5SUMS and their kin, *SUMS, *sums.txt, *CHECKSUM*,
// FILE.sha256, FILE.md5sum, sha256sum.txt, FILE.DIGESTS, in any case.
bool IsChecksumFileName(QStringView fileName);

enum class OpenedKind {
    ChecksumFile, // its name or its lines say so: it is checked as it is
    Download,     // anything else: checked against the checksum files beside it that list it
    NotAFile      // a folder, FIFO, device, or a path that cannot be looked at: said as a checksum file's is
};

// A checksum file beside a download, with only the download's own entries: those whose name, taken from
// the checksum file's folder, ends in the download's name and leads to the download itself (device and
// inode), "name", "./name" or "sub/name" alike. A FILE.sha256 beside FILE that holds its digest alone, as
// many projects publish it, is read as the line "digest  FILE".
struct ListOfDownload {
    QString path;
    QString folder;
    std::shared_ptr<ChecksumList> entries;
};

// A checksum file beside a download that could not be used, and why: "Permission denied", "Quorvel does
// not check BLAKE2 digests".
struct ListNotUsed {
    QString path;
    QString reason;
};

struct OpenedFile {
    OpenedKind kind = OpenedKind::NotAFile;
    std::vector<ListOfDownload> lists; // Download: every checksum file beside it that lists it
    std::vector<ListNotUsed> notUsed;  // Download: the checksum files beside it that could not be read
};

// Tells what the file is: a checksum file when its name marks it so and its first 64 KiB hold no NUL
// byte, or when they hold no NUL byte and at least one properly formatted checksum line; else a download,
// whose folder is then searched for checksum files that list it. A stop ends a wait for a FIFO.
OpenedFile OpenForChecking(const QString& path, const StopRequest& stop = {});

// --- Checking ---

struct ChecksumCheckRequest {
    std::shared_ptr<const ChecksumList> list;
    QString folder; // relative names are taken from here: the checksum file's folder; empty: the current folder
    bool measureFirst = true; // stat every entry first, so that bytesTotal is known from the start
    FileReader read = PosixRead;
};

struct ChecksumCheckResult {
    size_t index = 0; // the entry's position in list->entries
    CheckStatus status = CheckStatus::Ok;
    int errorNumber = 0; // Missing and most Unreadable: errno; 0 for this program's own reasons
    QString reason;      // Missing and Unreadable: "No such file or directory", "not a regular file", ...
    std::array<unsigned char, kMaxDigestLength> actual{}; // Ok and Failed: the digest computed
    int64_t bytes = 0;                                    // bytes read
};

class ChecksumCheckSink {
public:
    virtual ~ChecksumCheckSink() = default;
    // Once per entry, in the list's order, on the job's thread.
    virtual void EntryChecked(const ChecksumEntry& entry, const ChecksumCheckResult& result) = 0;
};

// Checks every entry: Ok, Failed, Missing (no such file) or Unreadable (with the reason). A FIFO,
// socket or character device is Unreadable ("not a regular file") without being read, so it never
// hangs the job and never passes for an empty file; a block device is read. A name that is not UTF-8
// is Unreadable too. Anything unexpected (std::bad_alloc) propagates to the caller.
ChecksumJobOutcome RunChecksumCheckJob(const ChecksumCheckRequest& request, const std::atomic<bool>& cancel,
                                       ChecksumProgress& progress, ChecksumCheckSink& sink);

// --- Making ---

struct ChecksumMakeRequest {
    QStringList paths;  // files and folders
    QString baseFolder; // names are written relative to it; empty: names are the paths as given
    EAlgorithm alg = EAlgorithm::SHA256;
    bool recursive = true; // false: a folder is an error ("Is a directory"), as sha256sum has it
    // true: every name is sorted in the user's collation order; false: the paths keep the order given
    // and only the files found in each folder are sorted.
    bool sortInputs = true;
    bool dashIsStandardInput = false; // the path "-" reads standard input, as sha256sum has it
    // true: a FIFO, socket or character device given explicitly is read, as sha256sum reads it; false:
    // it is skipped as not a regular file, as it is when found in a folder (a checksum file that lists
    // one could never be checked).
    bool readStreams = true;
    // The checksum file being made: it is never listed, nor its other names (hard links) or the
    // temporary file a save writes beside it.
    QString leaveOut;
    FileReader read = PosixRead;
};

enum class MadeStatus {
    Digested,
    Unreadable, // could not be opened or read (reason given); also a folder's listing that failed
    Skipped     // found in a folder but not a regular file, or a link back into a folder above it
};

struct ChecksumMadeEntry {
    ChecksumName name; // as it is to be written: relative to the base folder, or as given
    QString path;      // the path opened
    MadeStatus status = MadeStatus::Digested;
    int errorNumber = 0;
    QString reason;
    std::array<unsigned char, kMaxDigestLength> digest{}; // Digested
    int64_t bytes = 0;
};

class ChecksumMakeSink {
public:
    virtual ~ChecksumMakeSink() = default;
    // Once per file found, in the order of the checksum file, on the job's thread.
    virtual void EntryMade(const ChecksumMadeEntry& entry) = 0;
};

// Lists the folders first (symbolic links are followed, except into a folder that is already being
// walked above them), then digests every file. A path given explicitly is read even when it is a
// FIFO or a device (as sha256sum reads it) unless readStreams is false; waiting on it is cancellable.
ChecksumJobOutcome RunChecksumMakeJob(const ChecksumMakeRequest& request, const std::atomic<bool>& cancel,
                                      ChecksumProgress& progress, ChecksumMakeSink& sink);

// --- One file, several digests in one read: a download checked against a digest the user gives ---

struct FileDigestsResult {
    bool read = false;                                                // read whole: the digests are its
    std::vector<std::array<unsigned char, kMaxDigestLength>> digests; // in the order of the algorithms
    int errorNumber = 0;                                              // not read: errno, or 0 for our own reasons
    QString reason;
};

// Digests the file with every algorithm given, reading it once. A file that cannot be read whole says
// why in result.reason, and the job still completes.
ChecksumJobOutcome RunFileDigestsJob(const QString& path, const std::vector<EAlgorithm>& algorithms,
                                     const std::atomic<bool>& cancel, ChecksumProgress& progress,
                                     FileDigestsResult& result);

// --- Files a checksum file does not list ---

struct UnlistedFilesRequest {
    QString folder; // walked recursively; the lists' relative names are taken from here
    std::vector<std::shared_ptr<const ChecksumList>> lists;
    QStringList excluded; // never reported: the checksum files themselves
};

class UnlistedFilesSink {
public:
    virtual ~UnlistedFilesSink() = default;
    // Once per regular file not listed, its name relative to the folder, in the user's collation order.
    virtual void FileUnlisted(const ChecksumName& name) = 0;
    // In its place among them, a file or folder that could not be looked at (a folder that cannot be
    // read, a path too long to open), so that nothing is left out without a word.
    virtual void NotSearched(const ChecksumName& name, int errorNumber) = 0;
};

// Names are compared as bytes after removing "." components, repeated slashes and "dir/.." pairs.
ChecksumJobOutcome RunUnlistedFilesJob(const UnlistedFilesRequest& request, const std::atomic<bool>& cancel,
                                       ChecksumProgress& progress, UnlistedFilesSink& sink);

// Orders paths as a file manager lists a tree: component by component, each compared by the user's
// collation (UserLocale.h), so that a folder's files stay together.
// Copies share one collator: use them on one thread.
class PathOrder {
public:
    PathOrder();
    bool operator()(const QString& a, const QString& b) const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace quorvel
