// Checksum-file lines: what the reader makes of each form (GNU, BSD tag, OpenSSL, reversed), escaped
// names, improper lines, the algorithm from a tag, a file name or a length, whole texts with CR LF and a
// byte-order mark, names that are not UTF-8, and lines written by the writer read back unchanged.
#include "engine/ChecksumFormat.h"

#include <QTest>

#include <optional>

using namespace quorvel;

// Drives ChecksumLineParser, ParseChecksumText, the name escapers, the algorithm lookups and the
// line writers through Qt Test's data-driven slots. Each *_data slot declares columns and adds
// named rows, and QTest then runs the slot of the same name once per row, reading the columns back
// with QFETCH. Algorithms travel through the rows as plain ints, with kNoAlgorithm for none, and
// AlgorithmOrNone turns them back into the std::optional the library takes and returns. Two tests
// reuse one parser across several ParseLine calls, because they expect the outcome of a line to
// depend on earlier lines or settings. Each parser setting is made before the ParseLine calls it
// must affect. The three declarations here let those enums serve as column types.
Q_DECLARE_METATYPE(quorvel::ChecksumLineKind)
Q_DECLARE_METATYPE(quorvel::CheckStatus)
Q_DECLARE_METATYPE(quorvel::ChecksumStyle)

namespace {

// Digests of the right lengths; their values do not matter to the reader.
QByteArray Digits(EAlgorithm alg, char digit = 'a') {
    // DigestLength counts bytes and hex takes two characters per byte, so MD5's 16 bytes give 32
    // copies of the digit. That is why the 30-character digest further down fits no algorithm.
    return QByteArray(DigestLength(alg) * 2, digit);
}
// Every constant is all 'a', so the algorithm an untagged GNU line is read as rests only on its
// length.
const QByteArray kMd5 = Digits(EAlgorithm::MD5);
const QByteArray kSha1 = Digits(EAlgorithm::SHA1);
const QByteArray kSha224 = Digits(EAlgorithm::SHA224);
const QByteArray kSha256 = Digits(EAlgorithm::SHA256);
const QByteArray kSha384 = Digits(EAlgorithm::SHA384);
const QByteArray kSha512 = Digits(EAlgorithm::SHA512);

// The data columns are ints, so -1 stands in for "no algorithm". It must differ from every
// int(EAlgorithm) value that a row uses.
constexpr int kNoAlgorithm = -1;

// Any value other than kNoAlgorithm is cast to EAlgorithm unchecked, so rows must hold only real
// enum values or -1.
std::optional<EAlgorithm> AlgorithmOrNone(int value) {
    return value == kNoAlgorithm ? std::nullopt : std::optional<EAlgorithm>(static_cast<EAlgorithm>(value));
}

} // namespace

// QTest runs each private slot in declaration order, and it calls every *_data slot before the
// slot of the same name so that the rows exist when QFETCH reads them.
class TestChecksumFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseLine_data();
    void parseLine();
    void reversedFormIsNotMixedWithGnuForm_data();
    void reversedFormIsNotMixedWithGnuForm();
    void dashIsImproperOnlyOnStandardInput();
    void namesThatAreNotUtf8KeepTheirBytes_data();
    void namesThatAreNotUtf8KeepTheirBytes();
    void algorithmFromFileName_data();
    void algorithmFromFileName();
    void uncheckedAlgorithmFromFileName_data();
    void uncheckedAlgorithmFromFileName();
    void algorithmFromUserName_data();
    void algorithmFromUserName();
    void wholeText_data();
    void wholeText();
    void unescape_data();
    void unescape();
    void writtenLinesReadBack_data();
    void writtenLinesReadBack();
    void writtenLines_data();
    void writtenLines();
    void checkResultLines_data();
    void checkResultLines();
};

// "untagged" is the algorithm the checksum file's name would give, or kNoAlgorithm. The alg, name
// and hex columns are checked only for Entry rows, so Improper and Ignored rows fill them with 0
// and empty arrays.
void TestChecksumFormat::parseLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("untagged");
    QTest::addColumn<ChecksumLineKind>("kind");
    QTest::addColumn<int>("alg");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("hex");

    const auto entry = ChecksumLineKind::Entry;
    const auto improper = ChecksumLineKind::Improper;
    const auto ignored = ChecksumLineKind::Ignored;
    const int none = kNoAlgorithm;
    const int md5 = int(EAlgorithm::MD5);
    const int sha1 = int(EAlgorithm::SHA1);
    const int sha224 = int(EAlgorithm::SHA224);
    const int sha256 = int(EAlgorithm::SHA256);
    const int sha384 = int(EAlgorithm::SHA384);
    const int sha512 = int(EAlgorithm::SHA512);
    // These 32 digits fit MD5. The expected hex is the lower-cased copy because the reader stores
    // bytes and the test prints them again in lower case.
    const QByteArray mixedCase = "0123456789ABCDEFabcdef0123456789";

    // GNU lines: the algorithm from the digest's length when the file's name gives none.
    QTest::newRow("gnu text md5") << kMd5 + "  a.txt" << none << entry << md5 << QByteArray("a.txt") << kMd5;
    QTest::newRow("gnu text sha1") << kSha1 + "  a" << none << entry << sha1 << QByteArray("a") << kSha1;
    QTest::newRow("gnu text sha224") << kSha224 + "  a" << none << entry << sha224 << QByteArray("a") << kSha224;
    QTest::newRow("gnu text sha256") << kSha256 + "  a" << none << entry << sha256 << QByteArray("a") << kSha256;
    QTest::newRow("gnu text sha384") << kSha384 + "  a" << none << entry << sha384 << QByteArray("a") << kSha384;
    QTest::newRow("gnu text sha512") << kSha512 + "  a" << none << entry << sha512 << QByteArray("a") << kSha512;
    // A blank followed by '*' marks binary mode. Everything after it is the name, blanks included.
    QTest::newRow("gnu binary") << kSha256 + " *a b" << none << entry << sha256 << QByteArray("a b") << kSha256;
    QTest::newRow("upper and mixed case digits")
        << mixedCase + "  x" << none << entry << md5 << QByteArray("x") << mixedCase.toLower();
    // Blanks before the digest are skipped. The row is needed because an indented '#' further down
    // is not skipped this way.
    QTest::newRow("leading blanks before the digest")
        << " \t" + kMd5 + "  x" << none << entry << md5 << QByteArray("x") << kMd5;
    // A single tab stands in for both separator characters. No mode flag follows it, and the name
    // starts right after.
    QTest::newRow("tab as the separator") << kMd5 + "\tx" << none << entry << md5 << QByteArray("x") << kMd5;
    // After the two-character separator (blank, blank), the rest of the line is taken whole. So "
    // x  " keeps two leading blanks and two trailing blanks in the name.
    QTest::newRow("name keeps leading and trailing blanks")
        << kMd5 + "    x  " << none << entry << md5 << QByteArray("  x  ") << kMd5;
    // Only the first '*' is the binary flag, and the second one belongs to the name.
    QTest::newRow("name with a leading asterisk, binary")
        << kMd5 + " **x" << none << entry << md5 << QByteArray("*x") << kMd5;
    // In text mode the separator is two blanks, so a following '*' is already part of the name.
    QTest::newRow("name with a leading asterisk, text")
        << kMd5 + "  *x" << none << entry << md5 << QByteArray("*x") << kMd5;
    // Without the leading backslash marker, backslashes in the name stay literal.
    QTest::newRow("backslash in an unescaped name")
        << kMd5 + "  a\\b" << none << entry << md5 << QByteArray("a\\b") << kMd5;
    QTest::newRow("escaped name") << "\\" + kMd5 + "  a\\nb\\\\c\\rd" << none << entry << md5
                                  << QByteArray("a\nb\\c\rd") << kMd5;
    // The escape marker is recognised after the leading blanks have been skipped.
    QTest::newRow("escape after leading blanks")
        << "  \\" + kMd5 + "  a\\\\b" << none << entry << md5 << QByteArray("a\\b") << kMd5;
    // Only the three escapes shown above are accepted. Any other escape makes the whole line
    // improper instead of being kept literally.
    QTest::newRow("unknown escape") << "\\" + kMd5 + "  a\\tb" << none << improper << 0 << QByteArray() << QByteArray();
    QTest::newRow("lone backslash at the end")
        << "\\" + kMd5 + "  a\\" << none << improper << 0 << QByteArray() << QByteArray();
    // One trailing carriage return is removed, so lines from CR LF files read the same as LF
    // lines.
    QTest::newRow("carriage return before the line feed")
        << kMd5 + "  x\r" << none << entry << md5 << QByteArray("x") << kMd5;
    // Only one is removed. The second carriage return stays as the last byte of the name.
    QTest::newRow("only one carriage return is removed")
        << kMd5 + "  x\r\r" << none << entry << md5 << QByteArray("x\r") << kMd5;
    // Name bytes are passed through unchanged: there is no normalisation, and a byte-order mark is
    // not stripped unless it starts the text.
    QTest::newRow("non-ASCII name") << kMd5 + "  \xC3\xA9t\xC3\xA9" << none << entry << md5
                                    << QByteArray("\xC3\xA9t\xC3\xA9") << kMd5;
    QTest::newRow("byte-order mark inside a name is kept")
        << kMd5 + "  \xEF\xBB\xBFx" << none << entry << md5 << QByteArray("\xEF\xBB\xBFx") << kMd5;

    // The file's name decides the algorithm of untagged lines; another length is improper.
    QTest::newRow("length fits the named algorithm")
        << kSha256 + "  x" << sha256 << entry << sha256 << QByteArray("x") << kSha256;
    // Once the file's name gives an algorithm, a digest of another length is refused. The reader
    // does not fall back to guessing from the length.
    QTest::newRow("length does not fit the named algorithm")
        << kMd5 + "  x" << sha256 << improper << 0 << QByteArray() << QByteArray();
    QTest::newRow("length of no algorithm")
        << QByteArray(30, 'a') + "  x" << none << improper << 0 << QByteArray() << QByteArray();
    // The length is 32, which fits MD5, but the 'g' is not a hex digit, so the line is improper.
    QTest::newRow("digit that is not hexadecimal")
        << QByteArray(31, 'a') + "g  x" << none << improper << 0 << QByteArray() << QByteArray();
    // A digest followed by one blank and nothing else has no separator and no name, so the line is
    // improper.
    QTest::newRow("digest without a name") << kMd5 + " " << none << improper << 0 << QByteArray() << QByteArray();
    QTest::newRow("digest alone") << kMd5 << none << improper << 0 << QByteArray() << QByteArray();

    // BSD tags, as sha256sum --tag and shasum --tag write them.
    QTest::newRow("bsd md5") << "MD5 (a b) = " + kMd5 << none << entry << md5 << QByteArray("a b") << kMd5;
    QTest::newRow("bsd sha1") << "SHA1 (a) = " + kSha1 << none << entry << sha1 << QByteArray("a") << kSha1;
    QTest::newRow("bsd sha224") << "SHA224 (a) = " + kSha224 << none << entry << sha224 << QByteArray("a") << kSha224;
    QTest::newRow("bsd sha256") << "SHA256 (a) = " + kSha256 << none << entry << sha256 << QByteArray("a") << kSha256;
    QTest::newRow("bsd sha384") << "SHA384 (a) = " + kSha384 << none << entry << sha384 << QByteArray("a") << kSha384;
    QTest::newRow("bsd sha512") << "SHA512 (a) = " + kSha512 << none << entry << sha512 << QByteArray("a") << kSha512;
    // A tag on the line overrides the algorithm from the file's name: MD5 is used even with
    // SHA-256 configured.
    QTest::newRow("tag decides over the file's name")
        << "MD5 (a) = " + kMd5 << sha256 << entry << md5 << QByteArray("a") << kMd5;
    // The tag says SHA-256 but the digest has MD5's length. The line is refused, with no fallback
    // to either algorithm.
    QTest::newRow("tag and length disagree")
        << "SHA256 (a) = " + kMd5 << none << improper << 0 << QByteArray() << QByteArray();
    // The expected name "a (1)" shows the reader ends the name at the closing parenthesis before
    // the equals sign, not at the first one.
    QTest::newRow("name with parentheses")
        << "SHA1 (a (1)) = " + kSha1 << none << entry << sha1 << QByteArray("a (1)") << kSha1;
    // Any number of blanks and tabs may surround '='. The next row shows there may also be none.
    QTest::newRow("any blanks around the equals sign")
        << "MD5 (a)\t=\t " + kMd5 << none << entry << md5 << QByteArray("a") << kMd5;
    QTest::newRow("no blanks around the equals sign")
        << "MD5 (a)=" + kMd5 << none << entry << md5 << QByteArray("a") << kMd5;
    // Exactly one blank may sit between the tag and the opening parenthesis.
    QTest::newRow("two blanks after the tag")
        << "MD5  (a) = " + kMd5 << none << improper << 0 << QByteArray() << QByteArray();
    // Unlike a GNU name, a BSD digest may not be followed by anything, not even a blank.
    QTest::newRow("blank after the digest")
        << "MD5 (a) = " + kMd5 + " " << none << improper << 0 << QByteArray() << QByteArray();
    // The backslash marker goes in front of the tag in BSD lines. The name inside the parentheses
    // is then unescaped.
    QTest::newRow("escaped bsd name") << "\\SHA1 (a\\\\b\\nc) = " + kSha1 << none << entry << sha1
                                      << QByteArray("a\\b\nc") << kSha1;
    // The digest has SHA-224's length, but the tag is not one the reader knows, so the line is
    // improper.
    QTest::newRow("shasum's SHA512/224 is not ours")
        << "SHA512/224 (a) = " + kSha224 << none << improper << 0 << QByteArray() << QByteArray();
    // Tags are matched case-sensitively.
    QTest::newRow("lower-case tag is not a tag")
        << "sha256 (a) = " + kSha256 << none << improper << 0 << QByteArray() << QByteArray();

    // OpenSSL's form: openssl dgst writes MD5(a)= and SHA1(a)= and, for SHA-2, SHA2-256(a)=.
    QTest::newRow("openssl md5") << "MD5(a b)= " + kMd5 << none << entry << md5 << QByteArray("a b") << kMd5;
    QTest::newRow("openssl sha1") << "SHA1(a)= " + kSha1 << none << entry << sha1 << QByteArray("a") << kSha1;
    QTest::newRow("openssl sha2-224") << "SHA2-224(a)= " + kSha224 << none << entry << sha224 << QByteArray("a")
                                      << kSha224;
    QTest::newRow("openssl sha2-256") << "SHA2-256(a)= " + kSha256 << none << entry << sha256 << QByteArray("a")
                                      << kSha256;
    QTest::newRow("openssl sha2-384") << "SHA2-384(a)= " + kSha384 << none << entry << sha384 << QByteArray("a")
                                      << kSha384;
    QTest::newRow("openssl sha2-512") << "SHA2-512(a)= " + kSha512 << none << entry << sha512 << QByteArray("a")
                                      << kSha512;
    // The older tag spelling without "2-" is accepted too.
    QTest::newRow("openssl 1.1 sha256") << "SHA256(a)= " + kSha256 << none << entry << sha256 << QByteArray("a")
                                        << kSha256;

    // Skipped and improper lines.
    QTest::newRow("empty") << QByteArray() << none << ignored << 0 << QByteArray() << QByteArray();
    // After its one carriage return is removed, this line is empty and therefore skipped.
    QTest::newRow("carriage return alone") << QByteArray("\r") << none << ignored << 0 << QByteArray() << QByteArray();
    QTest::newRow("comment") << QByteArray("# made by hand") << none << ignored << 0 << QByteArray() << QByteArray();
    // A '#' in the first column makes the line a comment, whatever follows.
    QTest::newRow("comment with a checksum in it")
        << "#" + kMd5 + "  x" << none << ignored << 0 << QByteArray() << QByteArray();
    // A comment is recognised only at the first byte. Leading blanks turn it into an improper
    // line.
    QTest::newRow("indented comment is improper, as for coreutils")
        << QByteArray(" # note") << none << improper << 0 << QByteArray() << QByteArray();
    QTest::newRow("blanks only are improper, as for coreutils")
        << QByteArray("   ") << none << improper << 0 << QByteArray() << QByteArray();
    QTest::newRow("text") << QByteArray("Hash: SHA256") << none << improper << 0 << QByteArray() << QByteArray();
    // The explicit length 5 keeps the NUL inside the QByteArray. The reader refuses a name that
    // contains a NUL.
    QTest::newRow("NUL in a name") << kMd5 + QByteArray("  a\0b", 5) << none << improper << 0 << QByteArray()
                                   << QByteArray();
}

void TestChecksumFormat::parseLine() {
    QFETCH(QByteArray, line);
    QFETCH(int, untagged);
    QFETCH(ChecksumLineKind, kind);
    QFETCH(int, alg);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, hex);

    ChecksumLineParser parser;
    // The setting must come before ParseLine. For "none", AlgorithmOrNone gives nullopt, which
    // leaves the algorithm to the length or the tag.
    parser.SetUntaggedAlgorithm(AlgorithmOrNone(untagged));
    ChecksumEntry entry;
    QCOMPARE(parser.ParseLine(line, entry), kind);
    // For skipped and improper lines, only the kind is checked. The placeholder columns are never
    // read.
    if (kind != ChecksumLineKind::Entry) {
        return;
    }
    QCOMPARE(int(entry.alg), alg);
    // Every Entry row in this table has a name that is valid UTF-8. The non-UTF-8 cases are tested
    // separately.
    QVERIFY(entry.name.IsUtf8());
    QCOMPARE(entry.name.Bytes(), name);
    QCOMPARE(entry.name.text.toUtf8(), name); // QString::fromUtf8 would drop a leading byte-order mark
    // expected holds raw bytes. Only the first DigestLength bytes are printed again as lower-case
    // hex, so upper-case input compares equal to its lower-cased copy.
    QCOMPARE(LowerHex(entry.expected.data(), DigestLength(entry.alg)), hex);
}

// In the reversed form, a single blank separates digest and name. The parser is expected to settle
// on the reversed form or the GNU form at the first untagged line that fits one of them, and to
// refuse the other form afterwards. The choice also decides how a blank or '*' after the separator
// is read: in "reversed first", "  b" gives the name " b" and " *c" gives "*c".
void TestChecksumFormat::reversedFormIsNotMixedWithGnuForm_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("names"); // "!" marks an improper line

    QTest::newRow("gnu first: a reversed line is refused")
        << QByteArrayList{kMd5 + "  a", kMd5 + " b", kMd5 + "  c"} << QByteArrayList{"a", "!", "c"};
    QTest::newRow("reversed first: the mode flag belongs to the name")
        << QByteArrayList{kMd5 + " a", kMd5 + "  b", kMd5 + " *c"} << QByteArrayList{"a", " b", "*c"};
    // The first line settles on the GNU form. The second line can only be read as reversed, so it
    // is improper.
    QTest::newRow("a one-byte name is the reversed form")
        << QByteArrayList{kMd5 + "  x", kMd5 + " y"} << QByteArrayList{"x", "!"};
    // Tag lines do not settle the choice. The first untagged line, " r", picks the reversed form,
    // so the later "  g" gives the name " g".
    QTest::newRow("tag lines leave the choice open")
        << QByteArrayList{"MD5 (t) = " + kMd5, kMd5 + " r", kMd5 + "  g"} << QByteArrayList{"t", "r", " g"};
    // The 31-digit line is improper and settles nothing, so the next line can still pick the
    // reversed form.
    QTest::newRow("an improper line leaves the choice open")
        << QByteArrayList{QByteArray(31, 'a') + " x", kMd5 + " r"} << QByteArrayList{"!", "r"};
}

// One parser reads all the lines of a row, because the choice of form carries from line to line.
// names must have one element per line.
void TestChecksumFormat::reversedFormIsNotMixedWithGnuForm() {
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, names);
    ChecksumLineParser parser;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ChecksumEntry entry;
        const ChecksumLineKind kind = parser.ParseLine(lines[i], entry);
        if (names[i] == "!") {
            QCOMPARE(kind, ChecksumLineKind::Improper);
        } else {
            QCOMPARE(kind, ChecksumLineKind::Entry);
            QCOMPARE(entry.name.Bytes(), names[i]);
        }
    }
}

// A single parser is used, and standard-input mode is switched on only after the first line. That
// shows the same "-" line being accepted and then refused.
void TestChecksumFormat::dashIsImproperOnlyOnStandardInput() {
    ChecksumLineParser parser;
    ChecksumEntry entry;
    QCOMPARE(parser.ParseLine(kMd5 + "  -", entry), ChecksumLineKind::Entry);
    QCOMPARE(entry.name.text, QString("-"));
    parser.SetReadingStandardInput(true);
    // While reading standard input, a name of "-" is refused in both the GNU form and the tag
    // form. A longer name such as "--" is still accepted.
    QCOMPARE(parser.ParseLine(kMd5 + "  -", entry), ChecksumLineKind::Improper);
    QCOMPARE(parser.ParseLine("MD5 (-) = " + kMd5, entry), ChecksumLineKind::Improper);
    QCOMPARE(parser.ParseLine(kMd5 + "  --", entry), ChecksumLineKind::Entry);
}

// Each row's name is invalid UTF-8, either in its raw bytes or after unescaping.
void TestChecksumFormat::namesThatAreNotUtf8KeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1 byte") << kMd5 + "  caf\xE9" << QByteArray("caf\xE9");
    QTest::newRow("stray continuation byte") << "MD5 (\x80x) = " + kMd5 << QByteArray("\x80x");
    QTest::newRow("overlong slash") << kMd5 + "  a\xC0\xAF" << QByteArray("a\xC0\xAF");
    QTest::newRow("encoded surrogate") << kMd5 + "  \xED\xA0\x80" << QByteArray("\xED\xA0\x80");
    // Unescaping happens before the UTF-8 check. The resulting name is the byte 0xFF followed by a
    // real line feed.
    QTest::newRow("escaped, with a line feed") << "\\" + kMd5 + "  \xFF\\n" << QByteArray("\xFF\n");
}

// The entry keeps the exact bytes even though IsUtf8 is false. DecodeName must also fail on them,
// so the parser and DecodeName agree about what counts as UTF-8.
void TestChecksumFormat::namesThatAreNotUtf8KeepTheirBytes() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, bytes);
    ChecksumLineParser parser;
    ChecksumEntry entry;
    QCOMPARE(parser.ParseLine(line, entry), ChecksumLineKind::Entry);
    QVERIFY(!entry.name.IsUtf8());
    QCOMPARE(entry.name.Bytes(), bytes);
    QVERIFY(!DecodeName(bytes).has_value());
}

// The rows show that the algorithm is found case-insensitively, as a whole file name, with a SUMS
// suffix, as an extension, or after '-', '_' or '.', and that a browser's " (1)" or "(2)" copy
// suffix is ignored. An algorithm name inside a longer word, an unknown variant such as sha2 or
// sha3-256, and an empty name all give nullopt.
void TestChecksumFormat::algorithmFromFileName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("alg");
    const int none = kNoAlgorithm;
    QTest::newRow("MD5SUMS") << "MD5SUMS" << int(EAlgorithm::MD5);
    QTest::newRow("SHA1SUMS") << "SHA1SUMS" << int(EAlgorithm::SHA1);
    QTest::newRow("SHA224SUMS") << "SHA224SUMS" << int(EAlgorithm::SHA224);
    QTest::newRow("SHA256SUMS") << "SHA256SUMS" << int(EAlgorithm::SHA256);
    QTest::newRow("SHA384SUMS") << "SHA384SUMS" << int(EAlgorithm::SHA384);
    QTest::newRow("SHA512SUMS") << "SHA512SUMS" << int(EAlgorithm::SHA512);
    QTest::newRow("sha256sum.txt") << "sha256sum.txt" << int(EAlgorithm::SHA256);
    QTest::newRow("SHA256SUMS.asc") << "SHA256SUMS.asc" << int(EAlgorithm::SHA256);
    QTest::newRow("x.iso.sha256") << "debian-12.iso.sha256" << int(EAlgorithm::SHA256);
    QTest::newRow("x.md5") << "backup.md5" << int(EAlgorithm::MD5);
    QTest::newRow("x.sha1") << "photo.jpg.SHA1" << int(EAlgorithm::SHA1);
    QTest::newRow("x.sha512sum") << "x.sha512sum" << int(EAlgorithm::SHA512);
    QTest::newRow("x-sha384.txt") << "release-sha384.txt" << int(EAlgorithm::SHA384);
    QTest::newRow("x_SHA224SUMS") << "tools_SHA224SUMS" << int(EAlgorithm::SHA224);
    QTest::newRow("a browser's second copy: SHA256SUMS (1)") << "SHA256SUMS (1)" << int(EAlgorithm::SHA256);
    QTest::newRow("a browser's second copy: SHA1SUMS(2)") << "SHA1SUMS(2)" << int(EAlgorithm::SHA1);
    QTest::newRow("a browser's second copy: x (1).sha512") << "x.iso (1).sha512" << int(EAlgorithm::SHA512);
    QTest::newRow("CHECKSUM") << "CHECKSUM" << none;
    QTest::newRow("checksums.txt") << "checksums.txt" << none;
    QTest::newRow("sha2") << "x.sha2" << none;
    QTest::newRow("algorithm inside a word") << "notsha256" << none;
    QTest::newRow("sha3-256") << "x.sha3-256" << none;
    QTest::newRow("empty") << "" << none;
}

void TestChecksumFormat::algorithmFromFileName() {
    QFETCH(QString, fileName);
    QFETCH(int, alg);
    // The int column is turned back into an optional, so a row with "none" expects nullopt and not
    // a default algorithm.
    QCOMPARE(AlgorithmFromChecksumFileName(fileName), AlgorithmOrNone(alg));
}

// The family column is the name that UncheckedAlgorithmOfChecksumFileName returns for a file name
// pointing to an algorithm that AlgorithmFromChecksumFileName does not give. For SHA-2 names, for
// names with no algorithm, and for "b2" buried in a word, it returns an empty string.
void TestChecksumFormat::uncheckedAlgorithmFromFileName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("family");
    QTest::newRow("Arch's b2sums.txt") << "b2sums.txt"
                                       << "BLAKE2";
    QTest::newRow("B2SUMS") << "B2SUMS"
                            << "BLAKE2";
    QTest::newRow("x.blake2b") << "x.tar.blake2b"
                               << "BLAKE2";
    QTest::newRow("SHA3-256SUMS") << "SHA3-256SUMS"
                                  << "SHA-3";
    QTest::newRow("x.sha3-512") << "x.sha3-512"
                                << "SHA-3";
    QTest::newRow("x.xxh64") << "x.xxh64"
                             << "xxHash";
    QTest::newRow("x.sfv") << "album.sfv"
                           << "CRC-32";
    QTest::newRow("a browser's copy: b2sums (1).txt") << "b2sums (1).txt"
                                                      << "BLAKE2";
    QTest::newRow("SHA384SUMS is SHA-2") << "SHA384SUMS"
                                         << "";
    QTest::newRow("SHA256SUMS") << "SHA256SUMS"
                                << "";
    QTest::newRow("a word that ends in b2") << "mob2"
                                            << "";
    QTest::newRow("x.iso") << "x.iso"
                           << "";
}

void TestChecksumFormat::uncheckedAlgorithmFromFileName() {
    QFETCH(QString, fileName);
    QFETCH(QString, family);
    QCOMPARE(UncheckedAlgorithmOfChecksumFileName(fileName), family);
}

// Three rows are generated per entry of kAlgorithms: the user name as given, that name in upper
// case, and the name with a hyphen inserted. For a name starting with "sha", such as sha256, the
// hyphen goes at index 3, giving sha-256, which must still map back. Any other name gets the
// hyphen at index 1, which must map to nothing. QString(lower) copies, so lower itself stays
// unchanged for the next rows.
void TestChecksumFormat::algorithmFromUserName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("alg");
    for (const AlgorithmInfo& info : kAlgorithms) {
        const QString lower = AlgorithmUserName(info.alg);
        QTest::addRow("%s", qPrintable(lower)) << lower << int(info.alg);
        QTest::addRow("%s upper", qPrintable(lower)) << lower.toUpper() << int(info.alg);
        QTest::addRow("%s hyphen", qPrintable(lower)) << QString(lower).insert(lower.startsWith("sha") ? 3 : 1, '-')
                                                      << (lower.startsWith("sha") ? int(info.alg) : kNoAlgorithm);
    }
    // The "sha2-" prefix is accepted in either case.
    QTest::newRow("sha2-256") << "sha2-256" << int(EAlgorithm::SHA256);
    QTest::newRow("SHA2-512") << "SHA2-512" << int(EAlgorithm::SHA512);
    QTest::newRow("sha3-256") << "sha3-256" << kNoAlgorithm;
    QTest::newRow("blake2b") << "blake2b" << kNoAlgorithm;
    // Unicode folds the long s to s; no name is written with it.
    QTest::newRow("long s") << QStringLiteral(u"\u017Fha256") << kNoAlgorithm;
    // An empty name maps to no algorithm rather than to a default one.
    QTest::newRow("empty") << "" << kNoAlgorithm;
}

void TestChecksumFormat::algorithmFromUserName() {
    QFETCH(QString, name);
    QFETCH(int, alg);
    QCOMPARE(AlgorithmFromUserName(name), AlgorithmOrNone(alg));
}

// Line numbers start at 1. Lines that are skipped appear in neither list, but they still count
// toward lineCount.
void TestChecksumFormat::wholeText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QList<qint64>>("entryLines");
    QTest::addColumn<QList<qint64>>("improperLines");
    QTest::addColumn<qint64>("lineCount");

    QTest::newRow("line feeds") << kMd5 + "  a\n" + kMd5 + "  b\n"
                                << QByteArrayList{"a", "b"} << QList<qint64>{1, 2} << QList<qint64>{} << qint64(2);
    QTest::newRow("CR LF") << kMd5 + "  a\r\n" + kMd5 + "  b\r\n"
                           << QByteArrayList{"a", "b"} << QList<qint64>{1, 2} << QList<qint64>{} << qint64(2);
    QTest::newRow("last line without a line feed") << kMd5 + "  a\n" + kMd5 + "  b" << QByteArrayList{"a", "b"}
                                                   << QList<qint64>{1, 2} << QList<qint64>{} << qint64(2);
    // A byte-order mark at the very start of the text is removed before the first line is read.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + kMd5 + "  a\n"
                                     << QByteArrayList{"a"} << QList<qint64>{1} << QList<qint64>{} << qint64(1);
    QTest::newRow("byte-order mark, CR LF and a comment")
        << "\xEF\xBB\xBF# list\r\n\r\n" + kMd5 + "  a\r\nnonsense\r\n"
        << QByteArrayList{"a"} << QList<qint64>{3} << QList<qint64>{4} << qint64(4);
    // A mark that is not at the start stays in its line. The line then begins with non-hex bytes
    // and is improper.
    QTest::newRow("byte-order mark only at the start")
        << kMd5 + "  a\n\xEF\xBB\xBF" + kMd5 + "  b\n"
        << QByteArrayList{"a"} << QList<qint64>{1} << QList<qint64>{2} << qint64(2);
    QTest::newRow("clear-signed list")
        << "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + kSha256 +
               "  x.iso\n-----BEGIN PGP SIGNATURE-----\n\nAbC=\n-----END PGP SIGNATURE-----\n"
        << QByteArrayList{"x.iso"} << QList<qint64>{4} << QList<qint64>{1, 2, 5, 7, 8} << qint64(8);
    // Empty text yields no entries and a lineCount of 0.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{} << QList<qint64>{} << QList<qint64>{} << qint64(0);
}

void TestChecksumFormat::wholeText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, names);
    QFETCH(QList<qint64>, entryLines);
    QFETCH(QList<qint64>, improperLines);
    QFETCH(qint64, lineCount);

    ChecksumLineParser parser;
    ChecksumList list;
    ParseChecksumText(text, parser, list);
    QByteArrayList gotNames;
    QList<qint64> gotLines;
    for (const ChecksumEntry& entry : list.entries) {
        gotNames.append(entry.name.Bytes());
        gotLines.append(entry.lineNumber);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotLines, entryLines);
    // The improper line numbers are copied through their iterators into a QList, so that QCOMPARE
    // compares one type with the same type.
    QCOMPARE(QList<qint64>(list.improperLines.begin(), list.improperLines.end()), improperLines);
    QCOMPARE(list.lineCount, lineCount);
}

void TestChecksumFormat::unescape_data() {
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << QByteArray("abc") << true << QByteArray("abc");
    // As text, the input is a backslash pair, backslash-n and backslash-r. These become one
    // backslash, a line feed and a carriage return.
    QTest::newRow("all three escapes") << QByteArray("\\\\\\n\\r") << true << QByteArray("\\\n\r");
    // The escaped backslash is consumed first, so the n that follows stays a plain letter.
    QTest::newRow("escaped backslash before n") << QByteArray("a\\\\nb") << true << QByteArray("a\\nb");
    QTest::newRow("tab escape") << QByteArray("a\\t") << false << QByteArray();
    QTest::newRow("trailing backslash") << QByteArray("a\\") << false << QByteArray();
    // Octal escapes are not supported, and a backslash followed by a digit fails.
    QTest::newRow("octal escape") << QByteArray("\\101") << false << QByteArray();
}

void TestChecksumFormat::unescape() {
    QFETCH(QByteArray, escaped);
    QFETCH(bool, valid);
    QFETCH(QByteArray, name);
    const std::optional<QByteArray> unescaped = UnescapeChecksumName(escaped);
    QCOMPARE(unescaped.has_value(), valid);
    if (valid) {
        QCOMPARE(*unescaped, name);
        // The round trip shows that EscapeChecksumName returns a name unchanged when
        // ChecksumNameNeedsEscape is false. When it is true, it returns exactly the escaped input,
        // so escaping is checked only for rows whose input is the canonical escaped form.
        QCOMPARE(EscapeChecksumName(name), ChecksumNameNeedsEscape(name) ? escaped : name);
    }
}

// Each row is titled with the escaped name so that line feeds and carriage returns do not break
// the test output. The names cover blanks at either end, a leading '*', escapes, text that looks
// like a BSD line, '#', ')', a lone backslash and "-".
void TestChecksumFormat::writtenLinesReadBack_data() {
    QTest::addColumn<QByteArray>("name");
    for (const char* name :
         {"plain.txt", "with space", " leading", "trailing ", "*star", "back\\slash", "line\nbreak", "carriage\rreturn",
          "all\\\n\r", "(parens) = x", "\xC3\xA9t\xC3\xA9", "#hash", "a)b", "\\", "-"}) {
        QTest::newRow(EscapeChecksumName(name).constData()) << QByteArray(name);
    }
}

void TestChecksumFormat::writtenLinesReadBack() {
    QFETCH(QByteArray, name);
    for (const AlgorithmInfo& info : kAlgorithms) {
        for (const ChecksumStyle style : {ChecksumStyle::Gnu, ChecksumStyle::Bsd}) {
            // The buffer is filled to kMaxDigestLength, so it is large enough for any algorithm.
            // Only the first digestLength bytes are written and compared.
            unsigned char digest[kMaxDigestLength];
            for (int i = 0; i < kMaxDigestLength; ++i) {
                // The conversion to unsigned char keeps values modulo 256. For example, for i = 7
                // the byte is 259 plus the algorithm's value, which wraps back past zero.
                digest[i] = static_cast<unsigned char>(i * 37 + int(info.alg));
            }
            const QByteArray line = ChecksumLine(info.alg, digest, name, style);
            // Even for names that contain a line feed, the only line feed is the final one,
            // because such names are escaped.
            QVERIFY(line.endsWith('\n'));
            QCOMPARE(line.count('\n'), 1);
            // Every reader, whatever it knows, reads the line back.
            for (const std::optional<EAlgorithm> untagged : {std::optional<EAlgorithm>(), std::optional(info.alg)}) {
                ChecksumLineParser parser;
                parser.SetUntaggedAlgorithm(untagged);
                ChecksumEntry entry;
                // ParseLine takes a line without its line feed, so the writer's one trailing line
                // feed is dropped first. Standard-input mode is off, so the name "-" is accepted
                // here.
                QCOMPARE(parser.ParseLine(line.chopped(1), entry), ChecksumLineKind::Entry);
                QCOMPARE(entry.alg, info.alg);
                QCOMPARE(entry.name.Bytes(), name);
                QVERIFY(std::equal(digest, digest + info.digestLength, entry.expected.begin()));
            }
        }
    }
}

void TestChecksumFormat::writtenLines_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<ChecksumStyle>("style");
    QTest::addColumn<QByteArray>("line");
    // This digest is the hex form of the 16 bytes that writtenLines passes in, written in lower
    // case as the writer emits it.
    const QByteArray md5 = "00112233445566778899aabbccddeeff";
    QTest::newRow("gnu") << QByteArray("a b") << ChecksumStyle::Gnu << md5 + "  a b\n";
    // An escaped GNU line gets a backslash before the digest, and every backslash and line feed in
    // the name is escaped.
    QTest::newRow("gnu escaped") << QByteArray("a\\b\nc") << ChecksumStyle::Gnu << "\\" + md5 + "  a\\\\b\\nc\n";
    QTest::newRow("bsd") << QByteArray("a b") << ChecksumStyle::Bsd << "MD5 (a b) = " + md5 + "\n";
    // In the BSD style the marker goes before the tag, and a carriage return is escaped as \r.
    QTest::newRow("bsd escaped") << QByteArray("a\rb") << ChecksumStyle::Bsd << "\\MD5 (a\\rb) = " + md5 + "\n";
}

void TestChecksumFormat::writtenLines() {
    QFETCH(QByteArray, name);
    QFETCH(ChecksumStyle, style);
    QFETCH(QByteArray, line);
    // fromHex gives the 16 raw bytes. The cast lets ChecksumLine read them as unsigned char.
    const QByteArray digest = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QCOMPARE(ChecksumLine(EAlgorithm::MD5, reinterpret_cast<const unsigned char*>(digest.constData()), name, style),
             line);
}

// Missing and Unreadable produce the same text. Unlike the checksum writer, result lines leave a
// lone backslash or carriage return unescaped.
void TestChecksumFormat::checkResultLines_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<CheckStatus>("status");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("ok") << QByteArray("a b") << CheckStatus::Ok << QByteArray("a b: OK\n");
    QTest::newRow("failed") << QByteArray("a") << CheckStatus::Failed << QByteArray("a: FAILED\n");
    QTest::newRow("missing") << QByteArray("a") << CheckStatus::Missing << QByteArray("a: FAILED open or read\n");
    QTest::newRow("unreadable") << QByteArray("a") << CheckStatus::Unreadable << QByteArray("a: FAILED open or read\n");
    QTest::newRow("backslash is not escaped") << QByteArray("a\\b") << CheckStatus::Ok << QByteArray("a\\b: OK\n");
    QTest::newRow("carriage return is not escaped")
        << QByteArray("a\rb") << CheckStatus::Ok << QByteArray("a\rb: OK\n");
    // Once a line feed is present, the whole name is escaped: a leading backslash is added, and
    // the backslash, line feed and carriage return each get their escape.
    QTest::newRow("line feed escapes all")
        << QByteArray("a\\\n\r") << CheckStatus::Ok << QByteArray("\\a\\\\\\n\\r: OK\n");
}

void TestChecksumFormat::checkResultLines() {
    QFETCH(QByteArray, name);
    QFETCH(CheckStatus, status);
    QFETCH(QByteArray, line);
    ChecksumName checksumName;
    // DecodeName is dereferenced without a check, so every row's name must be valid UTF-8.
    checksumName.text = *DecodeName(name);
    QCOMPARE(CheckResultLine(checksumName, status), line);
}

// The main function runs without a GUI. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestChecksumFormat)
#include "tst_checksumformat.moc"
