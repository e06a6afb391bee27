// The expected digest a user pastes: every form it comes in (bare, grouped, wrapped, labelled, in a
// sentence, checksum lines, CertUtil and Get-FileHash output), the algorithm told by its length or its
// name, and the texts refused: empty, no digest, hex-looking words and numbers, a digest of no
// algorithm's length, two different digests, a named algorithm of another length.
#include "engine/ChecksumFormat.h"
#include "engine/ExpectedDigest.h"

#include <QTest>

#include <array>
#include <vector>

using namespace quorvel;

using Algorithms = std::vector<EAlgorithm>;
// Registering these two types lets QTest::addColumn and QFETCH carry them as data columns; without
// it the refused_data table does not compile.
Q_DECLARE_METATYPE(quorvel::ExpectedDigestProblem)
Q_DECLARE_METATYPE(Algorithms)

namespace {

// The digest of a message in lower-case hexadecimal, as checksum files and web pages show it.
QString Digest(EAlgorithm alg, const QByteArray& message = {}) {
    // The buffer is sized by kMaxDigestLength and zero-filled, and only its first
    // DigestLength(alg) bytes are read back into hex, so its tail never reaches the result.
    std::array<unsigned char, kMaxDigestLength> digest{};
    // With the default empty message this hashes zero bytes, so every constant below is a digest
    // of empty input except kOtherSha256, which hashes "abc".
    HashFromMemory(reinterpret_cast<const unsigned char*>(message.constData()), int32_t(message.size()), alg,
                   digest.data());
    // Each byte becomes two digits, so SHA-256's 32 bytes give the 64 digits that rows below cut,
    // group and count.
    return QString::fromLatin1(LowerHex(digest.data(), DigestLength(alg)));
}

// The digits in groups of `size`, separated by `separator`: "e3b0 c442 ...", "e3:b0:c4:...".
QString Grouped(const QString& hex, qsizetype size, const QString& separator) {
    QStringList groups;
    // The last group is shorter when `size` does not divide the length: 63 digits in groups of 4
    // give fifteen groups of 4 and one of 3, which the "one digit short, grouped" row relies on.
    for (qsizetype i = 0; i < hex.size(); i += size) {
        groups.append(hex.mid(i, size));
    }
    // The separator goes only between groups, never before the first or after the last; an empty
    // `hex` gives an empty string.
    return groups.join(separator);
}

// The expected digests come from the engine's own hashing at static initialisation, so rows test
// the reader against HashFromMemory's output rather than against pasted literals.
const QString kMd5 = Digest(EAlgorithm::MD5);
const QString kSha1 = Digest(EAlgorithm::SHA1);
const QString kSha256 = Digest(EAlgorithm::SHA256);
const QString kSha512 = Digest(EAlgorithm::SHA512);
// Same algorithm and length as kSha256 but different digits, so rows can build two distinct
// digests that no length rule can tell apart.
const QString kOtherSha256 = Digest(EAlgorithm::SHA256, "abc");

// One-element lists, as expected where a digest's length or name leaves a single algorithm.
const Algorithms kOnlyMd5{EAlgorithm::MD5};
const Algorithms kOnlySha1{EAlgorithm::SHA1};
const Algorithms kOnlySha256{EAlgorithm::SHA256};
const Algorithms kOnlySha512{EAlgorithm::SHA512};

} // namespace

// Each test slot has a matching _data slot; QTest runs the slot once per row, and QFETCH reads
// columns by the names and types given to addColumn, so both must match exactly.
class TestExpectedDigest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void messages_data();
    void messages();
};

// Columns are the pasted text, the digest expected as lower-case hex, the algorithms expected and
// the file name expected, empty when none is to be read.
void TestExpectedDigest::accepted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<Algorithms>("algorithms");
    QTest::addColumn<QString>("name");

    // Reused wherever case must not matter: the expected hex stays lower-case kSha256.
    const QString upper = kSha256.toUpper();

    // Bare digests: the length tells the algorithm.
    for (const AlgorithmInfo& info : kAlgorithms) {
        // One row per entry of kAlgorithms, titled by its stepName, so an algorithm added to that
        // table gets a bare-digest row here with no edit.
        const QString hex = Digest(info.alg);
        QTest::addRow("bare %s", info.stepName) << hex << hex << Algorithms{info.alg} << QString();
    }
    QTest::newRow("upper case") << upper << kSha256 << kOnlySha256 << QString();
    // The first 32 digits in lower case and the last 32 in upper case must read as the same
    // lower-case digest.
    QTest::newRow("mixed case") << kSha256.left(32) + upper.mid(32) << kSha256 << kOnlySha256 << QString();
    QTest::newRow("blanks and line breaks around") << "\r\n \t" + kSha256 + " \t\r\n\n"
                                                   << kSha256 << kOnlySha256 << QString();

    // Groups joined: by spaces, tabs, line breaks, the no-break space and zero-width spaces of web
    // pages; byte pairs joined by colons or hyphens.
    QTest::newRow("groups of 4 by spaces") << Grouped(kSha256, 4, " ") << kSha256 << kOnlySha256 << QString();
    // Eight groups of 8 digits joined by tabs.
    QTest::newRow("groups of 8 by tabs") << Grouped(kSha256, 8, "\t") << kSha256 << kOnlySha256 << QString();
    // 32 upper-case pairs joined by single spaces.
    QTest::newRow("pairs by spaces") << Grouped(upper, 2, " ") << kSha256 << kOnlySha256 << QString();
    // Pieces of 40 and 24 digits on two lines are expected to join into one 64-digit digest.
    QTest::newRow("wrapped unevenly") << kSha256.left(40) + "\n" + kSha256.mid(40) << kSha256 << kOnlySha256
                                      << QString();
    QTest::newRow("groups over two lines")
        << Grouped(kSha256.left(32), 4, " ") + "\n" + Grouped(kSha256.mid(32), 4, " ") << kSha256 << kOnlySha256
        << QString();
    // U+00A0 between groups of 16 must be skipped like an ordinary blank.
    QTest::newRow("no-break spaces") << Grouped(kSha256, 16, QStringLiteral(u"\u00A0")) << kSha256 << kOnlySha256
                                     << QString();
    // U+200B is invisible on a page yet must not break the digest into four 16-digit pieces.
    QTest::newRow("zero-width spaces") << Grouped(kSha256, 16, QStringLiteral(u"\u200B")) << kSha256 << kOnlySha256
                                       << QString();
    QTest::newRow("colon pairs") << Grouped(kSha256, 2, ":") << kSha256 << kOnlySha256 << QString();
    // The label ends in "=" with no blank, and the digits come as upper-case pairs joined by
    // colons.
    QTest::newRow("fingerprint label, upper colon pairs")
        << "SHA256 Fingerprint=" + Grouped(upper, 2, ":") << kSha256 << kOnlySha256 << QString();
    QTest::newRow("hyphen pairs") << Grouped(upper, 2, "-") << kSha256 << kOnlySha256 << QString();
    // With the "SHA512:" label the two 64-digit lines read as one 128-digit digest; the same text
    // without the label is expected in refused_data to be refused as SeveralDigests, so here the
    // name decides the join.
    QTest::newRow("SHA-512 wrapped after 64 digits, named")
        << "SHA512:\n" + kSha512.left(64) + "\n" + kSha512.mid(64) << kSha512 << kOnlySha512 << QString();

    // Labels.
    QTest::newRow("sha256:") << "sha256:" + kSha256 << kSha256 << kOnlySha256 << QString();
    QTest::newRow("SHA256: ") << "SHA256: " + upper << kSha256 << kOnlySha256 << QString();
    QTest::newRow("SHA-256: ") << "SHA-256: " + kSha256 << kSha256 << kOnlySha256 << QString();
    QTest::newRow("sha256 =") << "sha256 =" + kSha256 << kSha256 << kOnlySha256 << QString();
    QTest::newRow("SHA256 = ") << "  SHA256 = " + kSha256 + " " << kSha256 << kOnlySha256 << QString();
    // Both the "SHA2-" spelling and a "=" touching the digits must be read.
    QTest::newRow("SHA2-256=") << "SHA2-256=" + kSha256 << kSha256 << kOnlySha256 << QString();
    QTest::newRow("md5:") << "md5:" + kMd5 << kMd5 << kOnlyMd5 << QString();
    // A hyphenated SHA-1 label before 40 digits.
    QTest::newRow("SHA-1 = ") << "SHA-1 = " + kSha1 << kSha1 << kOnlySha1 << QString();
    // The name may follow the digest in parentheses.
    QTest::newRow("name after the digest") << kSha256 + " (SHA-256)" << kSha256 << kOnlySha256 << QString();

    // Checksum lines.
    QTest::newRow("gnu text") << kSha256 + "  debian.iso" << kSha256 << kOnlySha256 << "debian.iso";
    // A '*' before the name marks binary mode and is not part of the name; the trailing CR LF is
    // dropped, while the space inside the name is kept.
    QTest::newRow("gnu binary") << upper + " *ubuntu 24.04.iso\r\n" << kSha256 << kOnlySha256 << "ubuntu 24.04.iso";
    // A leading backslash marks an escaped name: "\n" decodes to a line feed and "\\" to one
    // backslash, giving a, line feed, b, backslash, c.
    QTest::newRow("gnu escaped") << "\\" + kSha256 + "  a\\nb\\\\c" << kSha256 << kOnlySha256 << "a\nb\\c";
    // "-" stands for standard input, so no file name is reported.
    QTest::newRow("gnu standard input") << kSha256 + "  -" << kSha256 << kOnlySha256 << QString();
    // A name ending in ".md5" must not count as naming MD5, or the 64 digits would be refused as
    // NamedAlgorithmDiffers.
    QTest::newRow("gnu name that names an algorithm")
        << kSha256 + "  notes.md5" << kSha256 << kOnlySha256 << "notes.md5";
    // The file name is itself 64 hex digits; read as a second digest it would make the text
    // SeveralDigests.
    QTest::newRow("gnu name that is hexadecimal")
        << kSha256 + "  " + kOtherSha256 << kSha256 << kOnlySha256 << kOtherSha256;
    QTest::newRow("bsd") << "SHA256 (debian.iso) = " + kSha256 << kSha256 << kOnlySha256 << "debian.iso";
    // Tagged form behind a leading backslash: the name "a\\b" decodes to a single backslash
    // between a and b.
    QTest::newRow("bsd escaped") << "\\MD5 (a\\\\b) = " + kMd5 << kMd5 << kOnlyMd5 << "a\\b";
    // OpenSSL puts the name in parentheses right after the algorithm and "=" straight after the
    // closing parenthesis.
    QTest::newRow("openssl 3") << "SHA2-256(x.tar.xz)= " + kSha256 << kSha256 << kOnlySha256 << "x.tar.xz";
    QTest::newRow("openssl 1") << "SHA1(x.tar.xz)= " + kSha1 << kSha1 << kOnlySha1 << "x.tar.xz";
    // Colon pairs after a tag are still one digest; this row expects an empty name column.
    QTest::newRow("openssl colon pairs") << "SHA2-256(x)= " + Grouped(kSha256, 2, ":") << kSha256 << kOnlySha256
                                         << QString();

    // What Windows users paste.
    QTest::newRow("certutil") << "SHA256 hash of debian-12.8.0-amd64-netinst.iso:\r\n" + kSha256 +
                                     "\r\nCertUtil: -hashfile command completed successfully.\r\n"
                              << kSha256 << kOnlySha256 << QString();
    // The path holds backslashes, a space and the hex-looking word "cafe", and the 40 digits come
    // as spaced pairs.
    QTest::newRow("certutil, spaced pairs")
        << "SHA1 hash of file C:\\Users\\dad\\Downloads\\cafe 2.iso:\r\n" + Grouped(kSha1, 2, " ") +
               "\r\nCertUtil: -hashfile command completed successfully."
        << kSha1 << kOnlySha1 << QString();
    // "sha256" inside the file name must not count as a named algorithm, or 32 digits would clash
    // with it.
    QTest::newRow("certutil, a file name holding another algorithm's name")
        << "MD5 hash of sha256-tools.zip:\r\n" + kMd5 + "\r\nCertUtil: -hashfile command completed successfully."
        << kMd5 << kOnlyMd5 << QString();
    // In the table form the column headings, the dashed rule and the path surround one upper-case
    // digest.
    QTest::newRow("get-filehash table")
        << "\r\nAlgorithm       Hash                                                                   Path\r\n"
           "---------       ----                                                                   ----\r\n"
           "SHA256          " +
               upper + "       C:\\Users\\dad\\Downloads\\debian.iso\r\n\r\n"
        << kSha256 << kOnlySha256 << QString();
    // The list form puts each field on its own "Name : value" line.
    QTest::newRow("get-filehash list") << "\r\n\r\nAlgorithm : SHA256\r\nHash      : " + upper +
                                              "\r\nPath      : C:\\Users\\dad\\Downloads\\debian.iso\r\n"
                                       << kSha256 << kOnlySha256 << QString();

    // In sentences, beside words, dates, versions and paths that look hexadecimal.
    QTest::newRow("sentence") << "The SHA-256 is " + kSha256 + "." << kSha256 << kOnlySha256 << QString();
    // MD5 and SHA-256 are both named; only SHA-256 fits 64 digits, so only it is expected.
    QTest::newRow("sentence naming two algorithms")
        << "MD5 is broken; compare the SHA-256 instead: \"" + kSha256 + "\"" << kSha256 << kOnlySha256 << QString();
    QTest::newRow("sentence after the digest")
        << kSha256 + " is the SHA-256 of debian.iso" << kSha256 << kOnlySha256 << QString();
    QTest::newRow("markdown code") << "`" + kSha256 + "`" << kSha256 << kOnlySha256 << QString();
    // Dates, versions, "cafe", "deadbeef", "bad" and "632" must neither join the digest nor count
    // as one.
    QTest::newRow("hex-looking words around")
        << "Added 2024-01-01, version 1.2.3, cafe deadbeef, C:\\Users\\dad (632 MB): " + kSha256 + " bad" << kSha256
        << kOnlySha256 << QString();
    // Joined, the 4 digits of "cafe" and the 64 of the digest would make 68.
    QTest::newRow("stray word beside a digest") << "cafe " + kSha256 << kSha256 << kOnlySha256 << QString();
    // Joined, "<md5> 12345678" would have SHA-1's length.
    QTest::newRow("digest beside a number") << kMd5 + " 12345678" << kMd5 << kOnlyMd5 << QString();

    // The same digest twice is one.
    QTest::newRow("same digest twice, one named")
        << kSha256 + "\n" + upper + "  debian.iso" << kSha256 << kOnlySha256 << "debian.iso";
    // The same digest as a label and as a tagged line counts once, and the name comes from the
    // tagged line.
    QTest::newRow("same digest as a label and a line")
        << "SHA256: " + kSha256 + "\nSHA256 (debian.iso) = " + kSha256 << kSha256 << kOnlySha256 << "debian.iso";
}

// On a refusal the test fails with the refusal's own message, so the log says why the text was
// refused.
void TestExpectedDigest::accepted() {
    QFETCH(QString, text);
    QFETCH(QString, hex);
    QFETCH(Algorithms, algorithms);
    QFETCH(QString, name);

    // The result is a variant holding either an ExpectedDigest or an ExpectedDigestRefusal.
    const auto result = ReadExpectedDigest(text);
    const auto* digest = std::get_if<ExpectedDigest>(&result);
    if (digest == nullptr) {
        // QFAIL returns from the slot, so `digest` is never dereferenced when null below.
        QFAIL(qPrintable(ExpectedDigestMessage(std::get<ExpectedDigestRefusal>(result))));
    }
    // The bytes are turned back into lower-case hex, so upper-case input is checked to land on the
    // same bytes.
    QCOMPARE(QString::fromLatin1(LowerHex(digest->bytes.data(), int(digest->bytes.size()))), hex);
    // Vectors compare element by element, so the order of the algorithms matters.
    QCOMPARE(digest->algorithms, algorithms);
    QCOMPARE(digest->name, name);
}

// Columns are the problem expected, the count of hex digits reported and the algorithms the text
// names.
void TestExpectedDigest::refused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ExpectedDigestProblem>("problem");
    QTest::addColumn<qsizetype>("hexDigits");
    QTest::addColumn<Algorithms>("named");

    using P = ExpectedDigestProblem;
    QTest::newRow("empty") << QString() << P::Empty << qsizetype(0) << Algorithms{};
    // U+00A0, U+200B and U+FEFF count as blanks, so this text is Empty rather than NoDigest.
    QTest::newRow("blanks") << QStringLiteral(u" \t\r\n\u00A0\u200B\uFEFF") << P::Empty << qsizetype(0) << Algorithms{};

    QTest::newRow("words") << "no digest here" << P::NoDigest << qsizetype(0) << Algorithms{};
    // A label with nothing after it names an algorithm but holds no digest.
    QTest::newRow("label alone") << "SHA256:" << P::NoDigest << qsizetype(0) << Algorithms{};
    QTest::newRow("hex-looking words") << "added cafe deadbeef bad face" << P::NoDigest << qsizetype(0) << Algorithms{};
    // The date, version, path, time and colon-joined address must not be counted as digits of a
    // digest.
    QTest::newRow("date, version, path, time, MAC address")
        << "2024-01-01, 1.2.3, C:\\Users\\dad, 12:30:45, 00:1A:2B:3C:4D:5E" << P::NoDigest << qsizetype(0)
        << Algorithms{};
    // The hyphen-joined groups hold 32 digits in all, MD5's length, yet must not join into a
    // digest.
    QTest::newRow("GUID") << "6B29FC40-CA47-1067-B31D-00DD010662DA" << P::NoDigest << qsizetype(0) << Algorithms{};
    // A digest's digits inside a longer word belong to it: a path, a file name, a letter touching.
    QTest::newRow("digest inside a path") << "C:\\cache\\" + kSha256 << P::NoDigest << qsizetype(0) << Algorithms{};
    QTest::newRow("digest inside a file name") << kSha256 + ".iso" << P::NoDigest << qsizetype(0) << Algorithms{};
    QTest::newRow("letter after the digits") << kSha256 + "g" << P::NoDigest << qsizetype(0) << Algorithms{};
    // 15 digits are too few to count as a digest at all, while 16 below already count as one of
    // unknown length.
    QTest::newRow("fifteen digits") << "0123456789abcde" << P::NoDigest << qsizetype(0) << Algorithms{};

    QTest::newRow("sixteen digits") << "0123456789abcdef" << P::UnknownLength << qsizetype(16) << Algorithms{};
    // hexDigits reports the count found, here 63, so the message can state it.
    QTest::newRow("one digit short") << "sha256: " + kSha256.chopped(1) << P::UnknownLength << qsizetype(63)
                                     << Algorithms{};
    QTest::newRow("one digit short, grouped")
        << Grouped(kSha256.chopped(1), 4, " ") << P::UnknownLength << qsizetype(63) << Algorithms{};
    // The expected count is 63, not 67: the word "cafe" is not joined to the short digest.
    QTest::newRow("one digit short, beside a word")
        << "cafe " + kSha256.chopped(1) << P::UnknownLength << qsizetype(63) << Algorithms{};
    QTest::newRow("one digit long") << kSha256 + "0" << P::UnknownLength << qsizetype(65) << Algorithms{};
    // A console cut the digits at 57 and added "..."; the 57 are counted and refused.
    QTest::newRow("cut short by a console")
        << "SHA256          " + kSha256.left(57).toUpper() + "...  C:\\Users\\dad\\x.iso" << P::UnknownLength
        << qsizetype(57) << Algorithms{};

    QTest::newRow("two digests on lines")
        << kSha256 + "\n" + kOtherSha256 << P::SeveralDigests << qsizetype(0) << Algorithms{};
    // Two checksum lines with different digests and names.
    QTest::newRow("two checksum lines") << kMd5 + "  a\n" + kSha1 + "  b" << P::SeveralDigests << qsizetype(0)
                                        << Algorithms{};
    // Joined, two SHA-256 digests side by side would have SHA-512's length.
    QTest::newRow("two digests side by side")
        << kSha256 + " " + kOtherSha256 << P::SeveralDigests << qsizetype(0) << Algorithms{};
    // Two unnamed 64-digit lines are two SHA-256 digests, not one SHA-512 digest.
    QTest::newRow("SHA-512 wrapped after 64 digits, unnamed")
        << kSha512.left(64) + "\n" + kSha512.mid(64) << P::SeveralDigests << qsizetype(0) << Algorithms{};
    // The label and the checksum line disagree, so neither is chosen.
    QTest::newRow("a label and a line that differ") << "SHA256: " + kSha256 + "\n" + kOtherSha256 + "  debian.iso"
                                                    << P::SeveralDigests << qsizetype(0) << Algorithms{};

    // The digit count, 64, and the single named algorithm are both reported for the message.
    QTest::newRow("named SHA-1, SHA-256's length")
        << "SHA-1: " + kSha256 << P::NamedAlgorithmDiffers << qsizetype(64) << kOnlySha1;
    QTest::newRow("tagged line of another length")
        << "SHA1 (debian.iso) = " + kSha256 << P::NamedAlgorithmDiffers << qsizetype(64) << kOnlySha1;
    // Both named algorithms are reported in the order they appear.
    QTest::newRow("two named, neither fits") << "MD5 or SHA1? " + kSha256 << P::NamedAlgorithmDiffers << qsizetype(64)
                                             << Algorithms{EAlgorithm::MD5, EAlgorithm::SHA1};
}

// When a row that should be refused is read instead, the failure shows the digest that was read.
void TestExpectedDigest::refused() {
    QFETCH(QString, text);
    QFETCH(ExpectedDigestProblem, problem);
    QFETCH(qsizetype, hexDigits);
    QFETCH(Algorithms, named);

    const auto result = ReadExpectedDigest(text);
    const auto* refusal = std::get_if<ExpectedDigestRefusal>(&result);
    if (refusal == nullptr) {
        const auto& digest = std::get<ExpectedDigest>(result);
        QFAIL(qPrintable("read " + QString::fromLatin1(LowerHex(digest.bytes.data(), int(digest.bytes.size())))));
    }
    QCOMPARE(refusal->problem, problem);
    QCOMPARE(refusal->hexDigits, hexDigits);
    QCOMPARE(refusal->named, named);
    // Every refusal must yield a message to show the user.
    QVERIFY(!ExpectedDigestMessage(*refusal).isEmpty());
}

// Columns are the text and the exact message expected for its refusal.
void TestExpectedDigest::messages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << " "
                           << "The text is empty";
    QTest::newRow("no digest") << "cafe"
                               << "The text holds no digest";
    // Joined, the 32 and 40 digits would make 72, no algorithm's length, but the text is refused
    // as holding two digests.
    QTest::newRow("several") << kMd5 + " " + kSha1 << "The text holds more than one digest";
    // The message lists every accepted length in ascending order, then the count found.
    QTest::newRow("unknown length") << kSha256.chopped(1)
                                    << "A digest has 32, 40, 56, 64, 96 or 128 hexadecimal digits; this one has 63";
    QTest::newRow("named differs") << "SHA-1: " + kSha256
                                   << "The text names SHA-1, whose digests have 40 digits; this one has 64";
    // Two names are joined by "and", and their lengths follow in the same order.
    QTest::newRow("two named differ")
        << "MD5, SHA-1: " + kSha256
        << "The text names MD5 and SHA-1, whose digests have 32 and 40 digits; this one has 64";
}

void TestExpectedDigest::messages() {
    QFETCH(QString, text);
    QFETCH(QString, message);

    const auto result = ReadExpectedDigest(text);
    // QVERIFY returns on failure, so std::get below never meets an accepted result.
    QVERIFY(std::holds_alternative<ExpectedDigestRefusal>(result));
    QCOMPARE(ExpectedDigestMessage(std::get<ExpectedDigestRefusal>(result)), message);
}

// Builds a main with a non-GUI application object that runs every private slot.
QTEST_GUILESS_MAIN(TestExpectedDigest)
#include "tst_expecteddigest.moc"
