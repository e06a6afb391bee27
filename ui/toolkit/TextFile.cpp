#include "ui/toolkit/TextFile.h"

#include "engine/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// POSIX calls rather than QSaveFile: a text smaller than QSaveFile's buffer reaches the disk only
// at commit, and a failure there (a full disk) went unreported while the old file was already
// given up. Here every write, fsync, close and rename is checked, with the errno it gave.

namespace quorvel {

namespace {

// Outcomes beside 0 (done) and errno values.
constexpr int kNotRegular = -1;   // a FIFO, device or socket: never turned into a regular file
constexpr int kWriteInPlace = -2; // the file cannot be replaced as a whole; write into it instead

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinkHops = 40;

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < 0) {
        return QByteArrayLiteral(".");
    }
    return cut == 0 ? QByteArrayLiteral("/") : path.left(cut);
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Follows symbolic links from *path to what they lead to, leaving *path there. *exists tells
// whether anything is there (a dangling link leads to the name where the file is to be made).
// Returns 0 or an errno value.
int FollowLinks(QByteArray* path, struct stat* status, bool* exists) {
    for (int hops = 0;; ++hops) {
        if (::lstat(path->constData(), status) != 0) {
            if (errno == ENOENT) {
                // Whether the folder is missing too shows when the file is created.
                *exists = false;
                return 0;
            }
            return errno;
        }
        if (!S_ISLNK(status->st_mode)) {
            *exists = true;
            return 0;
        }
        if (hops == kMaxLinkHops) {
            return ELOOP;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path->constData(), link.data(), link.size());
        if (length < 0) {
            return errno;
        }
        if (length >= link.size()) {
            return ENAMETOOLONG;
        }
        link.truncate(length);
        *path = link.startsWith('/') ? link : Join(FolderOf(*path), link);
    }
}

// Writes all of bytes at the descriptor's position. Returns 0 or an errno value; a short write
// is followed by another, which gives the reason.
int WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(std::min<qsizetype>(left, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            // No progress and no reason: never spin on it.
            return EIO;
        }
        data += written;
        left -= written;
    }
    return 0;
}

int SyncAndClose(int fd) {
    int result = 0;
    if (::fsync(fd) != 0) {
        result = errno;
    }
    // Linux releases the descriptor also when close reports EINTR, and fsync has already given
    // any failure of the data; retrying could close a descriptor another thread just opened.
    if (::close(fd) != 0 && result == 0 && errno != EINTR) {
        result = errno;
    }
    return result;
}

// Makes the rename itself survive a crash. A folder that cannot be synced still holds the file.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        (void)::close(fd);
    }
}

QByteArray TempPathBeside(const QByteArray& target) {
    return Join(FolderOf(target), TemporaryNameBeside(target.mid(target.lastIndexOf('/') + 1)));
}

// Gives the new file the old one's owner and permission bits. Someone else's file cannot be
// given away to them by a user, so it is written in place and stays theirs.
int TakeOverOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return errno == EPERM ? kWriteInPlace : errno;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

std::function<void()>& BeforeReplacing() {
    static std::function<void()> hook;
    return hook;
}

// The whole text into a new file beside the target, which then takes its place. old is null
// when there is no file yet.
int ReplaceWhole(const QByteArray& target, const QByteArray& bytes, const struct stat* old) {
    // A new file gets the usual permission bits less the umask; a replacement starts private and
    // takes the old file's bits before it holds anything.
    const mode_t mode = old == nullptr ? 0666 : 0600;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempPathBeside(target);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        // A folder the user may not write can still hold a file the user may write.
        return old != nullptr && (errno == EACCES || errno == EPERM) ? kWriteInPlace : errno;
    }
    int result = old == nullptr ? 0 : TakeOverOwnerAndMode(fd, *old);
    if (result == 0) {
        result = WriteAll(fd, bytes);
    }
    if (result == 0) {
        result = SyncAndClose(fd);
    } else {
        (void)::close(fd);
    }
    if (result == 0 && BeforeReplacing()) {
        BeforeReplacing()();
    }
    if (result == 0 && ::rename(temp.constData(), target.constData()) != 0) {
        result = errno;
    }
    if (result != 0) {
        (void)::unlink(temp.constData());
        return result;
    }
    SyncFolder(FolderOf(target));
    return 0;
}

// The whole text into the existing file itself. The space is reserved first, so that a full disk
// fails before any old byte is overwritten.
int WriteInPlace(const QByteArray& target, const QByteArray& bytes) {
    // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, opening it must not wait for
    // a reader; a regular file ignores the flag.
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    struct stat status {};
    int result = ::fstat(fd, &status) == 0 ? 0 : errno;
    if (result == 0 && !S_ISREG(status.st_mode)) {
        result = kNotRegular;
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (result == 0 && size > 0) {
        do {
            result = ::posix_fallocate(fd, 0, size);
        } while (result == EINTR);
        // A filesystem that cannot reserve space at all is still written; every write is checked.
        if (result == EOPNOTSUPP || result == ENOSYS || result == EINVAL) {
            result = 0;
        }
    }
    if (result == 0) {
        result = WriteAll(fd, bytes);
    }
    while (result == 0 && ::ftruncate(fd, size) != 0) {
        result = errno == EINTR ? 0 : errno;
    }
    if (result == 0) {
        return SyncAndClose(fd);
    }
    (void)::close(fd);
    return result;
}

int Write(QByteArray target, const QByteArray& bytes) {
    if (target.isEmpty()) {
        return ENOENT;
    }
    struct stat status {};
    bool exists = false;
    if (const int result = FollowLinks(&target, &status, &exists); result != 0) {
        return result;
    }
    if (!exists) {
        return ReplaceWhole(target, bytes, nullptr);
    }
    if (S_ISDIR(status.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(status.st_mode)) {
        return kNotRegular;
    }
    // A file its owner made read-only is not the user's to change, even where its folder would
    // let it be replaced.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    const int result = status.st_nlink == 1 ? ReplaceWhole(target, bytes, &status) : kWriteInPlace;
    return result == kWriteInPlace ? WriteInPlace(target, bytes) : result;
}

} // namespace

bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    return WriteBytesFile(path, text.toUtf8(), error);
}

bool WriteBytesFile(const QString& path, const QByteArray& bytes, QString* error) {
    const int result = Write(QFile::encodeName(path), bytes);
    if (result == 0) {
        return true;
    }
    if (error != nullptr) {
        *error = result == kNotRegular ? QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName())
                                       : qt_error_string(result);
    }
    return false;
}

void SetBeforeReplacingForTesting(std::function<void()> hook) {
    BeforeReplacing() = std::move(hook);
}

QString WithCrLfLines(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    QString out;
    out.reserve(text.size() + lines.size() * 2);
    for (const QString& line : lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace quorvel
