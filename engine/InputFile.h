// The one way the program reads a file: the file digest job, the checksum jobs, the lists they read
// and the report's version resource all open and read through InputFile.
//
// - Opening never waits: a FIFO without a writer opens at once, and a folder is refused as the open
//   failure it is (on Linux it would open and read as empty, passing the digest of nothing off as the
//   folder's).
// - Regular files and block devices always have data ready and are read the ordinary blocking way,
//   with sequential read-ahead advice. Pipes, FIFOs, sockets and terminals are read without blocking,
//   so that waiting for them is done in short slices between which the caller can stop it.
// - A FIFO reads as ended whenever it has no writer, also before its first writer has come: its end is
//   the end only once a writer has been there and gone.
// - A read error ends the data with its errno, and a regular file that ended before the size it had
//   when it was opened (and is still that short) has shrunk: in both cases the data is not whole, and
//   a digest of it would be the digest of neither version.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

namespace quorvel {

// Reads up to size bytes of an open file into buffer, as ::read does: the count, 0 at the end, or -1
// with errno set. Tests put a reader here that fails, stalls or comes up short.
using FileReader = std::function<ssize_t(int fd, void* buffer, size_t size)>;
ssize_t PosixRead(int fd, void* buffer, size_t size);

// Asked while a read waits for a stream's data: true stops the wait.
using StopRequest = std::function<bool()>;

// What one fill of a buffer gave.
struct Chunk {
    size_t size = 0;      // 0 at the end of the data
    int error = 0;        // errno of a failed read: the data is not whole
    bool stopped = false; // the stop request was seen while waiting for data
};

class InputFile {
public:
    // Not open; Error() is EBADF.
    InputFile() = default;
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the file at the native path, as described above. When it fails, Error() tells why
    // (EISDIR for a folder).
    static InputFile Open(const QByteArray& nativePath);
    // Reads a descriptor the program was handed (standard input), as it is: it is not made
    // non-blocking, since its open file may be shared with other programs, and it is not closed.
    static InputFile Borrow(int fd);

    bool IsOpen() const { return m_fd >= 0; }
    int Error() const { return m_error; }
    int Descriptor() const { return m_fd; }
    // The file's type bits (S_IFREG, S_IFIFO, ...) and size when it was opened. A regular file's size,
    // and a block device's; -1 for anything that cannot be measured (a pipe).
    mode_t Type() const { return m_type; }
    int64_t SizeAtOpen() const { return m_size; }
    bool IsRegular() const { return S_ISREG(m_type); }

    // Fills the buffer as fread() does: short only at the end of the data. A stream with nothing to give
    // yet is waited for in slices of kWaitSliceMs, asking stop between them.
    Chunk ReadChunk(unsigned char* buffer, size_t size, const StopRequest& stop, const FileReader& read = PosixRead);
    // After the data ended, having read dataRead bytes: a regular file that ended short of its size at
    // open and is still that short.
    bool HasShrunk(int64_t dataRead) const;
    // Reads len bytes at offset; false when the file gives fewer (it may have shrunk) or fails.
    bool ReadAt(uint64_t offset, void* buffer, size_t len) const;
    // Reads everything that is left into contents (appended), the stop request asked as ReadChunk does.
    // Stops at limit bytes, with error EFBIG, when the data goes beyond it.
    Chunk ReadAll(QByteArray& contents, const StopRequest& stop, int64_t limit);

    // How long one wait for a stream's data lasts before stop is asked again.
    static constexpr int kWaitSliceMs = 50;

private:
    void Close();

    int m_fd = -1;
    bool m_owned = false;
    int m_error = EBADF;
    mode_t m_type = 0;
    int64_t m_size = -1;
};

} // namespace quorvel
