#include "engine/ChecksumJobs.h"

#include "engine/ExpectedDigest.h"
#include "engine/FileNames.h"
#include "engine/InputFile.h"
#include "engine/UserLocale.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <set>
#include <span>
#include <utility>
#include <variant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Large enough that system calls cost nothing beside the digest, small enough to stay in the cache
// between the copy out of the page cache and the digest reading it.
constexpr size_t kBlockSize = 256 * 1024;

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinkHops = 40;

QByteArray NativePath(const QString& path) {
    return path.toUtf8();
}

// The absolute path with the links in its folders resolved; the last component is kept as it is, so that
// a link chosen by its name is named by it.
QString PhysicalPath(const QString& path) {
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty() || info.fileName().isEmpty()) {
        const QString whole = info.canonicalFilePath();
        return whole.isEmpty() ? info.absoluteFilePath() : whole;
    }
    return folder == QLatin1String("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

// prefix/name, without doubling a slash the prefix already ends with.
QByteArray JoinPath(const QByteArray& prefix, const QByteArray& name) {
    if (prefix.isEmpty()) {
        return name;
    }
    if (prefix.endsWith('/')) {
        return prefix + name;
    }
    return prefix + '/' + name;
}

// Removes "." components, repeated slashes and "dir/.." pairs, without asking the file system.
QByteArray CleanPath(const QByteArray& path) {
    const bool absolute = path.startsWith('/');
    std::vector<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute) {
            continue; // above the root is the root
        }
        parts.push_back(part);
    }
    QByteArray clean = absolute ? QByteArray("/") : QByteArray();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            clean.append('/');
        }
        clean.append(parts[i]);
    }
    return clean.isEmpty() ? QByteArray(".") : clean;
}

// Whether name, taken from the folder as a check takes it, leads to the file that is open: the one whose
// digest is about to be written beside the name.
bool NameLeadsTo(const QByteArray& folder, const QByteArray& name, const InputFile& file) {
    struct stat named {};
    struct stat opened {};
    const QByteArray path = name.startsWith('/') ? name : JoinPath(folder, name);
    return ::stat(path.constData(), &named) == 0 && ::fstat(file.Descriptor(), &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Writes what went wrong with an entry into its result (a check's or a make's): status, error number
// and reason.
template <class Status, class Result> auto Failer(Result& result) {
    return [&result](Status status, int error, QString reason) {
        result.status = status;
        result.errorNumber = error;
        result.reason = std::move(reason);
    };
}

// The six digests, fetched from the provider once per job rather than on every file, one context
// reused for every file, and one read buffer.
class Hasher {
public:
    explicit Hasher(FileReader read)
        : m_buffer(static_cast<unsigned char*>(std::aligned_alloc(4096, kBlockSize))), m_read(std::move(read)) {
        if (m_buffer == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~Hasher() { Release(); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    struct Outcome {
        enum class Kind { Done, Failed, Shrank, Cancelled, DigestFailed } kind = Kind::Done;
        int errorNumber = 0;
        DigestStep step = DigestStep::Init;
        EAlgorithm failedAlg = EAlgorithm::MD5; // DigestFailed: whose step
        int64_t bytes = 0;
    };

    // One digest to compute, and where to write it.
    struct Wanted {
        EAlgorithm alg;
        unsigned char* digest;
    };

    // Digests everything the file gives with each algorithm wanted, in one read, adding to bytesDone as
    // it goes. A read error or a file that shrank while it was read gives no digest: it would be the
    // digest of neither version.
    Outcome Digest(InputFile& file, std::span<const Wanted> wanted, const std::atomic<bool>& cancel,
                   std::atomic<int64_t>& bytesDone) {
        Outcome outcome;
        auto failed = [&outcome](DigestStep step, EAlgorithm alg) {
            outcome.kind = Outcome::Kind::DigestFailed;
            outcome.step = step;
            outcome.failedAlg = alg;
            return outcome;
        };
        for (const Wanted& w : wanted) {
            const EVP_MD* md = Md(w.alg);
            EVP_MD_CTX* ctx = Context(w.alg);
            if (md == nullptr || ctx == nullptr || EVP_DigestInit_ex2(ctx, md, nullptr) != 1) {
                return failed(DigestStep::Init, w.alg);
            }
        }
        const StopRequest stop = [&cancel] {
            return cancel.load(std::memory_order_relaxed);
        };
        for (;;) {
            if (cancel.load(std::memory_order_relaxed)) {
                outcome.kind = Outcome::Kind::Cancelled;
                return outcome;
            }
            const Chunk chunk = file.ReadChunk(m_buffer, kBlockSize, stop, m_read);
            if (chunk.stopped) {
                outcome.kind = Outcome::Kind::Cancelled;
                return outcome;
            }
            if (chunk.error != 0) {
                outcome.kind = Outcome::Kind::Failed;
                outcome.errorNumber = chunk.error;
                return outcome;
            }
            if (chunk.size == 0) {
                break;
            }
            for (const Wanted& w : wanted) {
                if (EVP_DigestUpdate(Context(w.alg), m_buffer, chunk.size) != 1) {
                    return failed(DigestStep::Update, w.alg);
                }
            }
            outcome.bytes += static_cast<int64_t>(chunk.size);
            bytesDone.fetch_add(static_cast<int64_t>(chunk.size), std::memory_order_relaxed);
        }
        if (file.HasShrunk(outcome.bytes)) {
            outcome.kind = Outcome::Kind::Shrank;
            return outcome;
        }
        for (const Wanted& w : wanted) {
            unsigned int written = 0;
            if (EVP_DigestFinal_ex(Context(w.alg), w.digest, &written) != 1) {
                return failed(DigestStep::Final, w.alg);
            }
        }
        return outcome;
    }

private:
    const EVP_MD* Md(EAlgorithm alg) {
        EVP_MD*& md = m_mds[static_cast<size_t>(alg)];
        if (md == nullptr) {
            md = EVP_MD_fetch(nullptr, Info(alg).stepName, nullptr);
        }
        return md;
    }
    // One context for each algorithm, made when first needed and reused for every file.
    EVP_MD_CTX* Context(EAlgorithm alg) {
        EVP_MD_CTX*& ctx = m_ctxs[static_cast<size_t>(alg)];
        if (ctx == nullptr) {
            ctx = EVP_MD_CTX_new();
        }
        return ctx;
    }
    void Release() {
        for (EVP_MD*& md : m_mds) {
            EVP_MD_free(md);
            md = nullptr;
        }
        for (EVP_MD_CTX*& ctx : m_ctxs) {
            EVP_MD_CTX_free(ctx);
            ctx = nullptr;
        }
        std::free(m_buffer);
        m_buffer = nullptr;
    }

    unsigned char* m_buffer;
    FileReader m_read;
    std::array<EVP_MD*, kAlgorithmCount> m_mds{};
    std::array<EVP_MD_CTX*, kAlgorithmCount> m_ctxs{};
};

bool IsReadableKind(mode_t mode) {
    return S_ISREG(mode) || S_ISBLK(mode);
}

QString StepFailure(EAlgorithm alg, DigestStep step, const QString& name) {
    return StepFailureText(alg, step) + name;
}

// What a folder walk finds.
struct FoundItem {
    enum class Kind {
        File,    // a regular file (or a link to one)
        Stream,  // a path given explicitly that is not a regular file: read as it is
        Special, // found in a folder, not a regular file
        Loop,    // a link to a folder that is being walked above it
        Again,   // a link to a folder that was walked already, by another of its paths
        Error    // could not be examined or listed
    };
    Kind kind = Kind::File;
    QByteArray path; // to open
    QByteArray name; // to write
    int errorNumber = 0;
    int64_t size = 0;
    dev_t device = 0; // File: which file it is, whatever its name
    ino_t inode = 0;
};

// Walks folders depth first, each folder's entries in the user's collation order, so that the items
// come out as a tree sorted component by component. One folder is open at a time, and each is walked
// once, however many links lead to it: links sideways into a tree like /sys would otherwise make the
// walk grow without end.
class TreeWalker {
public:
    explicit TreeWalker(const std::atomic<bool>& cancel) : m_cancel(cancel), m_collator(UserCollator()) {}

    // Returns false when cancelled.
    bool Walk(const QByteArray& dirPath, const QByteArray& namePrefix, const struct stat& dirStat,
              std::vector<FoundItem>& out) {
        if (m_cancel.load(std::memory_order_relaxed)) {
            return false;
        }
        m_walked.insert({dirStat.st_dev, dirStat.st_ino});
        DIR* dir = ::opendir(dirPath.constData());
        if (dir == nullptr) {
            out.push_back(
                {FoundItem::Kind::Error, dirPath, namePrefix.isEmpty() ? QByteArray(".") : namePrefix, errno, 0});
            return true;
        }
        struct Child {
            QByteArray name;
            QCollatorSortKey key;
            struct stat st {};
            int statError = 0;
        };
        std::vector<Child> children;
        int listError = 0;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                listError = errno;
                break;
            }
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
                continue;
            }
            const QByteArray bytes(name);
            children.push_back({bytes, m_collator.sortKey(QString::fromUtf8(bytes)), {}, 0});
        }
        ::closedir(dir);

        for (size_t i = 0; i < children.size(); ++i) {
            if ((i & 255) == 255 && m_cancel.load(std::memory_order_relaxed)) {
                return false; // a folder of many entries is not listed to its end first
            }
            Child& child = children[i];
            // Following links: a link is what it leads to, and a dangling one is an error.
            if (::stat(JoinPath(dirPath, child.name).constData(), &child.st) != 0) {
                child.statError = errno;
            }
        }
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            const int order = a.key.compare(b.key);
            return order != 0 ? order < 0 : a.name < b.name;
        });

        m_ancestors.emplace_back(dirStat.st_dev, dirStat.st_ino);
        bool completed = true;
        for (const Child& child : children) {
            const QByteArray path = JoinPath(dirPath, child.name);
            const QByteArray name = JoinPath(namePrefix, child.name);
            if (child.statError != 0) {
                out.push_back({FoundItem::Kind::Error, path, name, child.statError, 0});
            } else if (S_ISDIR(child.st.st_mode)) {
                if (IsAncestor(child.st)) {
                    out.push_back({FoundItem::Kind::Loop, path, name, 0, 0});
                } else if (m_walked.count({child.st.st_dev, child.st.st_ino}) != 0) {
                    out.push_back({FoundItem::Kind::Again, path, name, 0, 0});
                } else if (!Walk(path, name, child.st, out)) {
                    completed = false;
                    break;
                }
            } else if (S_ISREG(child.st.st_mode)) {
                out.push_back({FoundItem::Kind::File, path, name, 0, static_cast<int64_t>(child.st.st_size),
                               child.st.st_dev, child.st.st_ino});
            } else {
                out.push_back({FoundItem::Kind::Special, path, name, 0, 0});
            }
        }
        m_ancestors.pop_back();
        if (completed && listError != 0) {
            out.push_back(
                {FoundItem::Kind::Error, dirPath, namePrefix.isEmpty() ? QByteArray(".") : namePrefix, listError, 0});
        }
        return completed;
    }

private:
    bool IsAncestor(const struct stat& st) const {
        return std::find(m_ancestors.begin(), m_ancestors.end(), std::make_pair(st.st_dev, st.st_ino)) !=
               m_ancestors.end();
    }

    const std::atomic<bool>& m_cancel;
    QCollator m_collator;
    std::vector<std::pair<dev_t, ino_t>> m_ancestors;
    std::set<std::pair<dev_t, ino_t>> m_walked;
};

// The checksum file being made, which must not list itself: its name, its other names (hard links),
// and the temporary file a save writes beside it.
class LeftOut {
public:
    explicit LeftOut(const QString& target) {
        if (target.isEmpty()) {
            return;
        }
        const QFileInfo info(target);
        m_name = NativePath(info.fileName());
        m_folder = Identity(NativePath(info.absolutePath()));
        m_identity = Identity(NativePath(target));
    }

    bool Contains(const FoundItem& item) const {
        if (m_name.isEmpty() || (item.kind != FoundItem::Kind::File && item.kind != FoundItem::Kind::Stream)) {
            return false;
        }
        if (m_identity && item.kind == FoundItem::Kind::File &&
            *m_identity == std::make_pair(item.device, item.inode)) {
            return true;
        }
        const qsizetype slash = item.path.lastIndexOf('/');
        const QByteArray name = item.path.mid(slash + 1);
        if (name != m_name && !IsTemporaryNameBeside(m_name, name)) {
            return false;
        }
        // In the target's folder, however either path reaches it.
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : item.path.left(slash);
        return m_folder && Identity(folder) == m_folder;
    }

private:
    static std::optional<std::pair<dev_t, ino_t>> Identity(const QByteArray& path) {
        struct stat st {};
        if (::stat(path.constData(), &st) != 0) {
            return std::nullopt;
        }
        return std::make_pair(st.st_dev, st.st_ino);
    }

    QByteArray m_name;
    std::optional<std::pair<dev_t, ino_t>> m_folder;
    std::optional<std::pair<dev_t, ino_t>> m_identity; // the target as it is before it is written
};

void LeaveOut(std::vector<FoundItem>& items, const LeftOut& leftOut) {
    items.erase(
        std::remove_if(items.begin(), items.end(), [&](const FoundItem& item) { return leftOut.Contains(item); }),
        items.end());
}

ChecksumJobOutcome Ended(ChecksumJobEnd end, QString failureText = {}) {
    ChecksumJobOutcome outcome;
    outcome.end = end;
    outcome.failureText = std::move(failureText);
    return outcome;
}

} // namespace

QString NotRegularFileReason() {
    return QStringLiteral("not a regular file");
}

QString NameNotUtf8Reason() {
    return QStringLiteral("the file name is not valid UTF-8");
}

QString ShrankReason() {
    return QStringLiteral("file shrank while reading");
}

QString SystemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r, which returns the text rather than storing it.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

bool NamesInheritedDescriptor(const QString& path) {
    static const QRegularExpression kDescriptorPath(
        QStringLiteral("^/(dev/(stdin|fd/[0-9]+)|proc/(self|thread-self|[0-9]+)/fd/[0-9]+)$"));
    QByteArray at = CleanPath(NativePath(QFileInfo(path).absoluteFilePath()));
    // Followed a link at a time, its folder with every link in it resolved: /dev/stdin leads to
    // /proc/self/fd/0, a link to /proc/self/fd makes "link/0" name /proc/PID/fd/0, and the kernel resolves
    // such a name to the file behind the descriptor, wherever that lies.
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        const qsizetype slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        QByteArray folder = at.left(std::max<qsizetype>(slash, 1));
        if (char* real = ::realpath(folder.constData(), nullptr)) {
            folder = real;
            std::free(real);
        }
        const QByteArray here = JoinPath(folder, name);
        if (kDescriptorPath.match(QString::fromUtf8(here)).hasMatch() ||
            kDescriptorPath.match(QString::fromUtf8(at)).hasMatch()) {
            return true;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(here.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length >= target.size()) {
            return false;
        }
        target.truncate(length);
        at = CleanPath(target.startsWith('/') ? target : JoinPath(folder, target));
    }
    return false;
}

namespace {

// Reads a checksum file whole; lines read before a read error are still checked, as coreutils does.
FileReadResult ReadList(InputFile file, ChecksumLineParser& parser, ChecksumList& list, const StopRequest& stop,
                        int64_t limit) {
    FileReadResult result;
    if (!file.IsOpen()) {
        // A folder opens, and fails when it is read: coreutils calls that a read error.
        result.error = file.Error() == EISDIR ? FileReadError::Read : FileReadError::Open;
        result.errorNumber = file.Error();
        return result;
    }
    result.regular = file.IsRegular();
    QByteArray contents;
    const Chunk read = file.ReadAll(contents, stop, limit);
    if (read.error != 0) {
        result.error = FileReadError::Read;
        result.errorNumber = read.error;
    }
    result.stopped = read.stopped;
    ParseChecksumText(contents, parser, list);
    return result;
}

} // namespace

LoadedChecksumFile LoadChecksumFile(const QString& path, ChecksumLineParser& parser,
                                    std::optional<EAlgorithm> algorithm, const StopRequest& stop, int64_t limit) {
    LoadedChecksumFile loaded;
    loaded.list = std::make_shared<ChecksumList>();
    parser.SetUntaggedAlgorithm(algorithm ? algorithm : AlgorithmFromChecksumFileName(QFileInfo(path).fileName()));
    parser.SetReadingStandardInput(false);
    loaded.read = ReadList(InputFile::Open(NativePath(path)), parser, *loaded.list, stop, limit);
    // A pipe ("<(curl ...)") and a descriptor handed over by name (/dev/stdin) have no folder of their
    // own: their names are the current folder's, as standard input's are.
    if (loaded.read.regular && !NamesInheritedDescriptor(path)) {
        loaded.folder = QFileInfo(path).path();
    }
    return loaded;
}

LoadedChecksumFile LoadChecksumStandardInput(ChecksumLineParser& parser, std::optional<EAlgorithm> algorithm,
                                             const StopRequest& stop) {
    LoadedChecksumFile loaded;
    loaded.list = std::make_shared<ChecksumList>();
    parser.SetUntaggedAlgorithm(algorithm);
    parser.SetReadingStandardInput(true);
    loaded.read =
        ReadList(InputFile::Borrow(STDIN_FILENO), parser, *loaded.list, stop, std::numeric_limits<int64_t>::max());
    return loaded;
}

bool IsChecksumFileName(QStringView fileName) {
    static const QRegularExpression kMarked(QStringLiteral("(sums?(\\.txt|\\.asc)?$|checksum|\\.digests$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return AlgorithmFromChecksumFileName(fileName).has_value() ||
           !UncheckedAlgorithmOfChecksumFileName(fileName).isEmpty() ||
           kMarked.match(WithoutCopyNumber(fileName)).hasMatch();
}

namespace {

// What a checksum file larger than this would be is no checksum file of a download's folder.
constexpr int64_t kLargestListBeside = int64_t{64} << 20;
constexpr size_t kSniffedBytes = 64 * 1024;

// The first bytes of a file: its beginning tells a checksum file from a download.
std::optional<QByteArray> Beginning(InputFile& file, const StopRequest& stop) {
    QByteArray bytes(static_cast<qsizetype>(kSniffedBytes), Qt::Uninitialized);
    const Chunk chunk = file.ReadChunk(reinterpret_cast<unsigned char*>(bytes.data()), kSniffedBytes, stop);
    if (chunk.error != 0 || chunk.stopped) {
        return std::nullopt;
    }
    bytes.truncate(static_cast<qsizetype>(chunk.size));
    return bytes;
}

bool HoldsChecksumLines(const QByteArray& beginning, const QString& name) {
    // The last line may be cut in the middle: only whole lines count.
    const qsizetype end =
        beginning.size() < static_cast<qsizetype>(kSniffedBytes) ? beginning.size() : beginning.lastIndexOf('\n') + 1;
    ChecksumLineParser parser;
    parser.SetUntaggedAlgorithm(AlgorithmFromChecksumFileName(name));
    ChecksumList list;
    ParseChecksumText(QByteArrayView(beginning).first(end), parser, list);
    return !list.entries.empty();
}

// FILE.sha256 (or .md5, .sha512sum, ...) beside FILE that holds FILE's digest alone, as many projects
// publish it: the line "digest  FILE" it stands for.
std::optional<ChecksumEntry> BareDigestOf(const QString& listPath, const QString& fileName, const StopRequest& stop) {
    const QString name = WithoutCopyNumber(QFileInfo(listPath).fileName());
    const std::optional<EAlgorithm> alg = AlgorithmFromChecksumFileName(name);
    if (!alg || !name.startsWith(fileName + QLatin1Char('.')) ||
        name.indexOf(QLatin1Char('.'), fileName.size() + 1) >= 0) {
        return std::nullopt;
    }
    InputFile file = InputFile::Open(NativePath(listPath));
    QByteArray contents;
    constexpr int64_t kLargestBareDigest = 4096;
    if (!file.IsRegular() || file.ReadAll(contents, stop, kLargestBareDigest).error != 0 || contents.contains('\0')) {
        return std::nullopt;
    }
    const auto read = ReadExpectedDigest(QString::fromUtf8(contents));
    const auto* digest = std::get_if<ExpectedDigest>(&read);
    if (digest == nullptr || !digest->name.isEmpty() ||
        std::find(digest->algorithms.begin(), digest->algorithms.end(), *alg) == digest->algorithms.end()) {
        return std::nullopt;
    }
    ChecksumEntry entry;
    entry.lineNumber = 1;
    entry.alg = *alg;
    std::copy(digest->bytes.begin(), digest->bytes.end(), entry.expected.begin());
    entry.name.text = fileName;
    return entry;
}

} // namespace

OpenedFile OpenForChecking(const QString& path, const StopRequest& stop) {
    OpenedFile opened;
    InputFile file = InputFile::Open(NativePath(path));
    if (!file.IsOpen() || !file.IsRegular()) {
        return opened; // the checksum file's way of saying why is the clearest
    }
    const QFileInfo info(path);
    const std::optional<QByteArray> beginning = Beginning(file, stop);
    if (!beginning) {
        return opened;
    }
    const bool text = !beginning->contains('\0');
    if (text && (IsChecksumFileName(info.fileName()) || HoldsChecksumLines(*beginning, info.fileName()))) {
        opened.kind = OpenedKind::ChecksumFile;
        return opened;
    }
    opened.kind = OpenedKind::Download;
    struct stat download {};
    if (::fstat(file.Descriptor(), &download) != 0) {
        return opened;
    }
    file = InputFile();

    // The checksum files beside it, in the order of the user's language.
    const QDir folder = info.absoluteDir();
    QStringList names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name != info.fileName() && IsChecksumFileName(name)) {
            names.append(name);
        }
    }
    const PathOrder order;
    std::sort(names.begin(), names.end(), order);
    const QByteArray folderNative = NativePath(folder.absolutePath());
    // Its name, and the name it has where a link opened leads: an entry for another name of the same file
    // (a hard link, a "latest" link) is another file to the checksum file's publisher.
    const QStringList ownNames{info.fileName(), QFileInfo(info.canonicalFilePath()).fileName()};
    for (const QString& name : std::as_const(names)) {
        if (stop && stop()) {
            break;
        }
        const QString listPath = folder.filePath(name);
        if (const QString unchecked = UncheckedAlgorithmOfChecksumFileName(name); !unchecked.isEmpty()) {
            opened.notUsed.push_back({listPath, QStringLiteral("Quorvel does not check %1 digests").arg(unchecked)});
            continue;
        }
        // Only a regular file is a checksum file beside it: a FIFO of that name would be waited for, and a
        // device never ends.
        struct stat candidate {};
        if (::stat(NativePath(listPath).constData(), &candidate) != 0 || !S_ISREG(candidate.st_mode) ||
            candidate.st_size > kLargestListBeside) {
            continue;
        }
        ChecksumLineParser parser;
        const LoadedChecksumFile loaded = LoadChecksumFile(listPath, parser, std::nullopt, stop, kLargestListBeside);
        if (loaded.read.error != FileReadError::None) {
            opened.notUsed.push_back({listPath, SystemErrorText(loaded.read.errorNumber)});
            continue;
        }
        if (loaded.folder.isEmpty()) {
            continue;
        }
        auto own = std::make_shared<ChecksumList>();
        for (const ChecksumEntry& entry : loaded.list->entries) {
            if (!entry.name.IsUtf8() || entry.name.text.isEmpty() ||
                !ownNames.contains(QFileInfo(entry.name.text).fileName())) {
                continue;
            }
            const QByteArray bytes = entry.name.Bytes();
            struct stat named {};
            if (::stat((bytes.startsWith('/') ? bytes : JoinPath(folderNative, bytes)).constData(), &named) == 0 &&
                named.st_dev == download.st_dev && named.st_ino == download.st_ino) {
                own->entries.push_back(entry);
            }
        }
        if (loaded.list->entries.empty()) {
            if (std::optional<ChecksumEntry> bare = BareDigestOf(listPath, info.fileName(), stop)) {
                own->entries.push_back(*bare);
            }
        }
        if (!own->entries.empty()) {
            own->lineCount = loaded.list->lineCount;
            opened.lists.push_back({listPath, loaded.folder, std::move(own)});
        }
    }
    return opened;
}

ChecksumJobOutcome RunChecksumCheckJob(const ChecksumCheckRequest& request, const std::atomic<bool>& cancel,
                                       ChecksumProgress& progress, ChecksumCheckSink& sink) {
    static const std::vector<ChecksumEntry> kNoEntries;
    const std::vector<ChecksumEntry>& entries = request.list ? request.list->entries : kNoEntries;
    progress.itemsTotal.store(static_cast<int64_t>(entries.size()));
    const QByteArray folder = NativePath(request.folder);

    auto pathOf = [&folder](const ChecksumEntry& entry) {
        const QByteArray name = entry.name.Bytes();
        return name.startsWith('/') ? name : JoinPath(folder, name);
    };

    std::vector<int64_t> measured;
    if (request.measureFirst) {
        measured.assign(entries.size(), 0);
        int64_t total = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if ((i & 1023) == 0 && cancel.load(std::memory_order_relaxed)) {
                return Ended(ChecksumJobEnd::Cancelled);
            }
            struct stat st {};
            if (entries[i].name.IsUtf8() && ::stat(pathOf(entries[i]).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
                measured[i] = static_cast<int64_t>(st.st_size);
                total += measured[i];
            }
        }
        progress.bytesTotal.store(total);
    }

    Hasher hasher(request.read);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (cancel.load(std::memory_order_relaxed)) {
            return Ended(ChecksumJobEnd::Cancelled);
        }
        const ChecksumEntry& entry = entries[i];
        ChecksumCheckResult result;
        result.index = i;
        const auto fail = Failer<CheckStatus>(result);

        if (!entry.name.IsUtf8()) {
            fail(CheckStatus::Unreadable, 0, NameNotUtf8Reason());
        } else if (entry.name.text.isEmpty()) {
            // What opening "" gives; joined to the folder it would name the folder itself.
            fail(CheckStatus::Missing, ENOENT, SystemErrorText(ENOENT));
        } else {
            const QByteArray path = pathOf(entry);
            // Looked at before opening: opening a FIFO would wake a writer waiting for a reader, and
            // opening some devices acts on them.
            struct stat st {};
            if (::stat(path.constData(), &st) == 0 && !IsReadableKind(st.st_mode) && !S_ISDIR(st.st_mode)) {
                fail(CheckStatus::Unreadable, 0, NotRegularFileReason());
            } else if (InputFile file = InputFile::Open(path); !file.IsOpen()) {
                const int error = file.Error();
                fail(error == ENOENT ? CheckStatus::Missing : CheckStatus::Unreadable, error, SystemErrorText(error));
            } else {
                if (!IsReadableKind(file.Type())) {
                    // It changed into one between the look and the open.
                    fail(CheckStatus::Unreadable, 0, NotRegularFileReason());
                } else {
                    const Hasher::Outcome outcome = hasher.Digest(
                        file, std::array{Hasher::Wanted{entry.alg, result.actual.data()}}, cancel, progress.bytesDone);
                    result.bytes = outcome.bytes;
                    switch (outcome.kind) {
                    case Hasher::Outcome::Kind::Cancelled:
                        return Ended(ChecksumJobEnd::Cancelled);
                    case Hasher::Outcome::Kind::DigestFailed:
                        return Ended(ChecksumJobEnd::Failed, StepFailure(entry.alg, outcome.step, entry.name.text));
                    case Hasher::Outcome::Kind::Failed:
                        fail(CheckStatus::Unreadable, outcome.errorNumber, SystemErrorText(outcome.errorNumber));
                        break;
                    case Hasher::Outcome::Kind::Shrank:
                        fail(CheckStatus::Unreadable, 0, ShrankReason());
                        break;
                    case Hasher::Outcome::Kind::Done:
                        result.status =
                            std::equal(result.actual.begin(), result.actual.begin() + DigestLength(entry.alg),
                                       entry.expected.begin())
                                ? CheckStatus::Ok
                                : CheckStatus::Failed;
                        break;
                    }
                }
            }
        }
        if (request.measureFirst && result.bytes != measured[i]) {
            progress.bytesTotal.fetch_add(result.bytes - measured[i]);
        }
        sink.EntryChecked(entry, result);
        progress.itemsDone.fetch_add(1);
    }
    return Ended(ChecksumJobEnd::Completed);
}

ChecksumJobOutcome RunChecksumMakeJob(const ChecksumMakeRequest& request, const std::atomic<bool>& cancel,
                                      ChecksumProgress& progress, ChecksumMakeSink& sink) {
    TreeWalker walker(cancel);
    const PathOrder order;
    // Names are made between the real folders, links resolved: "../data/a" written from a folder reached
    // through a link would be looked up from where the link leads, and name another file.
    QString base;
    if (!request.baseFolder.isEmpty()) {
        base = QFileInfo(request.baseFolder).canonicalFilePath();
        if (base.isEmpty()) {
            base = PhysicalPath(request.baseFolder);
        }
    }
    const QByteArray baseNative = NativePath(base);
    const LeftOut leftOut(request.leaveOut);

    // Every input with the items it stands for; each input's items are already in tree order.
    struct Input {
        QString sortName;
        std::vector<FoundItem> items;
    };
    std::vector<Input> inputs;
    inputs.reserve(static_cast<size_t>(request.paths.size()));
    for (const QString& given : request.paths) {
        if (cancel.load(std::memory_order_relaxed)) {
            return Ended(ChecksumJobEnd::Cancelled);
        }
        QString nameText = given;
        if (!base.isEmpty()) {
            nameText = QDir(base).relativeFilePath(PhysicalPath(given));
            // "-" in a checksum file is standard input to sha256sum -c.
            if (nameText == QLatin1String("-")) {
                nameText = QStringLiteral("./-");
            }
        }
        Input input;
        input.sortName = nameText;
        const QByteArray path = NativePath(given);
        const QByteArray name = NativePath(nameText);
        struct stat st {};
        if (request.dashIsStandardInput && given == QLatin1String("-")) {
            input.items.push_back({FoundItem::Kind::Stream, path, name, 0, 0});
        } else if (::stat(path.constData(), &st) != 0) {
            input.items.push_back({FoundItem::Kind::Error, path, name, errno, 0});
        } else if (S_ISDIR(st.st_mode)) {
            if (!request.recursive) {
                input.items.push_back({FoundItem::Kind::Error, path, name, EISDIR, 0});
            } else if (!walker.Walk(path, base.isEmpty() || nameText != QLatin1String(".") ? name : QByteArray(), st,
                                    input.items)) {
                return Ended(ChecksumJobEnd::Cancelled);
            }
        } else if (S_ISREG(st.st_mode)) {
            input.items.push_back(
                {FoundItem::Kind::File, path, name, 0, static_cast<int64_t>(st.st_size), st.st_dev, st.st_ino});
        } else if (request.readStreams || IsReadableKind(st.st_mode)) {
            input.items.push_back({FoundItem::Kind::Stream, path, name, 0, 0});
        } else {
            input.items.push_back({FoundItem::Kind::Special, path, name, 0, 0});
        }
        LeaveOut(input.items, leftOut);
        inputs.push_back(std::move(input));
    }
    if (request.sortInputs) {
        std::stable_sort(inputs.begin(), inputs.end(),
                         [&order](const Input& a, const Input& b) { return order(a.sortName, b.sortName); });
    }

    int64_t itemCount = 0;
    int64_t total = 0;
    for (const Input& input : inputs) {
        itemCount += static_cast<int64_t>(input.items.size());
        for (const FoundItem& item : input.items) {
            total += item.size;
        }
    }
    progress.itemsTotal.store(itemCount);
    progress.bytesTotal.store(total);

    Hasher hasher(request.read);
    for (const Input& input : inputs) {
        for (const FoundItem& item : input.items) {
            if (cancel.load(std::memory_order_relaxed)) {
                return Ended(ChecksumJobEnd::Cancelled);
            }
            ChecksumMadeEntry made;
            made.name = ChecksumName::FromBytes(item.name);
            made.path = QString::fromUtf8(item.path);
            const auto fail = Failer<MadeStatus>(made);
            if (!made.name.IsUtf8()) {
                fail(MadeStatus::Unreadable, 0, NameNotUtf8Reason());
            } else {
                switch (item.kind) {
                case FoundItem::Kind::Error:
                    fail(MadeStatus::Unreadable, item.errorNumber, SystemErrorText(item.errorNumber));
                    break;
                case FoundItem::Kind::Special:
                    fail(MadeStatus::Skipped, 0, NotRegularFileReason());
                    break;
                case FoundItem::Kind::Loop:
                    fail(MadeStatus::Skipped, ELOOP, QStringLiteral("a link back into a folder above it"));
                    break;
                case FoundItem::Kind::Again:
                    fail(MadeStatus::Skipped, 0, QStringLiteral("a link to a folder listed already"));
                    break;
                case FoundItem::Kind::File:
                case FoundItem::Kind::Stream: {
                    const bool standardInput =
                        item.kind == FoundItem::Kind::Stream && request.dashIsStandardInput && item.path == "-";
                    InputFile file = standardInput ? InputFile::Borrow(STDIN_FILENO) : InputFile::Open(item.path);
                    if (!file.IsOpen()) {
                        fail(MadeStatus::Unreadable, file.Error(), SystemErrorText(file.Error()));
                        break;
                    }
                    if (item.kind == FoundItem::Kind::File && !IsReadableKind(file.Type())) {
                        // Replaced by a FIFO or a device since the folder was listed: not read, as
                        // such a thing is not when it is found in a folder.
                        fail(MadeStatus::Skipped, 0, NotRegularFileReason());
                        break;
                    }
                    if (!baseNative.isEmpty() && !NameLeadsTo(baseNative, item.name, file)) {
                        fail(MadeStatus::Unreadable, 0,
                             QStringLiteral("its name from the checksum file's folder "
                                            "leads to another file"));
                        break;
                    }
                    const Hasher::Outcome outcome = hasher.Digest(
                        file, std::array{Hasher::Wanted{request.alg, made.digest.data()}}, cancel, progress.bytesDone);
                    made.bytes = outcome.bytes;
                    switch (outcome.kind) {
                    case Hasher::Outcome::Kind::Cancelled:
                        return Ended(ChecksumJobEnd::Cancelled);
                    case Hasher::Outcome::Kind::DigestFailed:
                        return Ended(ChecksumJobEnd::Failed, StepFailure(request.alg, outcome.step, made.name.text));
                    case Hasher::Outcome::Kind::Failed:
                        fail(MadeStatus::Unreadable, outcome.errorNumber, SystemErrorText(outcome.errorNumber));
                        break;
                    case Hasher::Outcome::Kind::Shrank:
                        fail(MadeStatus::Unreadable, 0, ShrankReason());
                        break;
                    case Hasher::Outcome::Kind::Done:
                        break;
                    }
                    if (made.bytes != item.size) {
                        progress.bytesTotal.fetch_add(made.bytes - item.size);
                    }
                    break;
                }
                }
            }
            sink.EntryMade(made);
            progress.itemsDone.fetch_add(1);
        }
    }
    return Ended(ChecksumJobEnd::Completed);
}

ChecksumJobOutcome RunUnlistedFilesJob(const UnlistedFilesRequest& request, const std::atomic<bool>& cancel,
                                       ChecksumProgress& progress, UnlistedFilesSink& sink) {
    const QByteArray folder = CleanPath(NativePath(QFileInfo(request.folder).absoluteFilePath()));
    QSet<QByteArray> known;
    for (const std::shared_ptr<const ChecksumList>& list : request.lists) {
        if (!list) {
            continue;
        }
        for (const ChecksumEntry& entry : list->entries) {
            const QByteArray name = entry.name.Bytes();
            known.insert(CleanPath(name.startsWith('/') ? name : JoinPath(folder, name)));
        }
    }
    for (const QString& excluded : request.excluded) {
        known.insert(CleanPath(NativePath(QFileInfo(excluded).absoluteFilePath())));
    }

    struct stat st {};
    std::vector<FoundItem> items;
    if (::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        TreeWalker walker(cancel);
        if (!walker.Walk(folder, QByteArray(), st, items)) {
            return Ended(ChecksumJobEnd::Cancelled);
        }
    }
    progress.itemsTotal.store(static_cast<int64_t>(items.size()));
    for (const FoundItem& item : items) {
        if (cancel.load(std::memory_order_relaxed)) {
            return Ended(ChecksumJobEnd::Cancelled);
        }
        if (item.kind == FoundItem::Kind::File && !known.contains(CleanPath(item.path))) {
            sink.FileUnlisted(ChecksumName::FromBytes(item.name));
        } else if (item.kind == FoundItem::Kind::Error && item.errorNumber != ENOENT) {
            // A link that leads nowhere is no file left out.
            sink.NotSearched(ChecksumName::FromBytes(item.name), item.errorNumber);
        }
        progress.itemsDone.fetch_add(1);
    }
    return Ended(ChecksumJobEnd::Completed);
}

ChecksumJobOutcome RunFileDigestsJob(const QString& path, const std::vector<EAlgorithm>& algorithms,
                                     const std::atomic<bool>& cancel, ChecksumProgress& progress,
                                     FileDigestsResult& result) {
    result.digests.assign(algorithms.size(), {});
    progress.itemsTotal.store(1);
    InputFile file = InputFile::Open(NativePath(path));
    if (!file.IsOpen()) {
        result.errorNumber = file.Error();
        result.reason = SystemErrorText(file.Error());
        return Ended(ChecksumJobEnd::Completed);
    }
    if (!file.IsRegular()) {
        result.reason = NotRegularFileReason();
        return Ended(ChecksumJobEnd::Completed);
    }
    progress.bytesTotal.store(file.SizeAtOpen());
    std::vector<Hasher::Wanted> wanted;
    for (size_t i = 0; i < algorithms.size(); ++i) {
        wanted.push_back({algorithms[i], result.digests[i].data()});
    }
    Hasher hasher(PosixRead);
    const Hasher::Outcome outcome = hasher.Digest(file, wanted, cancel, progress.bytesDone);
    switch (outcome.kind) {
    case Hasher::Outcome::Kind::Cancelled:
        return Ended(ChecksumJobEnd::Cancelled);
    case Hasher::Outcome::Kind::DigestFailed:
        return Ended(ChecksumJobEnd::Failed, StepFailure(outcome.failedAlg, outcome.step, QFileInfo(path).fileName()));
    case Hasher::Outcome::Kind::Failed:
        result.errorNumber = outcome.errorNumber;
        result.reason = SystemErrorText(outcome.errorNumber);
        break;
    case Hasher::Outcome::Kind::Shrank:
        result.reason = ShrankReason();
        break;
    case Hasher::Outcome::Kind::Done:
        result.read = true;
        break;
    }
    progress.itemsDone.store(1);
    return Ended(ChecksumJobEnd::Completed);
}

struct PathOrder::Private {
    QCollator collator = UserCollator();
};

PathOrder::PathOrder() : d(std::make_shared<Private>()) {}

bool PathOrder::operator()(const QString& a, const QString& b) const {
    qsizetype ia = 0;
    qsizetype ib = 0;
    for (;;) {
        qsizetype ja = a.indexOf(QLatin1Char('/'), ia);
        qsizetype jb = b.indexOf(QLatin1Char('/'), ib);
        if (ja < 0) {
            ja = a.size();
        }
        if (jb < 0) {
            jb = b.size();
        }
        const int order = d->collator.compare(QStringView(a).sliced(ia, ja - ia), QStringView(b).sliced(ib, jb - ib));
        if (order != 0) {
            return order < 0;
        }
        const bool aEnds = ja >= a.size();
        const bool bEnds = jb >= b.size();
        if (aEnds || bEnds) {
            if (aEnds != bEnds) {
                return aEnds;
            }
            break;
        }
        ia = ja + 1;
        ib = jb + 1;
    }
    return a < b;
}

} // namespace quorvel
