#include "engine/InputFile.h"

#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quorvel {

namespace {

// A FIFO reads as ended (read() gives 0) whenever it has no writer, also before its first writer has
// come. Linux reports POLLHUP only once a writer that was there at or after our open has gone, which
// tells the true end from a writer that has not come yet.
bool FifoWriterHasGone(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLHUP) != 0;
}

bool ReadsBlocking(mode_t type) {
    return S_ISREG(type) || S_ISBLK(type);
}

} // namespace

ssize_t PosixRead(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

InputFile::~InputFile() {
    Close();
}

InputFile::InputFile(InputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_owned(std::exchange(other.m_owned, false)), m_error(other.m_error),
      m_type(other.m_type), m_size(other.m_size) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_owned = std::exchange(other.m_owned, false);
        m_error = other.m_error;
        m_type = other.m_type;
        m_size = other.m_size;
    }
    return *this;
}

void InputFile::Close() {
    if (m_fd >= 0 && m_owned) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_owned = false;
}

InputFile InputFile::Open(const QByteArray& nativePath) {
    InputFile file;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.m_error = errno;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        file.m_error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return file;
    }
    file.m_fd = fd;
    file.m_owned = true;
    file.m_error = 0;
    file.m_type = st.st_mode & S_IFMT;
    if (ReadsBlocking(file.m_type)) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    if (S_ISREG(file.m_type)) {
        file.m_size = static_cast<int64_t>(st.st_size);
        // Doubles the kernel's read-ahead.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    } else if (S_ISBLK(file.m_type)) {
        // A block device's size is where its end is.
        file.m_size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
    }
    return file;
}

InputFile InputFile::Borrow(int fd) {
    InputFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.m_error = errno;
        return file;
    }
    file.m_fd = fd;
    file.m_owned = false;
    file.m_error = 0;
    file.m_type = st.st_mode & S_IFMT;
    if (S_ISREG(file.m_type)) {
        // What is left of it from where the descriptor stands.
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        file.m_size = at >= 0 ? static_cast<int64_t>(st.st_size) - at : static_cast<int64_t>(st.st_size);
    }
    return file;
}

Chunk InputFile::ReadChunk(unsigned char* buffer, size_t size, const StopRequest& stop, const FileReader& read) {
    Chunk chunk;
    if (m_fd < 0) {
        chunk.error = m_error != 0 ? m_error : EBADF;
        return chunk;
    }
    const bool waitsForData = !ReadsBlocking(m_type);
    while (chunk.size < size) {
        const ssize_t n = read(m_fd, buffer + chunk.size, size - chunk.size);
        if (n > 0) {
            chunk.size += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        const bool nothingYet = n < 0 && waitsForData && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (n < 0 && !nothingYet) {
            chunk.error = errno;
            return chunk;
        }
        if (n == 0 && (!S_ISFIFO(m_type) || FifoWriterHasGone(m_fd))) {
            break;
        }
        // Nothing to give yet, or no writer yet: hand over what there is, or wait for more.
        if (chunk.size > 0) {
            break;
        }
        if (stop && stop()) {
            chunk.stopped = true;
            return chunk;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        ::poll(&pfd, 1, kWaitSliceMs);
    }
    return chunk;
}

bool InputFile::HasShrunk(int64_t dataRead) const {
    if (m_fd < 0 || !S_ISREG(m_type) || dataRead >= m_size) {
        return false;
    }
    // A file of a pseudo file system (sysfs measures every file at 4096 bytes) yields less than its size
    // without having shrunk: it is still as large as it was.
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 && static_cast<int64_t>(st.st_size) < m_size;
}

bool InputFile::ReadAt(uint64_t offset, void* buffer, size_t len) const {
    if (m_fd < 0) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    while (len > 0) {
        const ssize_t n = ::pread(m_fd, out, len, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        out += n;
        len -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

Chunk InputFile::ReadAll(QByteArray& contents, const StopRequest& stop, int64_t limit) {
    constexpr qsizetype kStep = 1 << 20;
    const qsizetype start = contents.size();
    qsizetype used = start;
    if (m_size > 0 && m_size <= limit) {
        contents.reserve(start + static_cast<qsizetype>(m_size) + 1);
    }
    Chunk total;
    for (;;) {
        if (contents.size() - used < kStep) {
            contents.resize(used + kStep);
        }
        const Chunk chunk = ReadChunk(reinterpret_cast<unsigned char*>(contents.data()) + used,
                                      static_cast<size_t>(contents.size() - used), stop);
        used += static_cast<qsizetype>(chunk.size);
        total.size += chunk.size;
        if (used - start > limit) {
            total.error = EFBIG;
            used = start + static_cast<qsizetype>(limit);
            break;
        }
        if (chunk.error != 0 || chunk.stopped) {
            total.error = chunk.error;
            total.stopped = chunk.stopped;
            break;
        }
        if (chunk.size == 0) {
            break;
        }
    }
    contents.resize(used);
    return total;
}

} // namespace quorvel
