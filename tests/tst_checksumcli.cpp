// The command-line tool against GNU coreutils, over a corpus made here: `quorvel --check` prints what
// sha256sum -c (md5sum -c, cksum -c, ...) prints, byte for byte, and exits as it does; its messages
// differ only in the program's name. `quorvel --sum` writes what sha256sum writes, and sha256sum -c
// accepts what it writes for a whole tree. Where Quorvel deliberately differs (FIFOs, devices, names
// that are not UTF-8, names relative to the checksum file's folder) its own behaviour is checked.
// Every run is headless: no display variable reaches the program.
#include "app/CommandLineTool.h"
#include "app/ShellQuoting.h"
#include "engine/ChecksumFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// A limit on a child's memory would keep AddressSanitizer from mapping its shadow memory.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Defined when the build uses AddressSanitizer, detected by GCC's macro or by Clang's
// __has_feature. checkVeryLongName then sets no memory limit on the child.
#define QUORVEL_ADDRESS_SANITIZER 1
#endif
#endif

using namespace quorvel;

namespace {

// Output of one child run. exitCode stays -1 in three cases: the program did not start, it did not
// finish in time, or it ended by a signal. In the first two, err holds a message written by
// RunProgram rather than anything the child wrote.
struct Run {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

// Builds the child's environment from this process's own. It removes the display variables so
// every run is headless. It removes LANGUAGE and LANG so messages come untranslated, since GNU
// gettext consults LANGUAGE ahead of LC_ALL. It then pins LC_ALL, so both programs quote names
// under the same character set.
QProcessEnvironment Environment(const QString& locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LANG"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // The locale given here decides how names are quoted. Under "C", bytes beyond ASCII come out
    // in octal; under "C.UTF-8", valid UTF-8 is printed as it stands.
    environment.insert("LC_ALL", locale);
    return environment;
}

// inChild: run in the child before the program starts (a resource limit, say).
Run RunProgram(const QString& program, const QStringList& arguments, const QString& folder,
               const QByteArray& input = QByteArray(), const QString& locale = "C.UTF-8",
               const std::function<void()>& inChild = {}) {
    // Runs one program to completion in the given folder, feeding input to its standard input. It
    // waits up to 30 seconds for the start and 120 for the end, so a hung child fails the test
    // rather than stopping it.
    QProcess process;
    process.setProcessEnvironment(Environment(locale));
    if (inChild) {
        // The modifier runs in the forked child before exec, so a limit it sets binds only the
        // program under test, never the test itself.
        process.setChildProcessModifier(inChild);
    }
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run run;
    // On a failed start, out stays empty and exitCode stays -1, so any comparison with a real run
    // fails.
    if (!process.waitForStarted(30000)) {
        run.err = "could not start " + program.toUtf8();
        return run;
    }
    process.write(input);
    // Closing the channel, even when input is empty, gives the child end of file at once. Without
    // it, a program that reads standard input would block until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        // The hung child is killed, then waited for again, so it is reaped before the QProcess
        // goes out of scope.
        process.kill();
        process.waitForFinished();
        run.err = program.toUtf8() + " did not finish";
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // A crash is reported as -1 so it can never equal a real exit status of the other program.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Absolute path of the program under test, fixed at build time by the QUORVEL_BINARY macro.
QString Quorvel() {
    return QStringLiteral(QUORVEL_BINARY);
}

// coreutils names itself at the start of its messages, as it was started (QProcess starts it by its
// full path); Quorvel names itself there.
QByteArray AsQuorvelMessages(QByteArray err, const QString& tool) {
    // Lines are split on line feeds, and each line that starts with the tool's name and ": " gets
    // "quorvel: " in place of that prefix. For example, with the name "sha256sum" (9 bytes),
    // "sha256sum: C: x" keeps mid(11) and becomes "quorvel: C: x".
    QByteArrayList lines = err.split('\n');
    // Both spellings are tried: the full path found on PATH, which is how QProcess started it, and
    // the bare name, which may appear in the help hint.
    for (const QByteArray& name : {QStandardPaths::findExecutable(tool).toUtf8(), tool.toUtf8()}) {
        for (QByteArray& line : lines) {
            if (line.startsWith(name + ": ")) {
                line = "quorvel: " + line.mid(name.size() + 2);
            }
            // The help hint is replaced wherever it occurs in a line, not only at its start.
            line.replace("Try '" + name + " --help'", "Try 'quorvel --help'");
        }
    }
    // Joining restores every line feed. The empty last piece left by a trailing line feed brings
    // that line feed back too.
    return lines.join('\n');
}

// Uses raw open on a byte path, so names that are not UTF-8, or that hold line breaks or control
// bytes, are written exactly. O_TRUNC lets the same path be rewritten with new content. fchmod
// then sets the mode exactly, since open's mode is masked by the umask and ignored for a file that
// already exists.
void WriteFile(const QByteArray& path, const QByteArray& content, mode_t mode = 0644) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    QVERIFY2(fd >= 0, path.constData());
    // The whole content must go out in one write; a short write fails the comparison.
    QCOMPARE(::write(fd, content.constData(), static_cast<size_t>(content.size())), ssize_t(content.size()));
    ::fchmod(fd, mode);
    ::close(fd);
}

// Paired by index with kAlgorithmNames: entry i of one names the same algorithm as entry i of the
// other, and the sum tests rely on that pairing.
const QStringList kTools{"md5sum", "sha1sum", "sha224sum", "sha256sum", "sha384sum", "sha512sum"};
const QStringList kAlgorithmNames{"md5", "sha1", "sha224", "sha256", "sha384", "sha512"};

// Present and unchanged.
const QByteArrayList kGoodNames{"plain.txt",
                                "with space",
                                " leading space",
                                "trailing space ",
                                "back\\slash",
                                "line\nbreak",
                                "carriage\rreturn",
                                "*star",
                                "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
                                "colon:name",
                                "it's",
                                "(paren) = x",
                                "#hash",
                                "sub/inner.txt",
                                "empty",
                                "big.bin"};
// Listed, then removed: their names test how messages quote them.
const QByteArrayList kGoneNames{"gone",
                                "gone it's",
                                "gone\nline",
                                "gone:colon",
                                "gone\\back",
                                "#gone",
                                "gone \xC3\xA9",
                                "gone\x01"
                                "ctl",
                                "gone\ttab",
                                "gone?",
                                "~gone"};
// Listed with its first content, then rewritten in initTestCase so that its listed digest no
// longer matches.
const QByteArray kChanged = "changed";
// A folder made only after the tools' lines are collected, so its line must be built by hand.
const QByteArray kFolder = "folder";

// Gives every corpus file its own content: "empty" gets no bytes, and "big.bin" gets 307205
// patterned bytes (300 KiB plus 5). Every other name gets "content of <name>\n", so no two listed
// digests match.
QByteArray Content(const QByteArray& name) {
    if (name == "empty") {
        return {};
    }
    if (name == "big.bin") {
        QByteArray big(300 * 1024 + 5, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i) {
            // Byte i is the low 8 bits of i*7 + i/256. For i = 256: 1792 + 1 = 1793, and 1793 mod
            // 256 = 1.
            big[i] = static_cast<char>(i * 7 + (i >> 8));
        }
        return big;
    }
    return "content of " + name + "\n";
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Upper-cases the run of hex digits at the start of a GNU-form line, after a leading backslash if
// the line is escaped. It stops at the first non-hex byte, the blank, so the name is never
// touched. For example, "\ab12  x" becomes "\AB12  x".
QByteArray UpperHex(QByteArray line) {
    const qsizetype start = line.startsWith('\\') ? 1 : 0;
    for (qsizetype i = start; i < line.size() && IsHex(line[i]); ++i) {
        line[i] = static_cast<char>(QChar::toUpper(char16_t(line[i])));
    }
    return line;
}

// "<hex>  name" becomes "<hex> name", the reversed BSD form.
QByteArray Reversed(QByteArray line) {
    // An escaped line keeps its backslash, and the digit run starts after it.
    const qsizetype start = line.startsWith('\\') ? 1 : 0;
    qsizetype i = start;
    while (i < line.size() && IsHex(line[i])) {
        ++i;
    }
    // Removes one of the two blanks that follow the digest. For example, "ab  x" has i = 2 and
    // becomes "ab x"; an escaped line stays escaped.
    return line.remove(i, 1);
}

} // namespace

// All tests share one corpus built by initTestCase. Test functions that add files to the corpus
// remove them again, with two exceptions: sumAgreesWithCoreutils leaves its dash-named files
// behind, and a test that stops on a failed check can leave its files. The tree walk counts
// whatever is present when it runs.
class TestChecksumCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checkAgreesWithCoreutils_data();
    void checkAgreesWithCoreutils();
    void checkAgreesOnMutatedLists();
    void checkInTheCLocale();
    void checkByteOrderMark();
    void checkUnreadableAsNobody();
    void checkNamesRelativeToTheChecksumFile();
    void checkRefusesFifoAndDevices();
    void checkNameThatIsNotUtf8();
    void checkVeryLongName_data();
    void checkVeryLongName();
    void sumAgreesWithCoreutils_data();
    void sumAgreesWithCoreutils();
    void sumOfATreeIsAcceptedByCoreutils_data();
    void sumOfATreeIsAcceptedByCoreutils();
    void sumFromStandardInput();
    void sumNamesThatAreNotUtf8();
    void streamErrorsAgreeWithCoreutils_data();
    void streamErrorsAgreeWithCoreutils();
    void sumWaitsForTheWriterOfAFifo();
    void checkNamesFromADescriptorPath_data();
    void checkNamesFromADescriptorPath();
    void usage_data();
    void usage();
    void windowArguments_data();
    void windowArguments();
    void quoting_data();
    void quoting();

private:
    // Joins the corpus folder and a name as raw bytes, for the byte-level helpers such as
    // WriteFile and unlink.
    QByteArray Path(const QByteArray& name) const { return QFile::encodeName(m_corpus.path()) + '/' + name; }
    // One line per name, as the tool writes it; names with a line break stay one line, escaped.
    QByteArray Lines(const QString& tool, const QByteArrayList& names, bool tagged = false) const;

    // The corpus every test reads: the good files, "changed", "sub" and "folder". It is removed
    // with its contents when the test object is destroyed.
    QTemporaryDir m_corpus;
    // The two parts of a key are joined by a NUL character. No file name can contain one, so a
    // label and a name can never run together into another key.
    QMap<QString, QByteArray> m_lines; // "tool" or "tool --tag" or "openssl -md5" and the name -> line
};

// Concatenates the stored lines for names in the order given. A name never collected under that
// key, such as "folder" with tagged set, maps to an empty value and adds nothing. For example,
// Lines("sha256sum", {"plain.txt", "gone"}) yields two lines, each ending in a line feed.
QByteArray TestChecksumCli::Lines(const QString& tool, const QByteArrayList& names, bool tagged) const {
    QByteArray lines;
    for (const QByteArray& name : names) {
        const QString key = tool + (tagged ? " --tag" : "") + '\0' + QString::fromUtf8(name);
        lines += m_lines.value(key);
    }
    return lines;
}

void TestChecksumCli::initTestCase() {
    // The test process itself runs under C.UTF-8, the same locale RunProgram gives its children by
    // default. This covers the in-process calls to RunCommandLineTool and QuoteFileName.
    std::setlocale(LC_ALL, "C.UTF-8");
    QVERIFY(m_corpus.isValid());
    QVERIFY(QFile::exists(Quorvel()));
    for (const QString& tool : kTools) {
        // A QSKIP in initTestCase skips every test in the class, because each comparison needs all
        // six tools.
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            QSKIP(qPrintable(tool + " (GNU coreutils) is not installed"));
        }
    }
    // Others may read the corpus: the unreadable-file test runs as nobody.
    QCOMPARE(::chmod(QFile::encodeName(m_corpus.path()).constData(), 0755), 0);
    // Must come before the files are written, because "sub/inner.txt" goes inside it.
    QVERIFY(QDir(m_corpus.path()).mkdir("sub"));

    QByteArrayList all = kGoodNames + kGoneNames;
    all.append(kChanged);
    // Every name is written before any line is collected, including the names later removed and
    // "changed" with its first content.
    for (const QByteArray& name : all) {
        WriteFile(Path(name), Content(name));
    }
    // Each tool's own line for each name, written while every file is there.
    QStringList arguments;
    for (const QByteArray& name : all) {
        arguments.append(QString::fromUtf8(name));
    }
    // Runs one program over the given names in the corpus and requires exit status 0. It stores
    // output line i under key, NUL, name i. This works because each tool writes one line per
    // argument, in argument order. A failed check returns from the lambda only.
    auto collect = [&](const QString& program, const QStringList& options, const QString& key,
                       const QByteArrayList& names) {
        QStringList namesAsArguments;
        for (const QByteArray& name : names) {
            namesAsArguments.append(QString::fromUtf8(name));
        }
        const Run run = RunProgram(program, options + namesAsArguments, m_corpus.path());
        QCOMPARE(run.exitCode, 0);
        QByteArrayList lines = run.out.split('\n');
        // The last piece after splitting must be empty, which proves the output ended in a line
        // feed.
        QCOMPARE(lines.takeLast(), QByteArray());
        // Exactly one line per name: coreutils escapes a name with a line break, so that name
        // still takes one line.
        QCOMPARE(lines.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            m_lines.insert(key + '\0' + QString::fromUtf8(names[i]), lines[i] + '\n');
        }
    };
    // Untagged and tagged lines are both collected for each tool, while every file still exists
    // with its first content.
    for (const QString& tool : kTools) {
        collect(tool, {}, tool, all);
        collect(tool, {"--tag"}, tool + " --tag", all);
    }
    // openssl writes names unescaped, so a line break would split its line.
    QByteArrayList oneLineNames;
    for (const QByteArray& name : kGoodNames) {
        if (!name.contains('\n')) {
            oneLineNames.append(name);
        }
    }
    // openssl lines are kept only for these three algorithms, under keys such as "openssl -md5".
    for (const char* option : {"-md5", "-sha1", "-sha256"}) {
        collect("openssl", {"dgst", QString::fromLatin1(option)}, "openssl " + QString::fromLatin1(option),
                oneLineNames);
    }

    // Removed only after collection, so their stored lines now list files that are missing.
    for (const QByteArray& name : kGoneNames) {
        QCOMPARE(::unlink(Path(name).constData()), 0);
    }
    // The stored digest of "changed" now belongs to content the file no longer has.
    WriteFile(Path(kChanged), "changed content\n");
    // Made after collection, so no tool has a line for it.
    QVERIFY(QDir(m_corpus.path()).mkdir(QString::fromUtf8(kFolder)));
    for (const QString& tool : kTools) {
        // A digest of the right length for the folder; no tool can make one.
        const QByteArray zeros(m_lines.value(tool + '\0' + "plain.txt").indexOf(' '), '0');
        // Stored under the untagged key only, so tagged lists never include the folder.
        m_lines.insert(tool + '\0' + QString::fromUtf8(kFolder), zeros + "  " + kFolder + '\n');
    }
}

void TestChecksumCli::checkAgreesWithCoreutils_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("fileName"); // the checksum file, written into the corpus
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("second"); // a second checksum file, C2, when not empty
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("standardInput"); // the content comes on standard input, as "-"

    // Inserting "changed" at index 3 and "folder" at index 5 places the problems between good
    // lines rather than at the end, ahead of all the missing names.
    QByteArrayList problems = kGoodNames + kGoneNames;
    problems.insert(3, kChanged);
    problems.insert(5, kFolder);
    const QStringList none;

    // Every tool gets three rows: all good, all good in the tagged form, and the problem list.
    for (const QString& tool : kTools) {
        QTest::addRow("%s: all good", qPrintable(tool))
            << tool << "C" << Lines(tool, kGoodNames) << QByteArray() << none << false;
        QTest::addRow("%s: all good, tagged", qPrintable(tool))
            << tool << "C" << Lines(tool, kGoodNames, true) << QByteArray() << none << false;
        QTest::addRow("%s: missing, changed, a folder", qPrintable(tool))
            << tool << "C" << Lines(tool, problems) << QByteArray() << none << false;
    }
    const QString sha256 = "sha256sum";
    const QByteArray good = Lines(sha256, kGoodNames);
    const QByteArray bad = Lines(sha256, problems);
    // Each option set, including combinations, runs over the same problem list with sha256sum, so
    // every option's effect on output and exit status is compared.
    for (const QStringList& options :
         {QStringList{"--quiet"}, QStringList{"--status"}, QStringList{"--ignore-missing"},
          QStringList{"--ignore-missing", "--quiet"}, QStringList{"--strict"}, QStringList{"-w"}}) {
        QTest::addRow("problems %s", qPrintable(options.join(' ')))
            << sha256 << "C" << bad << QByteArray() << options << false;
    }
    const QByteArray gone = Lines(sha256, kGoneNames);
    // Only missing files. With --ignore-missing, nothing at all is verified, and that case must
    // also end as sha256sum ends it.
    QTest::newRow("all missing") << sha256 << "C" << gone << QByteArray() << none << false;
    QTest::newRow("all missing, --ignore-missing")
        << sha256 << "C" << gone << QByteArray() << QStringList{"--ignore-missing"} << false;
    QTest::newRow("all missing, --ignore-missing --status")
        << sha256 << "C" << gone << QByteArray() << QStringList{"--ignore-missing", "--status"} << false;

    // Every line feed becomes CR LF, so each line, and each name as read, ends in a carriage
    // return.
    QByteArray crlf = good;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF") << sha256 << "C" << crlf << QByteArray() << none << false;

    QByteArray upper;
    // Splitting leaves an empty last piece, which is skipped so the list keeps exactly one line
    // feed per line.
    for (const QByteArray& line : good.split('\n')) {
        if (!line.isEmpty()) {
            upper += UpperHex(line) + '\n';
        }
    }
    QTest::newRow("upper-case digits") << sha256 << "C" << upper << QByteArray() << none << false;
    // A comment, an empty line, the good lines, one more empty line, and a last comment with no
    // line feed.
    QTest::newRow("comments and empty lines")
        << sha256 << "C"
        << "# made by hand\n\n" + good + "\n#end" << QByteArray() << none << false;
    // chopped(1) drops only the final line feed.
    QTest::newRow("last line without a line feed") << sha256 << "C" << good.chopped(1) << QByteArray() << none << false;

    // Improper lines: in a file whose name says SHA-256, so that lines of other lengths are improper
    // to Quorvel too.
    const QByteArray improper = "garbage\n" + good.first(good.indexOf('\n') + 1) + "   \n # indented comment\n" +
                                QByteArray(32, 'a') + "  x\n" + "SHA256 (x) = abc\n" + "\\" + QByteArray(64, 'b') +
                                "  bad\\escape\n" + good.mid(good.indexOf('\n') + 1) + QByteArray(64, 'c') + "\n";
    // The improper list mixes the first good line with several kinds of bad lines. These are a
    // blank-only line, an indented comment, a 32-digit line (the MD5 length, wrong for SHA-256), a
    // tagged line with a short digest, and an escaped line holding a backslash before "e". After
    // them come the remaining good lines and a bare 64-digit line with no name. Both orders of -w
    // and --quiet are compared.
    for (const QStringList& options :
         {QStringList{}, QStringList{"-w"}, QStringList{"--strict"}, QStringList{"--strict", "--quiet"},
          QStringList{"--status"}, QStringList{"-w", "--quiet"}, QStringList{"--quiet", "-w"},
          QStringList{"--status", "--warn"}}) {
        QTest::addRow("improper lines %s", qPrintable(options.join(' ')))
            << sha256 << "SHA256SUMS" << improper << QByteArray() << options << false;
    }
    // The warning names the algorithm of the tool whose lines these are: sha256sum's for a file whose
    // name says nothing, md5sum's for MD5SUMS.
    QTest::newRow("improper lines -w, a name that says nothing") << sha256 << "C"
                                                                 << "garbage\n" + good + "not a checksum line\n"
                                                                 << QByteArray() << QStringList{"-w"} << false;
    // md5sum's own lines in a file named MD5SUMS, with a bare 32-digit line to draw the warning.
    const QByteArray md5 = Lines("md5sum", kGoodNames);
    QTest::newRow("improper lines -w, MD5SUMS") << "md5sum"
                                                << "MD5SUMS"
                                                << "garbage\n" + md5 + QByteArray(32, 'c') + "\n"
                                                << QByteArray() << QStringList{"-w"} << false;
    QTest::newRow("no properly formatted line")
        << sha256 << "C" << QByteArray("nothing here\n") << QByteArray() << none << false;
    QTest::newRow("no properly formatted line, --status")
        << sha256 << "C" << QByteArray("nothing here\n") << QByteArray() << QStringList{"--status"} << false;
    QTest::newRow("empty checksum file") << sha256 << "C" << QByteArray() << QByteArray() << none << false;
    // The option list here carries a second checksum file that does not exist; it comes first,
    // ahead of C.
    QTest::newRow("checksum file that does not exist")
        << sha256 << "C" << good << QByteArray() << QStringList{"no such SUMS"} << false;
    // "folder" is given as a second checksum file, ahead of C.
    QTest::newRow("checksum file that is a folder")
        << sha256 << "C" << good << QByteArray() << QStringList{"folder"} << false;

    // The content goes to standard input and the argument is "-". The removal of "-" that follows
    // is harmless, since no such file is written.
    QTest::newRow("standard input") << sha256 << "-" << good << QByteArray() << none << true;
    QTest::newRow("standard input, problems") << sha256 << "-" << bad << QByteArray() << none << true;
    QTest::newRow("standard input, nothing proper")
        << sha256 << "-" << QByteArray("x\n") << QByteArray() << none << true;

    // The reversed BSD form; names that begin with a blank or an asterisk cannot be written in it.
    QByteArray reversed;
    for (const QByteArray& name : kGoodNames) {
        if (!name.startsWith(' ') && !name.startsWith('*')) {
            // Each name goes through Lines alone, so the reversal changes just that name's line.
            reversed += Reversed(Lines(sha256, {name}));
        }
    }
    QTest::newRow("reversed form") << sha256 << "C" << reversed << QByteArray() << none << false;
    // The second content is written as C2, so one run reads two files in different forms.
    QTest::newRow("GNU form, then the reversed form in a second file")
        << sha256 << "C" << good << reversed << none << false;
    QTest::newRow("reversed form, then the GNU form in a second file")
        << sha256 << "C" << reversed << good << none << false;

    // coreutils writes these three names escaped, with a leading backslash on the line.
    QTest::newRow("escaped names") << sha256 << "C" << Lines(sha256, {"back\\slash", "line\nbreak", "carriage\rreturn"})
                                   << QByteArray() << none << false;

    // openssl dgst's lines: md5sum and sha1sum read them; sha256sum does not know SHA2-256.
    QByteArrayList oneLineNames;
    // Must match the names openssl was run over in initTestCase, or Lines would skip the missing
    // keys.
    for (const QByteArray& name : kGoodNames) {
        if (!name.contains('\n')) {
            oneLineNames.append(name);
        }
    }
    QTest::newRow("openssl -md5") << "md5sum"
                                  << "C" << Lines("openssl -md5", oneLineNames) << QByteArray() << none << false;
    QTest::newRow("openssl -sha1") << "sha1sum"
                                   << "C" << Lines("openssl -sha1", oneLineNames) << QByteArray() << none << false;

    // Mixed algorithms in one file: cksum -c reads tagged lines of any algorithm.
    QByteArray mixed;
    // Name i takes the tagged line of tool i mod 6. For example, "*star", at index 7, gets
    // sha1sum's tagged line.
    for (qsizetype i = 0; i < kGoodNames.size(); ++i) {
        mixed += Lines(kTools[i % kTools.size()], {kGoodNames[i]}, true);
    }
    // One missing file and one changed file, in tagged lines of two more algorithms.
    mixed += Lines("md5sum", {"gone it's"}, true) + Lines("sha512sum", {kChanged}, true);
    QTest::newRow("mixed algorithms") << "cksum"
                                      << "C" << mixed << QByteArray() << none << false;
}

// Runs the tool with -c and Quorvel with --check on the same arguments, in the corpus, with the
// same standard input. The arguments are the options, then the checksum file (or "-"), then C2 if
// the row has one. Output is compared byte for byte, standard error after renaming, and the exit
// status exactly.
void TestChecksumCli::checkAgreesWithCoreutils() {
    QFETCH(QString, tool);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, options);
    QFETCH(bool, standardInput);

    QStringList arguments = options;
    if (standardInput) {
        arguments.append("-");
    } else {
        WriteFile(Path(fileName.toUtf8()), content);
        arguments.append(fileName);
    }
    if (!second.isEmpty()) {
        WriteFile(Path("C2"), second);
        arguments.append("C2");
    }
    // Standard input is fed only in the rows that read "-". Otherwise it is empty and closed at
    // once.
    const QByteArray input = standardInput ? content : QByteArray();
    const Run expected = RunProgram(tool, QStringList{"-c"} + arguments, m_corpus.path(), input);
    const Run actual = RunProgram(Quorvel(), QStringList{"--check"} + arguments, m_corpus.path(), input);
    // Both lists are removed before the checks. A failed QCOMPARE returns from the function, and
    // the files must not outlive the row into later rows or the tree sum.
    QFile::remove(m_corpus.path() + '/' + fileName);
    QFile::remove(m_corpus.path() + "/C2");

    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, tool));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::checkAgreesOnMutatedLists() {
    // Lines of every form, damaged at random (a fixed seed): inserted blanks, tabs, asterisks,
    // backslashes, parentheses, carriage returns, tags and escapes, deleted bytes, changed digits. Each
    // list is named SHA256SUMS so that both programs expect SHA-256 for untagged lines. Names that are
    // not UTF-8 and NUL bytes are left out: there Quorvel differs on purpose.
    QRandomGenerator random(20240613);
    // Two of these names are missing files, so damaged lines can also point at files that are
    // absent.
    const QByteArrayList names{"plain.txt",        "with space", " leading space", "back\\slash", "line\nbreak",
                               "carriage\rreturn", "*star",      "(paren) = x",    "it's",        "gone",
                               "gone\nline"};
    // The pieces inserted at random: blanks, tabs, tag fragments, escape sequences and other bytes
    // the parser treats specially.
    const QByteArrayList pieces{" ",  "  ", "\t", "*",      "\\",       "(",   ")",   "=",   " = ",
                                "\r", "#",  "x",  "SHA256", "SHA256 (", "\\n", "\\r", "\\\\"};
    // Picks one element uniformly. With the fixed seed, every run builds the same lists.
    auto pick = [&random](const QByteArrayList& list) {
        return list[random.bounded(int(list.size()))];
    };
    auto makeLine = [&]() {
        const QByteArray name = pick(names);
        // A name's untagged sha256sum line, without its line feed.
        QByteArray hex = Lines("sha256sum", {name}).trimmed();
        if (hex.startsWith('\\')) {
            // An escaped line begins with a backslash. Removing it and then cutting at 64 bytes
            // leaves only the digest.
            hex.remove(0, 1);
        }
        hex.truncate(64);
        if (random.bounded(5) == 0) {
            hex = hex.toUpper();
        }
        if (random.bounded(10) == 0) {
            // One line in ten gets a wrong last digit, so the digest no longer matches the file.
            hex[63] = hex[63] == '0' ? '1' : '0';
        }
        // Escaped in one line out of three, and always when the name needs escaping, since those
        // names cannot be written otherwise.
        const bool escape = random.bounded(3) == 0 || ChecksumNameNeedsEscape(name);
        const QByteArray written = escape ? EscapeChecksumName(name) : name;
        const QByteArray lead = escape ? "\\" : "";
        QByteArray line;
        // Six forms: two blanks, blank and asterisk, one blank, the tagged form, the tagged form
        // without blanks, or one of several junk lines. The leading backslash goes on every
        // well-formed line that is escaped.
        switch (random.bounded(6)) {
        case 0:
            line = lead + hex + "  " + written;
            break;
        case 1:
            line = lead + hex + " *" + written;
            break;
        case 2:
            line = lead + hex + " " + written;
            break;
        case 3:
            line = lead + "SHA256 (" + written + ") = " + hex;
            break;
        case 4:
            line = lead + "SHA256(" + written + ")= " + hex;
            break;
        default:
            line = pick({"", "  ", "# comment", "junk", hex, hex + " ", "SHA256 (a) =", "\\" + hex + "  a\\"});
            break;
        }
        // Zero to two edits, each either inserting a piece at a random place or deleting one byte.
        // A position at the line's end is clamped to its last byte for a deletion. The loop stops
        // on an empty line, where nothing is left to delete.
        for (int edits = random.bounded(3); edits > 0 && !line.isEmpty(); --edits) {
            const int at = random.bounded(int(line.size()) + 1);
            if (random.bounded(2) == 0) {
                line.insert(at, pick(pieces));
            } else {
                line.remove(std::min(at, int(line.size()) - 1), 1);
            }
        }
        return line;
    };
    const QList<QStringList> optionSets{{}, {"-w"}, {"--strict"}, {"--quiet"}, {"--status"}, {"--ignore-missing"}};
    for (int round = 0; round < 150; ++round) {
        QByteArrayList lines;
        // bounded(1, 7) excludes 7, so each list has one to six lines.
        for (int i = random.bounded(1, 7); i > 0; --i) {
            lines.append(makeLine());
        }
        const QByteArray end = random.bounded(5) == 0 ? "\r\n" : "\n";
        // One list in five uses CR LF between lines, and one in five lacks the final terminator.
        const QByteArray content = lines.join(end) + (random.bounded(5) == 0 ? "" : end);
        // A list DecodeName rejects is skipped without running either program.
        if (!DecodeName(content)) {
            continue;
        }
        WriteFile(Path("SHA256SUMS"), content);
        // The same arguments go to both programs, so Quorvel must accept -c as sha256sum does.
        const QStringList arguments =
            QStringList{"-c"} + optionSets[random.bounded(int(optionSets.size()))] + QStringList{"SHA256SUMS"};
        const Run expected = RunProgram("sha256sum", arguments, m_corpus.path());
        const Run actual = RunProgram(Quorvel(), arguments, m_corpus.path());
        // The failure message shows the round and the list with every byte except the blank
        // percent-encoded, so control bytes and line feeds in the list stay readable.
        const QByteArray what = "list " + QByteArray::number(round) + ": " + content.toPercentEncoding(" ");
        QVERIFY2(actual.out == expected.out, what.constData());
        QVERIFY2(actual.err == AsQuorvelMessages(expected.err, "sha256sum"), what.constData());
        QVERIFY2(actual.exitCode == expected.exitCode, what.constData());
    }
    QFile::remove(m_corpus.path() + "/SHA256SUMS");
}

void TestChecksumCli::checkInTheCLocale() {
    // Without UTF-8, every byte beyond ASCII is unprintable: messages quote such names in octal.
    QByteArrayList problems = kGoodNames + kGoneNames;
    // The folder is added so its message is also compared under the C locale.
    problems.append(kFolder);
    WriteFile(Path("C"), Lines("sha256sum", problems));
    const Run expected = RunProgram("sha256sum", {"-c", "C"}, m_corpus.path(), {}, "C");
    const Run actual = RunProgram(Quorvel(), {"-c", "C"}, m_corpus.path(), {}, "C");
    QFile::remove(m_corpus.path() + "/C");
    // Proves that coreutils did quote in octal under this locale. If it did not, the comparison
    // would not cover names beyond ASCII at all.
    QVERIFY2(expected.err.contains("$'\\303\\251'"), expected.err.constData());
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, "sha256sum"));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::checkByteOrderMark() {
    // coreutils takes a byte-order mark for part of the first line; Quorvel skips it, so a list saved
    // by a Windows editor reads as the same list without the mark.
    const QByteArray lines = Lines("sha256sum", kGoodNames + QByteArrayList{"gone"});
    // The same lines twice: PLAIN without the mark, MARKED with it.
    WriteFile(Path("PLAIN"), lines);
    WriteFile(Path("MARKED"), "\xEF\xBB\xBF" + lines);
    const Run expected = RunProgram("sha256sum", {"-c", "PLAIN"}, m_corpus.path());
    // Quorvel reads the marked list but is compared with sha256sum on the plain one.
    const Run actual = RunProgram(Quorvel(), {"-c", "MARKED"}, m_corpus.path());
    const Run coreutilsMarked = RunProgram("sha256sum", {"-c", "MARKED"}, m_corpus.path());
    QFile::remove(m_corpus.path() + "/PLAIN");
    QFile::remove(m_corpus.path() + "/MARKED");
    // Proves that coreutils does read the marked list differently, so the comparison above checks
    // a real difference.
    QVERIFY(coreutilsMarked.err.contains("1 line is improperly formatted"));
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, "sha256sum"));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::checkUnreadableAsNobody() {
    // Only root can switch to nobody, and only another user is kept from reading a mode 0600 file
    // that root owns.
    if (::geteuid() != 0) {
        QSKIP("Needs root, to run both programs as nobody, who cannot read a file that root owns alone");
    }
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) {
        QSKIP("setpriv (util-linux) is not installed");
    }
    // Owned by root with mode 0600, so nobody cannot read it, though the corpus folder itself is
    // readable.
    WriteFile(Path("secret"), "only root reads this\n", 0600);
    // The unreadable file's line comes from sha256sum now, between two readable files' lines.
    const QByteArray lines = Lines("sha256sum", {"plain.txt"}) +
                             RunProgram("sha256sum", {"secret"}, m_corpus.path()).out +
                             Lines("sha256sum", {"with space"});
    WriteFile(Path("UNREADABLE"), lines);
    // setpriv sets the real and effective user and group to nobody and nogroup and drops the
    // supplementary groups. "--" ends setpriv's own options.
    const QStringList asNobody{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    const Run expected = RunProgram(setpriv, asNobody + QStringList{"sha256sum", "-c", "UNREADABLE"}, m_corpus.path());
    const Run actual = RunProgram(setpriv, asNobody + QStringList{Quorvel(), "-c", "UNREADABLE"}, m_corpus.path());
    QFile::remove(m_corpus.path() + "/secret");
    QFile::remove(m_corpus.path() + "/UNREADABLE");
    // Proves that the permission error really happened under sha256sum before the two runs are
    // compared.
    QVERIFY2(expected.err.contains("Permission denied"), expected.err.constData());
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, "sha256sum"));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::checkNamesRelativeToTheChecksumFile() {
    // sha256sum takes names from the current folder; Quorvel from the checksum file's, so that
    // "quorvel -c ~/Downloads/SHA256SUMS" works from anywhere. Run from inside, both agree.
    const QByteArray inSub = RunProgram("sha256sum", {"../plain.txt", "inner.txt"}, m_corpus.path() + "/sub").out;
    WriteFile(Path("sub/SHA256SUMS"), inSub);
    const Run expected = RunProgram("sha256sum", {"-c", "SHA256SUMS"}, m_corpus.path() + "/sub");
    // From the corpus, with a relative path to the list. Names must still resolve from sub.
    const Run fromAbove = RunProgram(Quorvel(), {"-c", "sub/SHA256SUMS"}, m_corpus.path());
    // From the root folder, with an absolute path to the list. Names must again resolve from sub.
    const Run fromElsewhere = RunProgram(Quorvel(), {"-c", m_corpus.path() + "/sub/SHA256SUMS"}, QDir::rootPath());
    QFile::remove(m_corpus.path() + "/sub/SHA256SUMS");
    QCOMPARE(expected.out, QByteArray("../plain.txt: OK\ninner.txt: OK\n"));
    QCOMPARE(expected.exitCode, 0);
    for (const Run& run : {fromAbove, fromElsewhere}) {
        QCOMPARE(run.out, expected.out);
        // Standard error is compared without renaming, since sha256sum wrote nothing there when
        // all passed.
        QCOMPARE(run.err, expected.err);
        QCOMPARE(run.exitCode, 0);
    }

    // A checksum file that is a pipe has no folder: names are taken from the current one, as for
    // standard input and as sha256sum does.
    const QByteArray lines = Lines("sha256sum", {"plain.txt", "with space", "gone"});
    // Process substitution hands the program a descriptor path to a pipe. $0 is the program and $1
    // is the lines, which printf '%s' writes without reading escapes. exec lets the exit status be
    // the program's own.
    const QString command = "exec \"$0\" -c <(printf '%s' \"$1\")";
    // Each run lists two files that exist and one that does not, so the missing file's message is
    // compared as well.
    const Run piped = RunProgram("bash", {"-c", command, Quorvel(), QString::fromUtf8(lines)}, m_corpus.path());
    const Run pipedExpected =
        RunProgram("bash", {"-c", command, "sha256sum", QString::fromUtf8(lines)}, m_corpus.path());
    // Proves that sha256sum found the names in the corpus, which is the current folder here.
    QVERIFY(pipedExpected.out.startsWith("plain.txt: OK\nwith space: OK\n"));
    QCOMPARE(piped.out, pipedExpected.out);
    QCOMPARE(piped.err, AsQuorvelMessages(pipedExpected.err, "sha256sum"));
    QCOMPARE(piped.exitCode, pipedExpected.exitCode);
}

void TestChecksumCli::checkRefusesFifoAndDevices() {
    // sha256sum waits for ever on a FIFO without a writer and passes /dev/null for an empty file;
    // Quorvel reads neither.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.path()) + "/fifo";
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    WriteFile(QFile::encodeName(dir.path()) + "/real", "real\n");
    // The digest of empty content is listed for both, so reading either as empty would pass. Only
    // refusing to read them makes them fail.
    const QByteArray emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const QByteArray lines =
        emptyDigest + "  fifo\n" + emptyDigest + "  /dev/null\n" + RunProgram("sha256sum", {"real"}, dir.path()).out;
    WriteFile(QFile::encodeName(dir.path()) + "/SHA256SUMS", lines);
    const Run run = RunProgram(Quorvel(), {"--check", "SHA256SUMS"}, dir.path());
    // Each refused file is reported as failing to open or read, counted in the closing warning,
    // and the run exits 1 even though "real" passes.
    QCOMPARE(run.out, QByteArray("fifo: FAILED open or read\n/dev/null: FAILED open or read\nreal: OK\n"));
    QCOMPARE(run.err, QByteArray("quorvel: fifo: not a regular file\n"
                                 "quorvel: /dev/null: not a regular file\n"
                                 "quorvel: WARNING: 2 listed files could not be read\n"));
    QCOMPARE(run.exitCode, 1);
}

void TestChecksumCli::checkNameThatIsNotUtf8() {
    // The file is there, with the listed digest: yet Quorvel cannot name it, so it must not pass,
    // nor be called missing.
    WriteFile(Path("caf\xE9"), "latin-1\n");
    // The guard removes both files even when a failed check returns early. The name is removed by
    // raw unlink, since it is bytes.
    const auto removeFiles = qScopeGuard([this] {
        ::unlink(Path("caf\xE9").constData());
        QFile::remove(m_corpus.path() + "/LATIN1");
    });
    // QProcess takes its arguments as text, which cannot carry this byte. sh's printf makes it
    // from an octal escape, so sha256sum gets the raw name.
    const QByteArray line = RunProgram("sh", {"-c", "exec sha256sum \"$(printf 'caf\\351')\""}, m_corpus.path()).out;
    // Proves that the line ends in the raw name and a line feed.
    QCOMPARE(line.right(5), QByteArray("caf\xE9\n"));
    WriteFile(Path("LATIN1"), line + Lines("sha256sum", {"plain.txt"}));
    const Run run = RunProgram(Quorvel(), {"-c", "LATIN1"}, m_corpus.path());
    // --ignore-missing must not hide this file: it exists, so the run still fails it.
    const Run ignoring = RunProgram(Quorvel(), {"-c", "--ignore-missing", "LATIN1"}, m_corpus.path());
    QCOMPARE(run.out, QByteArray("caf\xE9: FAILED open or read\nplain.txt: OK\n"));
    // The message quotes the name with the byte in octal, and the warning counts the file.
    QCOMPARE(run.err, QByteArray("quorvel: 'caf'$'\\351': the file name is not valid UTF-8\n"
                                 "quorvel: WARNING: 1 listed file could not be read\n"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(ignoring.out, run.out);
    QCOMPARE(ignoring.exitCode, 1);
}

void TestChecksumCli::checkVeryLongName_data() {
    QTest::addColumn<QByteArray>("piece"); // repeated to make the name
    // Valid UTF-8 with no byte that needs quoting or escaping.
    QTest::newRow("one word") << QByteArray("long-name-\xC3\xA9-0123456789-");
    // Holds a control byte, an apostrophe and a line feed, so the name is escaped in the list and
    // quoted in messages.
    QTest::newRow("quoted, with escapes and line feeds") << QByteArray("long name: \xC3\xA9 \x01 it's\n");
}

void TestChecksumCli::checkVeryLongName() {
    // A name of megabytes in a checksum file (a damaged one: no file has such a name) is printed and
    // quoted byte for byte as sha256sum prints it, and the memory that takes grows with the name by a
    // small factor. The run is limited to the program's own needs and kBytesPerNameByte for each
    // byte of the name; quoting alone once took 24 for each.
    QFETCH(QByteArray, piece);
    // 16 MiB, which is 16777216 bytes.
    constexpr qsizetype kNameBytes = 16 << 20;
    // Enough repeats to pass the length, cut 4 bytes short, with ".bin" appended, so the name is
    // exactly kNameBytes long. The first piece is 24 bytes, so it repeats 699051 times.
    const QByteArray name = piece.repeated(kNameBytes / piece.size() + 1).first(kNameBytes - 4) + ".bin";
    // The digest is never compared: no file can have this name.
    const QByteArray digest(64, 'e');
    // A name that needs escaping goes in the escaped form, with the leading backslash.
    const QByteArray line = ChecksumNameNeedsEscape(name) ? "\\" + digest + "  " + EscapeChecksumName(name) + '\n'
                                                          : digest + "  " + name + '\n';
    WriteFile(Path("LONG"), line + Lines("sha256sum", {"plain.txt"}));
    const auto removeList = qScopeGuard([this] { QFile::remove(m_corpus.path() + "/LONG"); });
    const Run expected = RunProgram("sha256sum", {"-c", "LONG"}, m_corpus.path());
    // Left empty under AddressSanitizer, so RunProgram sets no child modifier.
    std::function<void()> limitMemory;
#ifndef QUORVEL_ADDRESS_SANITIZER
    limitMemory = [] {
        // The cap is 64 MiB for the program plus 16 bytes per name byte: 64 MiB + 256 MiB = 320
        // MiB. It is set in the child as both the soft and the hard limit of RLIMIT_DATA.
        constexpr rlim_t kProgramBytes = 64 << 20;
        constexpr rlim_t kBytesPerNameByte = 16;
        const rlimit limit{kProgramBytes + kBytesPerNameByte * kNameBytes,
                           kProgramBytes + kBytesPerNameByte * kNameBytes};
        ::setrlimit(RLIMIT_DATA, &limit);
    };
#endif
    const Run actual = RunProgram(Quorvel(), {"-c", "LONG"}, m_corpus.path(), {}, "C.UTF-8", limitMemory);
    // Proves that sha256sum failed to open the file because the name is too long.
    QVERIFY2(expected.err.contains(": File name too long\n"), expected.err.right(200).constData());
    QCOMPARE(actual.exitCode, expected.exitCode);
    // QVERIFY rather than QCOMPARE, so a mismatch does not print megabytes of output.
    QVERIFY(actual.out == expected.out);
    QVERIFY(actual.err == AsQuorvelMessages(expected.err, "sha256sum"));
}

void TestChecksumCli::sumAgreesWithCoreutils_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("quorvelOptions");
    QTest::addColumn<QStringList>("toolOptions");
    QTest::addColumn<QByteArrayList>("names");
    // Inserted among the good names, so one run also meets a missing file, a folder, and a missing
    // name with an apostrophe.
    QByteArrayList problems = kGoodNames;
    problems.insert(2, "gone");
    problems.insert(4, kFolder);
    problems.insert(6, "gone it's");
    for (qsizetype i = 0; i < kTools.size(); ++i) {
        // Quorvel names the algorithm explicitly, while the coreutils tool implies its own.
        const QStringList algorithm{"--algorithm", kAlgorithmNames[i]};
        QTest::addRow("%s", qPrintable(kTools[i]))
            << kTools[i] << QStringList{"--sum"} + algorithm << QStringList{} << kGoodNames;
        QTest::addRow("%s --tag", qPrintable(kTools[i]))
            << kTools[i] << QStringList{"--sum", "--tag"} + algorithm << QStringList{"--tag"} << kGoodNames;
    }
    // Without --algorithm, Quorvel must write what sha256sum writes.
    QTest::newRow("default algorithm") << "sha256sum" << QStringList{"--sum"} << QStringList{} << kGoodNames;
    // The value is attached to the short option, as in "-amd5".
    QTest::newRow("-a with the value attached")
        << "md5sum" << QStringList{"--sum", "-amd5"} << QStringList{} << kGoodNames;
    // The "=" form, with the algorithm spelled "SHA-1".
    QTest::newRow("--algorithm=") << "sha1sum" << QStringList{"--sum", "--algorithm=SHA-1"} << QStringList{}
                                  << kGoodNames;
    // No --sum here: --tag and -a alone must still produce sha512sum's tagged output.
    QTest::newRow("tag first") << "sha512sum" << QStringList{"--tag", "-a", "sha512"} << QStringList{"--tag"}
                               << kGoodNames;
    QTest::newRow("missing files and a folder") << "sha256sum" << QStringList{"--sum"} << QStringList{} << problems;
    // After "--", "-dash" and "--check" are names, not options, for both programs.
    QTest::newRow("-- before names") << "sha256sum" << QStringList{"--sum", "--"} << QStringList{"--"}
                                     << QByteArrayList{"plain.txt", "-dash", "--check"};
}

void TestChecksumCli::sumAgreesWithCoreutils() {
    QFETCH(QString, tool);
    QFETCH(QStringList, quorvelOptions);
    QFETCH(QStringList, toolOptions);
    QFETCH(QByteArrayList, names);
    QStringList arguments;
    for (const QByteArray& name : names) {
        arguments.append(QString::fromUtf8(name));
        // Dash-named files are created once, so both programs find them. They stay in the corpus
        // afterwards.
        if (name.startsWith('-') && !QFile::exists(Path(name))) {
            WriteFile(Path(name), "dash\n");
        }
    }
    // Any missing file or folder must produce the same message and exit status in both programs.
    const Run expected = RunProgram(tool, toolOptions + arguments, m_corpus.path());
    const Run actual = RunProgram(Quorvel(), quorvelOptions + arguments, m_corpus.path());
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, tool));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::sumOfATreeIsAcceptedByCoreutils_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("tagged");
    for (qsizetype i = 0; i < kTools.size(); ++i) {
        QTest::addRow("%s", qPrintable(kTools[i])) << kTools[i] << kAlgorithmNames[i] << false;
        QTest::addRow("%s --tag", qPrintable(kTools[i])) << kTools[i] << kAlgorithmNames[i] << true;
    }
}

void TestChecksumCli::sumOfATreeIsAcceptedByCoreutils() {
    QFETCH(QString, tool);
    QFETCH(QString, algorithm);
    QFETCH(bool, tagged);
    // Sums every regular file under ".", so each name begins with "./".
    QStringList options{"--sum", "--recursive", "--algorithm", algorithm, "."};
    if (tagged) {
        options.prepend("--tag");
    }
    const Run sum = RunProgram(Quorvel(), options, m_corpus.path());
    QCOMPARE(sum.err, QByteArray());
    QCOMPARE(sum.exitCode, 0);
    // The sum output goes to standard input, and --strict makes any improper line an error.
    const Run check = RunProgram(tool, {"-c", "--strict", "-"}, m_corpus.path(), sum.out);
    QCOMPARE(check.err, QByteArray());
    QCOMPARE(check.exitCode, 0);

    // One line per regular file, each OK, and its name is the file's path from here.
    QStringList files;
    // Every regular file now in the corpus, hidden ones included. Its count must equal the number
    // of lines Quorvel wrote.
    QDirIterator it(m_corpus.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append("./" + QDir(m_corpus.path()).relativeFilePath(it.next()));
    }
    QByteArrayList checked = check.out.split('\n');
    QCOMPARE(checked.takeLast(), QByteArray());
    QCOMPARE(checked.size(), files.size());
    QStringList names;
    for (const QByteArray& line : checked) {
        // Every listed file must pass.
        QVERIFY2(line.endsWith(": OK"), line.constData());
        // Names with a line break come back escaped, with a leading backslash.
        QByteArray name = line.chopped(4);
        if (name.startsWith('\\')) {
            // A leading backslash marks an escaped name; "\n" and "\\" are restored to a line feed
            // and a backslash.
            name = name.mid(1).replace("\\n", "\n").replace("\\\\", "\\");
        }
        names.append(QString::fromUtf8(name));
    }
    // Sorted, since the walk order and the output order need not agree.
    names.sort();
    files.sort();
    QCOMPARE(names, files);
}

void TestChecksumCli::sumFromStandardInput() {
    const QByteArray data = "standard input data\n";
    // No name, an explicit "-", and a file followed by "-". Standard input's line must name "-" as
    // sha256sum's does.
    for (const QStringList& arguments : {QStringList{}, QStringList{"-"}, QStringList{"plain.txt", "-"}}) {
        const Run expected = RunProgram("sha256sum", arguments, m_corpus.path(), data);
        const Run actual = RunProgram(Quorvel(), QStringList{"--sum"} + arguments, m_corpus.path(), data);
        QCOMPARE(actual.out, expected.out);
        QCOMPARE(actual.exitCode, 0);
    }
}

void TestChecksumCli::sumNamesThatAreNotUtf8() {
    // A separate folder keeps these names out of the corpus and its tree sum.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray base = QFile::encodeName(dir.path());
    QVERIFY(QDir(dir.path()).mkdir("d"));
    WriteFile(base + "/d/caf\xE9", "x\n");
    WriteFile(base + "/d/fine", "fine\n");
    WriteFile(base + "/na\xEFve", "y\n");
    const auto removeFiles = qScopeGuard([&base] {
        ::unlink((base + "/d/caf\xE9").constData());
        ::unlink((base + "/na\xEFve").constData());
    });
    // The only line either run should write.
    const QByteArray fine = RunProgram("sha256sum", {"d/fine"}, dir.path()).out;

    // As an argument: the shell passes the bytes on.
    const Run argument =
        RunProgram("sh", {"-c", "exec \"$0\" --sum d/fine \"$(printf 'na\\357ve')\"", Quorvel()}, dir.path());
    // Found in a folder.
    const Run found = RunProgram(Quorvel(), {"--sum", "-r", "d"}, dir.path());

    // The readable file is summed, and the other is reported without a line. The run then exits 1.
    QCOMPARE(argument.out, fine);
    QCOMPARE(argument.err, QByteArray("quorvel: 'na'$'\\357''ve': the file name is not valid UTF-8\n"));
    QCOMPARE(argument.exitCode, 1);
    QCOMPARE(found.out, fine);
    // The same message for a name met during the folder walk, quoted with its folder.
    QCOMPARE(found.err, QByteArray("quorvel: 'd/caf'$'\\351': the file name is not valid UTF-8\n"));
    QCOMPARE(found.exitCode, 1);
}

void TestChecksumCli::streamErrorsAgreeWithCoreutils_data() {
    QTest::addColumn<QStringList>("quorvel");
    QTest::addColumn<QStringList>("coreutils");
    QTest::addColumn<QString>("redirection"); // applied to both by the shell
    const QStringList sum{"--sum", "plain.txt"};
    const QStringList check{"--check", "SHA256SUMS"};
    const QStringList sha256sum{"sha256sum", "plain.txt"};
    const QStringList sha256sumCheck{"sha256sum", "-c", "SHA256SUMS"};
    // Writes to /dev/full fail because the device reports that no space is left.
    QTest::newRow("sum, full disk") << sum << sha256sum << "> /dev/full";
    QTest::newRow("check, full disk") << check << sha256sumCheck << "> /dev/full";
    // ">&-" starts the program with standard output closed.
    QTest::newRow("sum, no standard output") << sum << sha256sum << ">&-";
    QTest::newRow("check, no standard output") << check << sha256sumCheck << ">&-";
    QTest::newRow("check --status, no standard output")
        << QStringList{"--check", "--status", "SHA256SUMS"} << QStringList{"sha256sum", "-c", "--status", "SHA256SUMS"}
        << ">&-";
    QTest::newRow("sum, no standard error") << sum << sha256sum << "2>&-";
    QTest::newRow("check with a warning, no standard error")
        << QStringList{"--check", "-w", "IMPROPER"} << QStringList{"sha256sum", "-c", "-w", "IMPROPER"} << "2>&-";
    QTest::newRow("check with a warning, standard error full")
        << QStringList{"--check", "-w", "IMPROPER"} << QStringList{"sha256sum", "-c", "-w", "IMPROPER"}
        << "2> /dev/full";
    // Without a standard input, the first descriptor the program opens must not become one.
    QTest::newRow("sum of standard input, none") << QStringList{"--sum"} << QStringList{"sha256sum"} << "<&-";
    QTest::newRow("sum of -, none") << QStringList{"--sum", "-"} << QStringList{"sha256sum", "-"} << "<&-";
    QTest::newRow("sum of a file, no standard input") << sum << sha256sum << "<&-";
    QTest::newRow("check standard input, none")
        << QStringList{"--check", "-"} << QStringList{"sha256sum", "-c", "-"} << "<&-";
    QTest::newRow("check with no file, no standard input")
        << QStringList{"--check"} << QStringList{"sha256sum", "-c"} << "<&-";
    // All three standard descriptors are closed.
    QTest::newRow("check, nothing open") << check << sha256sumCheck << "<&- >&- 2>&-";
}

void TestChecksumCli::streamErrorsAgreeWithCoreutils() {
    QFETCH(QStringList, quorvel);
    QFETCH(QStringList, coreutils);
    QFETCH(QString, redirection);
    // Rows that write to /dev/full are skipped where the device is absent.
    if (redirection.contains("/dev/full") && !QFile::exists("/dev/full")) {
        QSKIP("No /dev/full to write to");
    }
    // The two lists that the data rows name: one wholly good, one with an improper first line for
    // the -w rows.
    WriteFile(Path("SHA256SUMS"), Lines("sha256sum", {"plain.txt", "with space"}));
    WriteFile(Path("IMPROPER"), "not a checksum line\n" + Lines("sha256sum", {"plain.txt"}));
    // sh is given "sh" as $0 and the command line as "$@". exec applies the redirection to the
    // program itself, so the exit status is the program's own.
    const QString command = "exec \"$@\" " + redirection;
    const Run expected = RunProgram("sh", QStringList{"-c", command, "sh"} + coreutils, m_corpus.path());
    const Run actual = RunProgram("sh", QStringList{"-c", command, "sh", Quorvel()} + quorvel, m_corpus.path());
    QFile::remove(m_corpus.path() + "/SHA256SUMS");
    QFile::remove(m_corpus.path() + "/IMPROPER");
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, "sha256sum"));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::sumWaitsForTheWriterOfAFifo() {
    // Opened before its writer came, a FIFO reads as ended; sha256sum waits for the writer, and so must
    // Quorvel, or it lists the digest of nothing and leaves the writer blocked.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.path()) + "/fifo";
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    const QByteArray data = "written a while later\n";
    for (const QStringList& command : {QStringList{"sha256sum", "fifo"}, QStringList{Quorvel(), "--sum", "fifo"}}) {
        QProcess process;
        process.setProcessEnvironment(Environment("C.UTF-8"));
        process.setWorkingDirectory(dir.path());
        process.start(command.first(), command.mid(1));
        QVERIFY(process.waitForStarted());
        // Still running after half a second means the program is waiting for a writer. If it has
        // finished, its output becomes the failure message.
        QVERIFY2(!process.waitForFinished(500), process.readAllStandardOutput().constData());
        // Opening for writing waits until a reader has the FIFO open, then lets the reader go on.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, data.constData(), size_t(data.size())), ssize_t(data.size()));
        ::close(writer);
        // Closing the writer gives the reader end of file, so the program can finish.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // sha256sum's line for the same data read from standard input, with the name "-" replaced
        // by "fifo".
        const QByteArray expected = RunProgram("sha256sum", {}, dir.path(), data).out.replace("  -\n", "  fifo\n");
        QCOMPARE(process.readAllStandardOutput(), expected);
    }
}

void TestChecksumCli::checkNamesFromADescriptorPath_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("/dev/stdin") << "/dev/stdin";
    QTest::newRow("/dev/fd/0") << "/dev/fd/0";
    QTest::newRow("/proc/self/fd/0") << "/proc/self/fd/0";
}

void TestChecksumCli::checkNamesFromADescriptorPath() {
    // Standard input redirected from a list kept elsewhere: its names are the current folder's, as
    // they are for "-", and as sha256sum takes them.
    QFETCH(QString, path);
    WriteFile(Path("sub/LIST"), Lines("sha256sum", {"plain.txt", "with space", "gone"}));
    // The list sits in sub, but its names are relative to the corpus, the current folder.
    // Following the descriptor back to sub would find nothing.
    const QString command = "exec \"$@\" < sub/LIST";
    const Run expected = RunProgram("sh", {"-c", command, "sh", "sha256sum", "-c", path}, m_corpus.path());
    const Run actual = RunProgram("sh", {"-c", command, "sh", Quorvel(), "-c", path}, m_corpus.path());
    QFile::remove(m_corpus.path() + "/sub/LIST");
    // Proves that sha256sum resolved the names in the current folder.
    QVERIFY2(expected.out.startsWith("plain.txt: OK\nwith space: OK\n"), expected.out.constData());
    QCOMPARE(actual.out, expected.out);
    QCOMPARE(actual.err, AsQuorvelMessages(expected.err, "sha256sum"));
    QCOMPARE(actual.exitCode, expected.exitCode);
}

void TestChecksumCli::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern
    QTest::addColumn<QByteArray>("err");
    const QByteArray tryHelp = "Try 'quorvel --help' for more information.\n";
    // The first line of the help must begin with the usage line.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "^Usage: quorvel \\[FILE\\]\\.\\.\\.\n" << QByteArray();
    QTest::newRow("--help after other options")
        << QStringList{"-c", "--quiet", "--help"} << 0 << "^Usage: " << QByteArray();
    // The whole output must be one line: the name, the package in parentheses, and a major and
    // minor number.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "^quorvel \\(Quorvel\\) \\d+\\.\\d+\n$"
                               << QByteArray();
    QTest::newRow("unknown long option") << QStringList{"--check", "--bogus"} << 1 << "^$"
                                         << "quorvel: unrecognized option '--bogus'\n" + tryHelp;
    QTest::newRow("unknown short option") << QStringList{"-c", "-x"} << 1 << "^$"
                                          << "quorvel: invalid option -- 'x'\n" + tryHelp;
    // Every bad argument ends with the same help hint, and nothing goes to standard output.
    QTest::newRow("unknown algorithm") << QStringList{"--sum", "-a", "sha3"} << 1 << "^$"
                                       << "quorvel: invalid argument 'sha3' for '--algorithm'\n"
                                          "Valid arguments are:\n  - 'md5'\n  - 'sha1'\n  - 'sha224'\n"
                                          "  - 'sha256'\n  - 'sha384'\n  - 'sha512'\n" +
                                              tryHelp;
    QTest::newRow("--check and --sum") << QStringList{"-c", "--sum"} << 1 << "^$"
                                       << "quorvel: the --check and --sum options cannot be used together\n" + tryHelp;
    QTest::newRow("--tag when checking") << QStringList{"--check", "--tag"} << 1 << "^$"
                                         << "quorvel: the --tag option is meaningless when verifying checksums\n" +
                                                tryHelp;
    // With no --check, "x" makes this a sum, where --quiet has no meaning.
    QTest::newRow("--quiet when summing") << QStringList{"--quiet", "x"} << 1 << "^$"
                                          << "quorvel: the --quiet option is meaningful only when verifying "
                                             "checksums\n" +
                                                 tryHelp;
}

// Standard output is matched as a regular expression. Standard error and the exit status must
// equal the row's exactly.
void TestChecksumCli::usage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QByteArray, err);
    const Run run = RunProgram(Quorvel(), arguments, m_corpus.path());
    QVERIFY2(QRegularExpression(out).match(QString::fromUtf8(run.out)).hasMatch(), run.out.constData());
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestChecksumCli::windowArguments_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArrayList>("window"); // what the window receives
    QTest::newRow("none") << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("files") << QByteArrayList{"a", "b"} << QByteArrayList{"a", "b"};
    // Only a leading "--" is dropped, and "--check" after it reaches the window as a name.
    QTest::newRow("-- ends the options") << QByteArrayList{"--", "--check"} << QByteArrayList{"--check"};
    QTest::newRow("-- alone") << QByteArrayList{"--"} << QByteArrayList{};
    QTest::newRow("only a leading -- is taken") << QByteArrayList{"a", "--", "b"} << QByteArrayList{"a", "--", "b"};
    QTest::newRow("an option after a file") << QByteArrayList{"a", "--check"} << QByteArrayList{"a", "--check"};
    QTest::newRow("unknown dash names are paths")
        << QByteArrayList{"-name", "--bogus"} << QByteArrayList{"-name", "--bogus"};
    // A long option is never taken from a prefix, so "--chec" stays a path.
    QTest::newRow("an abbreviation is a path") << QByteArrayList{"--chec"} << QByteArrayList{"--chec"};
    // Words that begin with the letter of a short option are still names: Qt's own options, say.
    QTest::newRow("-reverse and -cross are paths")
        << QByteArrayList{"-reverse", "-cross", "x"} << QByteArrayList{"-reverse", "-cross", "x"};
    // A cluster is a path if any letter in it is not an option.
    QTest::newRow("a cluster with a letter that is no option is a path")
        << QByteArrayList{"-cx"} << QByteArrayList{"-cx"};
    QTest::newRow("dash") << QByteArrayList{"-"} << QByteArrayList{"-"};
}

void TestChecksumCli::windowArguments() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArrayList, window);
    // The argument bytes live in storage for the whole call, since argv points into them.
    QByteArrayList storage{"quorvel"};
    storage += arguments;
    std::vector<char*> argv;
    for (QByteArray& argument : storage) {
        argv.push_back(argument.data());
    }
    // argv ends in a null pointer as a C main receives it; argc leaves that pointer out.
    argv.push_back(nullptr);
    int argc = int(argv.size()) - 1;
    // No value from RunCommandLineTool means these arguments are left for the window. argc and
    // argv are rewritten in place to what the window receives.
    QVERIFY(!RunCommandLineTool(argc, argv.data()).has_value());
    QByteArrayList received;
    // Reads the arguments that remain after the program name, up to the new argc.
    for (int i = 1; i < argc; ++i) {
        received.append(argv[size_t(i)]);
    }
    QCOMPARE(received, window);
    // The rewritten argv must still end in a null pointer at the new argc.
    QCOMPARE(argv[size_t(argc)], nullptr);
    QCOMPARE(QByteArray(argv[0]), QByteArray("quorvel"));
}

void TestChecksumCli::quoting_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("quoted");
    QTest::newRow("plain") << QByteArray("plain.txt") << QByteArray("plain.txt");
    QTest::newRow("space") << QByteArray("a b") << QByteArray("'a b'");
    // With an apostrophe and nothing a shell expands, double quotes are used.
    QTest::newRow("apostrophe") << QByteArray("it's") << QByteArray("\"it's\"");
    // With a dollar sign too, single quotes are used, and the apostrophe is written as '\''.
    QTest::newRow("apostrophe and dollar") << QByteArray("it's $5") << QByteArray("'it'\\''s $5'");
    // A byte written as an escape sits in $'…'. The apostrophe after it is a backslash-escaped
    // quote between two empty quoted strings.
    QTest::newRow("apostrophe after an escape") << QByteArray("a\n'") << QByteArray("'a'$'\\n'\\'''");
    QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("'a'$'\\n''b'");
    // A name that begins with an escape opens with an empty quoted string.
    QTest::newRow("leading control") << QByteArray("\x01x") << QByteArray("''$'\\001''x'");
    QTest::newRow("trailing tab") << QByteArray("x\t") << QByteArray("'x'$'\\t'");
    QTest::newRow("colon") << QByteArray("a:b") << QByteArray("'a:b'");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("'a\\b'");
    QTest::newRow("leading hash") << QByteArray("#a") << QByteArray("'#a'");
    // Only a leading "#" needs quoting; inside a name it is plain.
    QTest::newRow("inner hash") << QByteArray("a#") << QByteArray("a#");
    QTest::newRow("lone brace") << QByteArray("{") << QByteArray("'{'");
    QTest::newRow("inner brace") << QByteArray("a{") << QByteArray("a{");
    QTest::newRow("at sign") << QByteArray("@a") << QByteArray("@a");
    // In the test process under C.UTF-8, valid UTF-8 with nothing special stays unquoted.
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9") << QByteArray("\xC3\xA9t\xC3\xA9");
    QTest::newRow("UTF-8 with a space") << QByteArray("\xC3\xA9 t") << QByteArray("'\xC3\xA9 t'");
    // A byte that is not valid UTF-8 is written in octal, inside $'…'.
    QTest::newRow("invalid byte") << QByteArray("caf\xE9") << QByteArray("'caf'$'\\351'");
    QTest::newRow("invalid bytes inside") << QByteArray("a\xFF\xFE"
                                                        "b")
                                          << QByteArray("'a'$'\\377\\376''b'");
    // An empty name becomes a pair of quotes, so it stays visible.
    QTest::newRow("empty") << QByteArray() << QByteArray("''");
}

// QuoteFileName is called in the test process, under the C.UTF-8 locale set in initTestCase.
void TestChecksumCli::quoting() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, quoted);
    QCOMPARE(QuoteFileName(name), quoted);
}

// Starts the tests with a QCoreApplication, so no GUI is created in the test process.
QTEST_GUILESS_MAIN(TestChecksumCli)
#include "tst_checksumcli.moc"
