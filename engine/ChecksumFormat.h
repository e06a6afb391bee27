// Checksum files as GNU coreutils, BSD tools, shasum and OpenSSL write them: reading their lines,
// writing lines that `sha256sum -c` and its kin accept, and the result lines of a check.
//
// Formats are byte formats; names are held as QString, decoded strictly as UTF-8. A name whose bytes
// are not UTF-8 is kept as bytes beside a lossy rendering, so that it can be reported exactly and is
// never mistaken for another file.
#pragma once

#include "engine/Algorithm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

// The algorithm a checksum file's name announces: MD5SUMS, SHA256SUMS, sha256sum.txt, x.iso.sha256,
// x.sha512sum, CHECKSUMS.md5, ... (case-insensitive). Nothing for names that announce none.
// A name a browser gave a second download of the same file ("SHA256SUMS (1)", "x(2).sha256") is read as
// the name it copies.
std::optional<EAlgorithm> AlgorithmFromChecksumFileName(QStringView fileName);

// The family of algorithms a checksum file's name announces when it is none of the six: "BLAKE2" for
// b2sums.txt, "SHA-3" for SHA3-256SUMS, "SM3", "xxHash", "CRC-32" (x.sfv). Empty for any other name.
// Its untagged lines are digests of that family: read as the six by their length, each would be an
// alarm for a good file.
QString UncheckedAlgorithmOfChecksumFileName(QStringView fileName);

// The name with a browser's copy number taken out: "SHA256SUMS (1)" is "SHA256SUMS".
QString WithoutCopyNumber(QStringView fileName);

// An algorithm the user names: md5, sha1, sha224, sha256, sha384, sha512, also with a hyphen
// (sha-256) or OpenSSL's sha2-256; case-insensitive.
std::optional<EAlgorithm> AlgorithmFromUserName(QStringView name);

// The algorithm whose digest has this many hexadecimal digits; the six lengths are distinct.
std::optional<EAlgorithm> AlgorithmFromHexLength(qsizetype hexDigits);

// The lower-case name the command line offers for an algorithm: "sha256".
QString AlgorithmUserName(EAlgorithm alg);

// The name as UTF-8 text, strictly: nothing when the bytes are not UTF-8 (overlong forms, surrogates
// and stray bytes included). A leading byte-order mark is part of the name and kept.
std::optional<QString> DecodeName(QByteArrayView bytes);

// A name as written in a checksum file (escapes already undone).
struct ChecksumName {
    QString text;                // the name; a lossy rendering when the bytes are not UTF-8
    QByteArray undecodableBytes; // the bytes when they are not UTF-8; empty otherwise

    // The name of these bytes: their text, and a copy of the bytes when they are not UTF-8.
    static ChecksumName FromBytes(QByteArrayView bytes);

    bool IsUtf8() const { return undecodableBytes.isEmpty(); }
    // The name's bytes exactly as the checksum file gives them.
    QByteArray Bytes() const;
};

struct ChecksumEntry {
    int64_t lineNumber = 0; // 1-based line of the checksum file
    EAlgorithm alg = EAlgorithm::SHA256;
    std::array<unsigned char, kMaxDigestLength> expected{}; // the first DigestLength(alg) bytes count
    ChecksumName name;
};

// What one line of a checksum file is.
enum class ChecksumLineKind {
    Entry,   // a checksum line
    Ignored, // an empty line or a comment
    Improper // anything else: counted and reported as improperly formatted
};

// Reads checksum lines as coreutils 9.1 reads them, with more formats: GNU lines ("<hex>  name",
// "<hex> *name"), BSD tag lines ("SHA256 (name) = <hex>"), OpenSSL's ("SHA2-256(name)= <hex>"),
// each optionally led by a backslash that marks an escaped name (\\, \n and \r), and the reversed BSD
// form ("<hex> name"). One reader serves a whole run: like coreutils it remembers whether the reversed
// form was seen, and refuses to mix it with the GNU form from then on.
class ChecksumLineParser {
public:
    // untagged: the algorithm of lines without a tag, from the checksum file's name or the user;
    // nothing lets a line's digest length decide.
    void SetUntaggedAlgorithm(std::optional<EAlgorithm> untagged) { m_untagged = untagged; }
    std::optional<EAlgorithm> UntaggedAlgorithm() const { return m_untagged; }
    // While reading standard input, a line naming "-" is improper, as coreutils has it.
    void SetReadingStandardInput(bool reading) { m_readingStandardInput = reading; }

    // One line, its line feed removed (a carriage return before it is removed here). On Entry, every
    // field of entry but lineNumber is set.
    ChecksumLineKind ParseLine(QByteArrayView line, ChecksumEntry& entry);

private:
    bool ParseTagged(QByteArrayView rest, bool escaped, ChecksumEntry& entry) const;
    bool ParseUntagged(QByteArrayView rest, bool escaped, ChecksumEntry& entry);

    std::optional<EAlgorithm> m_untagged;
    bool m_readingStandardInput = false;
    int m_reversedForm = -1; // -1 not decided yet, 0 GNU form seen, 1 reversed form seen
};

// The lines of one checksum file.
struct ChecksumList {
    std::vector<ChecksumEntry> entries; // in the file's order
    std::vector<int64_t> improperLines; // line numbers, ascending
    int64_t lineCount = 0;
};

// Splits text into lines (line feed ends a line; the last may lack it), skips a UTF-8 byte-order mark
// at its start, and appends every line's reading to list.
void ParseChecksumText(QByteArrayView text, ChecksumLineParser& parser, ChecksumList& list);

// Undoes the escapes of a name written with a leading backslash: \\, \n and \r; nothing for any other
// escape or a lone backslash at the end.
std::optional<QByteArray> UnescapeChecksumName(QByteArrayView escaped);

// Whether a name must be written escaped (it holds a backslash, a line feed or a carriage return).
bool ChecksumNameNeedsEscape(QByteArrayView name);
// \\, \n, \r for a backslash, line feed, carriage return.
QByteArray EscapeChecksumName(QByteArrayView name);

enum class ChecksumStyle {
    Gnu, // "<hex>  name", as sha256sum writes
    Bsd  // "SHA256 (name) = <hex>", as sha256sum --tag writes
};

// One line of a checksum file with its line feed, as coreutils writes it: lower-case digits, and a
// leading backslash with escapes when the name needs them. digest holds DigestLength(alg) bytes.
QByteArray ChecksumLine(EAlgorithm alg, const unsigned char* digest, QByteArrayView name, ChecksumStyle style);

// Lower-case hexadecimal, as checksum files hold digests.
QByteArray LowerHex(const unsigned char* bytes, int length);

// How one entry of a check ended.
enum class CheckStatus {
    Ok,        // digest as listed
    Failed,    // the file was read; its digest differs
    Missing,   // no such file
    Unreadable // it could not be opened or read, or is no regular file, or its name is not UTF-8
};

// The line `sha256sum -c` prints for an entry, with its line feed: "name: OK", "name: FAILED",
// "name: FAILED open or read" (a missing file is one that failed to open). Like coreutils 9.1, a name
// holding a line feed is written escaped, with a leading backslash.
QByteArray CheckResultLine(const ChecksumName& name, CheckStatus status);

} // namespace quorvel
