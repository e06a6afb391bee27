#include "engine/ChecksumFormat.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// The characters a checksum file writes escaped, each after a backslash as the letter given.
struct NameEscape {
    char character;
    char letter;
};
constexpr std::array<NameEscape, 3> kNameEscapes{{{'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}}};

const NameEscape* EscapeOf(char c) {
    const auto* escape =
        std::find_if(kNameEscapes.begin(), kNameEscapes.end(), [c](const NameEscape& e) { return e.character == c; });
    return escape != kNameEscapes.end() ? escape : nullptr;
}

// The tags a line may carry, as coreutils, BSD and shasum write them, and as OpenSSL 3 does.
struct Tag {
    QByteArrayView text;
    EAlgorithm alg;
};
constexpr std::array<Tag, 10> kTags{{
    {"MD5", EAlgorithm::MD5},
    {"SHA1", EAlgorithm::SHA1},
    {"SHA224", EAlgorithm::SHA224},
    {"SHA256", EAlgorithm::SHA256},
    {"SHA384", EAlgorithm::SHA384},
    {"SHA512", EAlgorithm::SHA512},
    {"SHA2-224", EAlgorithm::SHA224},
    {"SHA2-256", EAlgorithm::SHA256},
    {"SHA2-384", EAlgorithm::SHA384},
    {"SHA2-512", EAlgorithm::SHA512},
}};
constexpr qsizetype kLongestTag = 8;

constexpr bool IsWhite(char c) {
    return c == ' ' || c == '\t';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes exactly DigestLength(alg) bytes of hexadecimal digits, either case; the text must hold
// nothing else.
bool DecodeDigest(QByteArrayView hex, EAlgorithm alg, std::array<unsigned char, kMaxDigestLength>& out) {
    const qsizetype bytes = DigestLength(alg);
    if (hex.size() != bytes * 2) {
        return false;
    }
    for (qsizetype i = 0; i < bytes; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[static_cast<size_t>(i)] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// Whether text is these ASCII letters, either case, compared without a copy: a pasted text asks
// about each of its words. No other character stands for one (Unicode folds the long s to s).
bool SameAsciiLetters(QStringView text, QLatin1String ascii) {
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    };
    return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin(), [&](QChar c, char a) {
               return lower(c.unicode()) == lower(char16_t(static_cast<unsigned char>(a)));
           });
}

} // namespace

ChecksumName ChecksumName::FromBytes(QByteArrayView bytes) {
    ChecksumName name;
    if (std::optional<QString> decoded = DecodeName(bytes)) {
        name.text = std::move(*decoded);
    } else {
        name.text = QString::fromUtf8(bytes);
        name.undecodableBytes = bytes.toByteArray();
    }
    return name;
}

QByteArray ChecksumName::Bytes() const {
    if (!IsUtf8()) {
        return undecodableBytes;
    }
    // Encoding reserves three bytes a character; a name of megabytes keeps only what it uses.
    QByteArray bytes = text.toUtf8();
    bytes.squeeze();
    return bytes;
}

QString WithoutCopyNumber(QStringView fileName) {
    // Chromium writes "SHA256SUMS (1)" and "x (1).sha256", Firefox "SHA256SUMS(1)" and "x(1).sha256".
    static const QRegularExpression copy(QStringLiteral("^(.+?) ?\\(\\d{1,4}\\)(\\.[^.() ]+)?$"));
    const QString name = fileName.toString();
    const QRegularExpressionMatch match = copy.match(name);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : name;
}

std::optional<EAlgorithm> AlgorithmFromChecksumFileName(QStringView fileName) {
    // The algorithm is the whole name or its last part after a dot, hyphen or underscore, optionally
    // followed by "sum" or "sums" and by a ".txt" or ".asc" (a clear-signed list) ending.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:.*[._-])?(md5|sha1|sha224|sha256|sha384|sha512)(?:sums?)?(?:\\.txt|\\.asc)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(WithoutCopyNumber(fileName));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return AlgorithmFromUserName(match.capturedView(1));
}

QString UncheckedAlgorithmOfChecksumFileName(QStringView fileName) {
    // Named as AlgorithmFromChecksumFileName names the six: b2sums.txt, SHA3-256SUMS, x.xxh64, x.sfv.
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(?:.*[._-])?(b2|blake2[bs]?(?:-?\\d+)?|sha3(?:[-_]?(?:224|256|384|512))?|sm3|xxh(?:32|64|128|3)?|xxhash|"
            "crc32|sfv)(?:sums?)?(?:\\.txt|\\.asc)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(WithoutCopyNumber(fileName));
    if (!match.hasMatch()) {
        return QString();
    }
    const QString family = match.captured(1).toLower();
    if (family.startsWith(QLatin1String("b2")) || family.startsWith(QLatin1String("blake2"))) {
        return QStringLiteral("BLAKE2");
    }
    if (family.startsWith(QLatin1String("sha3"))) {
        return QStringLiteral("SHA-3");
    }
    if (family == QLatin1String("sm3")) {
        return QStringLiteral("SM3");
    }
    if (family.startsWith(QLatin1String("xxh"))) {
        return QStringLiteral("xxHash");
    }
    return QStringLiteral("CRC-32");
}

std::optional<EAlgorithm> AlgorithmFromUserName(QStringView name) {
    // sha-256 and OpenSSL's sha2-256 are sha256.
    std::optional<QStringView> shaRest;
    for (const QLatin1String prefix : {QLatin1String("sha2-"), QLatin1String("sha-")}) {
        if (name.size() >= prefix.size() && SameAsciiLetters(name.first(prefix.size()), prefix)) {
            shaRest = name.sliced(prefix.size());
            break;
        }
    }
    for (const AlgorithmInfo& info : kAlgorithms) {
        const QLatin1String step(info.stepName);
        const bool matches = shaRest
                                 ? step.startsWith(QLatin1String("SHA")) && SameAsciiLetters(*shaRest, step.sliced(3))
                                 : SameAsciiLetters(name, step);
        if (matches) {
            return info.alg;
        }
    }
    return std::nullopt;
}

std::optional<EAlgorithm> AlgorithmFromHexLength(qsizetype hexDigits) {
    for (const AlgorithmInfo& info : kAlgorithms) {
        if (hexDigits == qsizetype(info.digestLength) * 2) {
            return info.alg;
        }
    }
    return std::nullopt;
}

QString AlgorithmUserName(EAlgorithm alg) {
    return QLatin1String(Info(alg).stepName).toString().toLower();
}

std::optional<QString> DecodeName(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QByteArray> UnescapeChecksumName(QByteArrayView escaped) {
    QByteArray name;
    name.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\\') {
            name.append(c);
            continue;
        }
        if (++i == escaped.size()) {
            return std::nullopt;
        }
        const auto* escape = std::find_if(kNameEscapes.begin(), kNameEscapes.end(),
                                          [letter = escaped[i]](const NameEscape& e) { return e.letter == letter; });
        if (escape == kNameEscapes.end()) {
            return std::nullopt;
        }
        name.append(escape->character);
    }
    return name;
}

bool ChecksumNameNeedsEscape(QByteArrayView name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return EscapeOf(c) != nullptr; });
}

QByteArray EscapeChecksumName(QByteArrayView name) {
    QByteArray escaped;
    escaped.reserve(name.size() + 8);
    for (const char c : name) {
        if (const NameEscape* escape = EscapeOf(c)) {
            escaped.append('\\').append(escape->letter);
        } else {
            escaped.append(c);
        }
    }
    return escaped;
}

QByteArray LowerHex(const unsigned char* bytes, int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    QByteArray hex(qsizetype(std::max(length, 0)) * 2, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

QByteArray ChecksumLine(EAlgorithm alg, const unsigned char* digest, QByteArrayView name, ChecksumStyle style) {
    const bool escape = ChecksumNameNeedsEscape(name);
    const QByteArray written = escape ? EscapeChecksumName(name) : name.toByteArray();
    const QByteArray hex = LowerHex(digest, DigestLength(alg));
    QByteArray line;
    line.reserve(written.size() + hex.size() + 16);
    if (escape) {
        line.append('\\');
    }
    if (style == ChecksumStyle::Bsd) {
        line.append(Info(alg).stepName).append(" (").append(written).append(") = ").append(hex);
    } else {
        line.append(hex).append("  ").append(written);
    }
    line.append('\n');
    return line;
}

QByteArray CheckResultLine(const ChecksumName& name, CheckStatus status) {
    const QByteArray bytes = name.Bytes();
    // Room for the ending reserved, so that a name of megabytes is copied once.
    constexpr qsizetype kLongestEnding = 24;
    QByteArray line;
    // coreutils 9.1 escapes a name here only for a line feed (and then also its backslashes and
    // carriage returns), unlike the lines it writes.
    if (bytes.contains('\n')) {
        const QByteArray escaped = EscapeChecksumName(bytes);
        line.reserve(1 + escaped.size() + kLongestEnding);
        line.append('\\').append(escaped);
    } else {
        line.reserve(bytes.size() + kLongestEnding);
        line.append(bytes);
    }
    switch (status) {
    case CheckStatus::Ok:
        line.append(": OK\n");
        break;
    case CheckStatus::Failed:
        line.append(": FAILED\n");
        break;
    case CheckStatus::Missing:
    case CheckStatus::Unreadable:
        line.append(": FAILED open or read\n");
        break;
    }
    return line;
}

ChecksumLineKind ChecksumLineParser::ParseLine(QByteArrayView line, ChecksumEntry& entry) {
    if (line.startsWith('#')) {
        return ChecksumLineKind::Ignored;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.isEmpty()) {
        return ChecksumLineKind::Ignored;
    }
    // No file name holds a NUL; a line with one is damaged, not a name to cut short.
    if (line.contains('\0')) {
        return ChecksumLineKind::Improper;
    }
    qsizetype i = 0;
    while (i < line.size() && IsWhite(line[i])) {
        ++i;
    }
    bool escaped = false;
    if (i < line.size() && line[i] == '\\') {
        escaped = true;
        ++i;
    }
    const QByteArrayView rest = line.sliced(i);

    qsizetype tagEnd = 0;
    while (tagEnd < rest.size() && tagEnd <= kLongestTag && rest[tagEnd] != ' ' && rest[tagEnd] != '(') {
        ++tagEnd;
    }
    const QByteArrayView tag = rest.first(tagEnd);
    const bool tagged = tagEnd < rest.size() &&
                        std::any_of(kTags.begin(), kTags.end(), [tag](const Tag& known) { return known.text == tag; });
    const bool ok = tagged ? ParseTagged(rest, escaped, entry) : ParseUntagged(rest, escaped, entry);
    if (!ok) {
        return ChecksumLineKind::Improper;
    }
    if (m_readingStandardInput && entry.name.IsUtf8() && entry.name.text == QLatin1String("-")) {
        return ChecksumLineKind::Improper;
    }
    return ChecksumLineKind::Entry;
}

bool ChecksumLineParser::ParseTagged(QByteArrayView rest, bool escaped, ChecksumEntry& entry) const {
    qsizetype i = 0;
    while (rest[i] != ' ' && rest[i] != '(') {
        ++i;
    }
    const QByteArrayView tag = rest.first(i);
    const auto known = std::find_if(kTags.begin(), kTags.end(), [tag](const Tag& t) { return t.text == tag; });
    entry.alg = known->alg;
    if (rest[i] == ' ') {
        ++i;
    }
    if (i >= rest.size() || rest[i] != '(') {
        return false;
    }
    const QByteArrayView inner = rest.sliced(i + 1);
    // The name ends at the last closing parenthesis: names may hold parentheses, digests cannot.
    const qsizetype close = inner.lastIndexOf(')');
    if (close < 0) {
        return false;
    }
    const QByteArrayView written = inner.first(close);
    std::optional<QByteArray> unescaped;
    if (escaped) {
        unescaped = UnescapeChecksumName(written);
        if (!unescaped) {
            return false;
        }
    }
    qsizetype j = close + 1;
    while (j < inner.size() && IsWhite(inner[j])) {
        ++j;
    }
    if (j >= inner.size() || inner[j] != '=') {
        return false;
    }
    ++j;
    while (j < inner.size() && IsWhite(inner[j])) {
        ++j;
    }
    if (!DecodeDigest(inner.sliced(j), entry.alg, entry.expected)) {
        return false;
    }
    entry.name = ChecksumName::FromBytes(escaped ? QByteArrayView(*unescaped) : written);
    return true;
}

bool ChecksumLineParser::ParseUntagged(QByteArrayView rest, bool escaped, ChecksumEntry& entry) {
    qsizetype i = 0;
    while (i < rest.size() && !IsWhite(rest[i])) {
        ++i;
    }
    // The digest must be followed by white space.
    if (i == rest.size()) {
        return false;
    }
    const QByteArrayView digest = rest.first(i);
    const std::optional<EAlgorithm> alg = m_untagged ? m_untagged : AlgorithmFromHexLength(digest.size());
    if (!alg) {
        return false;
    }
    // A digest, a separator and a name of at least one byte.
    if (rest.size() < qsizetype(DigestLength(*alg)) * 2 + 2) {
        return false;
    }
    if (!DecodeDigest(digest, *alg, entry.expected)) {
        return false;
    }
    entry.alg = *alg;
    ++i; // the separating blank

    // "<hex> name" with one blank is the reversed BSD form (md5 -r). Once a run has taken one form, a
    // line in the other is refused: a name with a leading blank or asterisk would read differently.
    if (rest.size() - i == 1 || (rest[i] != ' ' && rest[i] != '*')) {
        if (m_reversedForm == 0) {
            return false;
        }
        m_reversedForm = 1;
    } else if (m_reversedForm != 1) {
        m_reversedForm = 0;
        ++i; // the mode flag: ' ' text, '*' binary; no difference on this system
    }

    const QByteArrayView name = rest.sliced(i);
    if (escaped) {
        const std::optional<QByteArray> unescaped = UnescapeChecksumName(name);
        if (!unescaped) {
            return false;
        }
        entry.name = ChecksumName::FromBytes(*unescaped);
    } else {
        entry.name = ChecksumName::FromBytes(name);
    }
    return true;
}

void ParseChecksumText(QByteArrayView text, ChecksumLineParser& parser, ChecksumList& list) {
    static constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
    if (text.startsWith(kByteOrderMark)) {
        text = text.sliced(kByteOrderMark.size());
    }
    // One entry per line at most: reserving that much avoids the spare half that growing leaves.
    list.entries.reserve(list.entries.size() + static_cast<size_t>(text.count('\n')) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0) {
            end = text.size();
        }
        ++list.lineCount;
        ChecksumEntry entry;
        switch (parser.ParseLine(text.sliced(start, end - start), entry)) {
        case ChecksumLineKind::Entry:
            entry.lineNumber = list.lineCount;
            list.entries.push_back(std::move(entry));
            break;
        case ChecksumLineKind::Improper:
            list.improperLines.push_back(list.lineCount);
            break;
        case ChecksumLineKind::Ignored:
            break;
        }
        start = next;
    }
}

} // namespace quorvel
