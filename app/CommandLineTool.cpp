#include "app/CommandLineTool.h"

#include "app/ShellQuoting.h"
#include "engine/ChecksumFormat.h"
#include "engine/ChecksumJobs.h"
#include "engine/FileNames.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel {

namespace {

constexpr char kProgram[] = "quorvel";

// Which of the standard descriptors the program was started without (KeepStandardDescriptorsSafe).
bool g_inputClosed = false;
bool g_outputClosed = false;
// What the run has done with them, for the reports at its end.
bool g_readStandardInput = false;
bool g_wroteStandardOutput = false;

void Out(const QByteArray& bytes) {
    g_wroteStandardOutput = g_wroteStandardOutput || !bytes.isEmpty();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// A message on standard error, after what standard output holds so far, as GNU's error() does. Written
// a piece at a time, as error() writes it: a quoted file name may be megabytes long, and is not copied
// again to make the line.
void Warn(std::initializer_list<QByteArrayView> pieces) {
    std::fflush(stdout);
    std::fputs(kProgram, stderr);
    std::fputs(": ", stderr);
    for (const QByteArrayView piece : pieces) {
        std::fwrite(piece.data(), 1, static_cast<size_t>(piece.size()), stderr);
    }
    std::fputc('\n', stderr);
}

void TryHelp() {
    const QByteArray line = QByteArray("Try '") + kProgram + " --help' for more information.\n";
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

int UsageError(const QByteArray& message) {
    Warn({message});
    TryHelp();
    return 1;
}

QByteArray Local(const QString& text) {
    return text.toLocal8Bit();
}

constexpr std::array<const char*, 13> kLongOptions{
    "--check",          "--sum",    "--algorithm", "--tag",  "--recursive", "--quiet",       "--status",
    "--ignore-missing", "--strict", "--warn",      "--help", "--version",   "--check-window"};
constexpr char kShortOptions[] = "cwar";

// Only an argument that is one of the tool's options starts the tool; anything else, "-name" for one,
// goes to the window as it always has.
bool StartsTool(const char* first) {
    const QByteArrayView argument(first);
    for (const char* option : kLongOptions) {
        const QByteArrayView name(option);
        if (argument == name ||
            (argument.startsWith(name) && argument.size() > name.size() && argument[name.size()] == '=')) {
            return true;
        }
    }
    // A cluster of the short options ("-cw", "-r", "-asha256"): every letter up to an "a" (whose value
    // may follow it at once) must be one of them, so "-reverse" or "-style" stays a path.
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') {
        return false;
    }
    for (qsizetype i = 1; i < argument.size(); ++i) {
        if (argument[i] == 'a') {
            return true;
        }
        if (std::strchr(kShortOptions, argument[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

void PrintHelp() {
    Out(R"(Usage: quorvel [FILE]...
  or:  quorvel -c [OPTION]... [CHECKSUM-FILE]...
  or:  quorvel --sum [OPTION]... [PATH]...
  or:  quorvel --check-window [FILE]...
Compute and check MD5, SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512 digests.

With no option, open the Quorvel window on the FILEs: one FILE goes to the
"Single file" tab, two or more to the "Multiple files" tab.

  -c, --check           read checksums from the CHECKSUM-FILEs and check them
      --sum             print a checksum line for each file of the PATHs
      --check-window    open the checksum-file window and check the FILEs
                          in it, one after the other: a checksum file's
                          files, or a download against the checksum files
                          beside it; it also makes checksum files
  -a, --algorithm=NAME  md5, sha1, sha224, sha256, sha384 or sha512;
                          with --sum, the algorithm to use (default: sha256);
                          with --check, the algorithm of lines without a tag
      --tag             with --sum, write BSD-style lines:
                          SHA256 (NAME) = DIGEST
  -r, --recursive       with --sum, also digest the files in folders and in
                          their subfolders (symbolic links are followed, but
                          never back into a folder above them)
      --                end of options: 'quorvel -- --check' opens the window
                          on a file named --check

The following five options are useful only when verifying checksums:
      --ignore-missing  don't fail or report status for missing files
      --quiet           don't print OK for each successfully verified file
      --status          don't output anything, status code shows success
      --strict          exit non-zero for improperly formatted checksum lines
  -w, --warn            warn about improperly formatted checksum lines

      --help            display this help and exit
      --version         output version information and exit

A CHECKSUM-FILE holds lines as sha256sum and its kin write them (DIGEST  NAME,
or DIGEST *NAME), as they write them with --tag (SHA256 (NAME) = DIGEST), or as
openssl dgst writes them (SHA2-256(NAME)= DIGEST); empty lines and lines that
begin with # are skipped. A line's algorithm is its tag; without a tag, the one
that --algorithm or the CHECKSUM-FILE's name (SHA256SUMS, *.sha256, ...) names;
else the one whose digests have the line's length. NAMEs are taken relative to
the folder of the CHECKSUM-FILE. With no CHECKSUM-FILE, or when it is -, read
standard input, and take NAMEs relative to the current folder.

With --sum and no PATH, or when a PATH is -, read standard input. Lines are
written as sha256sum writes them, so 'sha256sum -c' (or md5sum -c, ...) checks
them; the files found in a folder are listed in the order of your language.

Exit status: 0 if every file was read (and, when checking, matched),
1 otherwise.
)");
}

void PrintVersion() {
    Out(QByteArray(kProgram) + " (Quorvel) " + QUORVEL_VERSION + "\n");
}

struct CheckOptions {
    std::optional<EAlgorithm> algorithm;
    bool quiet = false;
    bool status = false;
    bool warn = false;
    bool ignoreMissing = false;
    bool strict = false;
};

QByteArray PluralWarning(uint64_t count, const char* one, const char* many) {
    return QByteArray("WARNING: ") + QByteArray::number(count) + ' ' + (count == 1 ? one : many);
}

// Prints each entry's line as it is checked, and the warnings about improper lines in their place
// among them.
class CheckPrinter final : public ChecksumCheckSink {
public:
    CheckPrinter(const CheckOptions& options, const ChecksumList& list, const QByteArray& quotedFile,
                 const QByteArray& algorithmLabel)
        : m_options(options), m_list(list), m_quotedFile(quotedFile), m_label(algorithmLabel) {}

    void EntryChecked(const ChecksumEntry& entry, const ChecksumCheckResult& result) override {
        WarnImproperLinesBefore(entry.lineNumber);
        switch (result.status) {
        case CheckStatus::Missing:
            if (m_options.ignoreMissing) {
                return;
            }
            [[fallthrough]];
        case CheckStatus::Unreadable:
            ++readFailures;
            Warn({QuoteFileName(entry.name.Bytes()), ": ", Local(result.reason)});
            if (!m_options.status) {
                Out(CheckResultLine(entry.name, result.status));
            }
            break;
        case CheckStatus::Failed:
            ++mismatches;
            if (!m_options.status) {
                Out(CheckResultLine(entry.name, result.status));
            }
            break;
        case CheckStatus::Ok:
            matched = true;
            if (!m_options.status && !m_options.quiet) {
                Out(CheckResultLine(entry.name, result.status));
            }
            break;
        }
    }

    void WarnImproperLinesBefore(int64_t lineNumber) {
        while (m_nextImproper < m_list.improperLines.size() && m_list.improperLines[m_nextImproper] < lineNumber) {
            if (m_options.warn) {
                Warn({m_quotedFile, ": ", QByteArray::number(m_list.improperLines[m_nextImproper]),
                      ": improperly formatted ", m_label, "checksum line"});
            }
            ++m_nextImproper;
        }
    }

    uint64_t readFailures = 0;
    uint64_t mismatches = 0;
    bool matched = false;

private:
    const CheckOptions& m_options;
    const ChecksumList& m_list;
    QByteArray m_quotedFile;
    QByteArray m_label;
    size_t m_nextImproper = 0;
};

// Checks one checksum file as `sha256sum -c` does; true when everything in it was fine.
bool CheckFile(const QString& argument, const CheckOptions& options, ChecksumLineParser& parser) {
    const bool standardInput = argument == QLatin1String("-");
    g_readStandardInput = g_readStandardInput || standardInput;
    const QByteArray quotedFile =
        QuoteFileName(standardInput ? QByteArray("standard input") : NativeBytesOfPath(argument));
    if (HasBytesNotUtf8(argument)) {
        Warn({quotedFile, ": ", Local(NameNotUtf8Reason())});
        return false;
    }

    const LoadedChecksumFile loaded = standardInput ? LoadChecksumStandardInput(parser, options.algorithm)
                                                    : LoadChecksumFile(argument, parser, options.algorithm);
    const FileReadResult& read = loaded.read;
    if (read.error == FileReadError::Open) {
        Warn({quotedFile, ": ", Local(SystemErrorText(read.errorNumber))});
        return false;
    }
    const std::shared_ptr<const ChecksumList> list = loaded.list;

    // The warning names the algorithm of the tool whose lines these are: the one the file's name or
    // --algorithm gives, else sha256sum's, the tool whose lines `quorvel --sum` writes.
    const QByteArray label = QByteArray(Info(parser.UntaggedAlgorithm().value_or(EAlgorithm::SHA256)).stepName) + ' ';
    CheckPrinter printer(options, *list, quotedFile, label);
    ChecksumCheckRequest request;
    request.list = list;
    request.folder = loaded.folder;
    request.measureFirst = false;
    const std::atomic<bool> never{false};
    ChecksumProgress progress;
    const ChecksumJobOutcome outcome = RunChecksumCheckJob(request, never, progress, printer);
    if (outcome.end != ChecksumJobEnd::Completed) {
        Warn({Local(outcome.failureText)});
        return false;
    }
    printer.WarnImproperLinesBefore(std::numeric_limits<int64_t>::max());

    if (read.error == FileReadError::Read) {
        Warn({quotedFile, ": read error"});
        return false;
    }
    const uint64_t improper = list->improperLines.size();
    if (list->entries.empty()) {
        Warn({quotedFile, ": no properly formatted checksum lines found"});
    } else if (!options.status) {
        if (improper != 0) {
            Warn({PluralWarning(improper, "line is improperly formatted", "lines are improperly formatted")});
        }
        if (printer.readFailures != 0) {
            Warn({PluralWarning(printer.readFailures, "listed file could not be read",
                                "listed files could not be read")});
        }
        if (printer.mismatches != 0) {
            Warn({PluralWarning(printer.mismatches, "computed checksum did NOT match",
                                "computed checksums did NOT match")});
        }
        if (options.ignoreMissing && !printer.matched) {
            Warn({quotedFile, ": no file was verified"});
        }
    }
    return !list->entries.empty() && printer.matched && printer.mismatches == 0 && printer.readFailures == 0 &&
           (!options.strict || improper == 0);
}

class SumPrinter final : public ChecksumMakeSink {
public:
    SumPrinter(EAlgorithm alg, ChecksumStyle style) : m_alg(alg), m_style(style) {}

    void EntryMade(const ChecksumMadeEntry& entry) override {
        switch (entry.status) {
        case MadeStatus::Digested:
            Out(ChecksumLine(m_alg, entry.digest.data(), entry.name.Bytes(), m_style));
            break;
        case MadeStatus::Unreadable:
            Warn({QuoteFileName(entry.name.Bytes()), ": ", Local(entry.reason)});
            ok = false;
            break;
        case MadeStatus::Skipped:
            Warn({QuoteFileName(entry.name.Bytes()), ": ", Local(entry.reason), ", skipped"});
            break;
        }
    }

    bool ok = true;

private:
    EAlgorithm m_alg;
    ChecksumStyle m_style;
};

bool SumPaths(const QStringList& arguments, EAlgorithm alg, ChecksumStyle style, bool recursive) {
    SumPrinter printer(alg, style);
    const std::atomic<bool> never{false};
    ChecksumMakeRequest request;
    request.alg = alg;
    request.recursive = recursive;
    request.sortInputs = false;
    request.dashIsStandardInput = true;
    auto run = [&] {
        if (request.paths.isEmpty()) {
            return true;
        }
        ChecksumProgress progress;
        const ChecksumJobOutcome outcome = RunChecksumMakeJob(request, never, progress, printer);
        request.paths.clear();
        if (outcome.end != ChecksumJobEnd::Completed) {
            Warn({Local(outcome.failureText)});
            return false;
        }
        return true;
    };
    // The paths in the order given; one that is not UTF-8 is reported in its place.
    for (const QString& argument : arguments) {
        if (HasBytesNotUtf8(argument)) {
            if (!run()) {
                return false;
            }
            Warn({QuoteFileName(NativeBytesOfPath(argument)), ": ", Local(NameNotUtf8Reason())});
            printer.ok = false;
        } else {
            g_readStandardInput = g_readStandardInput || argument == QLatin1String("-");
            request.paths.append(argument);
        }
    }
    return run() && printer.ok;
}

// Flushes standard output and reports a failure to write it, as coreutils does at exit: with the
// reason when the last write failed, without one when an earlier write had already failed; and, when
// the program was started without one, a standard output that was written to, or a standard input that
// was read, with the reason closing it gives. Any of these, or a message lost, makes the status 1.
int Finish(int status) {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    if (g_outputClosed && g_wroteStandardOutput) {
        Warn({"write error: ", Local(SystemErrorText(EBADF))});
        status = 1;
    } else if (flushFailed || failedBefore) {
        const int error = failedBefore ? 0 : errno;
        Warn({"write error", error != 0 ? ": " : "", error != 0 ? Local(SystemErrorText(error)) : QByteArray()});
        status = 1;
    }
    if (g_inputClosed && g_readStandardInput) {
        Warn({"standard input: ", Local(SystemErrorText(EBADF))});
        status = 1;
    }
    // A message that could not be written (standard error closed or full) fails the run too, as it
    // does for coreutils, although it cannot say so.
    if (std::ferror(stderr) != 0) {
        status = 1;
    }
    return status;
}

// The exit status, or nothing when the checksum-file window is to open (on window->checksumFiles).
std::optional<int> RunTool(const QStringList& arguments, WindowRequest* window) {
    const QCommandLineOption check(QStringList{QStringLiteral("c"), QStringLiteral("check")});
    const QCommandLineOption sum(QStringList{QStringLiteral("sum")});
    const QCommandLineOption algorithm(QStringList{QStringLiteral("a"), QStringLiteral("algorithm")}, QString(),
                                       QStringLiteral("NAME"));
    const QCommandLineOption tag(QStringList{QStringLiteral("tag")});
    const QCommandLineOption recursive(QStringList{QStringLiteral("r"), QStringLiteral("recursive")});
    const QCommandLineOption quiet(QStringList{QStringLiteral("quiet")});
    const QCommandLineOption status(QStringList{QStringLiteral("status")});
    const QCommandLineOption ignoreMissing(QStringList{QStringLiteral("ignore-missing")});
    const QCommandLineOption strict(QStringList{QStringLiteral("strict")});
    const QCommandLineOption warn(QStringList{QStringLiteral("w"), QStringLiteral("warn")});
    const QCommandLineOption help(QStringList{QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("version")});
    const QCommandLineOption checkWindow(QStringList{QStringLiteral("check-window")});

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption* option : {&check, &sum, &algorithm, &tag, &recursive, &quiet, &status,
                                             &ignoreMissing, &strict, &warn, &help, &version, &checkWindow}) {
        parser.addOption(*option);
    }
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.front();
            return UsageError(name.size() == 1 ? "invalid option -- '" + Local(name) + "'"
                                               : "unrecognized option '--" + Local(name) + "'");
        }
        return UsageError(Local(parser.errorText()));
    }
    auto is = [](const QCommandLineOption& option, const QString& name) {
        return option.names().contains(name);
    };
    for (const QString& name : parser.optionNames()) {
        if (is(help, name)) {
            PrintHelp();
            return Finish(0);
        }
        if (is(version, name)) {
            PrintVersion();
            return Finish(0);
        }
    }

    if (parser.isSet(checkWindow)) {
        for (const QString& name : parser.optionNames()) {
            if (!is(checkWindow, name)) {
                return UsageError("the --check-window option takes no other option");
            }
        }
        if (window == nullptr) {
            return UsageError("the --check-window option needs the window");
        }
        window->checksumWindow = true;
        // Decoded as the window's own intake decodes paths, so that a name that is not UTF-8 shows as such.
        window->checksumFiles = parser.positionalArguments();
        return std::nullopt;
    }

    std::optional<EAlgorithm> alg;
    if (parser.isSet(algorithm)) {
        const QString value = parser.values(algorithm).constLast();
        alg = AlgorithmFromUserName(value);
        if (!alg) {
            Warn({"invalid argument '", Local(value), "' for '--algorithm'"});
            QByteArray valid("Valid arguments are:\n");
            for (const AlgorithmInfo& info : kAlgorithms) {
                valid += "  - '" + AlgorithmUserName(info.alg).toLatin1() + "'\n";
            }
            std::fwrite(valid.constData(), 1, static_cast<size_t>(valid.size()), stderr);
            TryHelp();
            return 1;
        }
    }

    const bool checking = parser.isSet(check);
    if (checking && parser.isSet(sum)) {
        return UsageError("the --check and --sum options cannot be used together");
    }
    if (checking) {
        for (const QCommandLineOption* option : {&tag, &recursive}) {
            if (parser.isSet(*option)) {
                return UsageError("the --" + option->names().constLast().toLatin1() +
                                  " option is meaningless when verifying checksums");
            }
        }
    } else {
        for (const QCommandLineOption* option : {&ignoreMissing, &status, &warn, &quiet, &strict}) {
            if (parser.isSet(*option)) {
                return UsageError("the --" + option->names().constLast().toLatin1() +
                                  " option is meaningful only when verifying checksums");
            }
        }
    }

    QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        paths.append(QStringLiteral("-"));
    }
    if (!checking) {
        const bool ok = SumPaths(paths, alg.value_or(EAlgorithm::SHA256),
                                 parser.isSet(tag) ? ChecksumStyle::Bsd : ChecksumStyle::Gnu, parser.isSet(recursive));
        return Finish(ok ? 0 : 1);
    }

    CheckOptions options;
    options.algorithm = alg;
    options.ignoreMissing = parser.isSet(ignoreMissing);
    options.strict = parser.isSet(strict);
    // --status, --warn and --quiet exclude each other; the last one given counts, as with coreutils.
    for (const QString& name : parser.optionNames()) {
        if (is(status, name) || is(warn, name) || is(quiet, name)) {
            options.status = is(status, name);
            options.warn = is(warn, name);
            options.quiet = is(quiet, name);
        }
    }
    // One reader for the whole run: coreutils remembers across files which form of untagged line it saw.
    ChecksumLineParser lineParser;
    bool ok = true;
    for (const QString& path : paths) {
        ok = CheckFile(path, options, lineParser) && ok;
    }
    return Finish(ok ? 0 : 1);
}

} // namespace

void KeepStandardDescriptorsSafe() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free descriptor, which is this one. A descriptor opened with O_PATH
        // refers to /dev/null without opening it: every read and write on it fails with EBADF.
        const int placeholder = ::open("/dev/null", O_PATH);
        if (placeholder != fd && placeholder >= 0) {
            ::close(placeholder); // not reached: the lower ones are open by now
        }
        g_inputClosed = g_inputClosed || fd == STDIN_FILENO;
        g_outputClosed = g_outputClosed || fd == STDOUT_FILENO;
    }
}

std::optional<int> RunCommandLineTool(int& argc, char** argv, WindowRequest* window) {
    if (argc < 2) {
        return std::nullopt;
    }
    if (std::strcmp(argv[1], "--") == 0) {
        for (int i = 1; i + 1 < argc; ++i) {
            argv[i] = argv[i + 1];
        }
        --argc;
        argv[argc] = nullptr;
        return std::nullopt;
    }
    if (!StartsTool(argv[1])) {
        return std::nullopt;
    }

    // Headless: no display is needed. The application object sees the program name only, so that
    // nothing of the arguments is taken as one of its own options.
    int applicationArgc = 1;
    QCoreApplication application(applicationArgc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Messages, file-name quoting and error texts follow the user's locale, as coreutils' do.
    std::setlocale(LC_ALL, "");
    // Each result line is written when it is known, whole, as coreutils writes it: a long check shows
    // its progress through a pipe, and runs in parallel do not mix parts of lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        // Arguments are bytes; those that are not UTF-8 are carried through the parser decoded
        // without loss (FileNames.h), so that they can be told apart and their bytes recovered.
        arguments.append(PathFromNativeBytes(QByteArray(argv[i])));
    }
    return RunTool(arguments, window);
}

} // namespace quorvel
