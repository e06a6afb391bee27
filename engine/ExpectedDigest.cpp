#include "engine/ExpectedDigest.h"

#include "engine/ChecksumFormat.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

// What stands for space in pasted text: white space (the no-break space of web pages included) and
// the invisible format characters pages put into long words so that they wrap (zero-width space,
// word joiner, soft hyphen), direction marks and a byte-order mark. The user sees none of them.
bool IsBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Format;
}

bool IsHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QStringView Trimmed(QStringView text) {
    while (!text.isEmpty() && IsBlank(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && IsBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

// A digest stands as a word of its own. It may follow a blank, a label ("sha256:", "SHA256 =",
// "SHA2-256(name)=") or an opening bracket or quotation mark; anything else before it (a letter, a
// digit, "-" of a date, "." of a version, "\" of a path) makes its digits part of something else.
bool OpensDigest(QChar c) {
    static constexpr QStringView kOpening = u":=([{<\"'`";
    return IsBlank(c) || kOpening.contains(c);
}

// After a digest: the end or a blank, possibly after closing punctuation (a sentence's full stop, a
// closing bracket or quotation mark, a comma or colon going on to something else).
bool ClosesDigestAt(QStringView text, qsizetype i) {
    static constexpr QStringView kClosing = u".,;:!?)]}>\"'`";
    while (i < text.size() && kClosing.contains(text[i])) {
        ++i;
    }
    return i == text.size() || IsBlank(text[i]);
}

// Whether a run of this many hexadecimal digits has the length of some algorithm's digest.
bool IsDigestHexLength(qsizetype digits) {
    return std::any_of(kAlgorithms.begin(), kAlgorithms.end(),
                       [digits](const AlgorithmInfo& info) { return digits == qsizetype(info.digestLength) * 2; });
}

// The fewest hexadecimal digits of any algorithm's digest.
qsizetype ShortestDigestDigits() {
    const auto shortest =
        std::min_element(kAlgorithms.begin(), kAlgorithms.end(), [](const AlgorithmInfo& a, const AlgorithmInfo& b) {
            return a.digestLength < b.digestLength;
        });
    return qsizetype(shortest->digestLength) * 2;
}

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

// A run of hexadecimal digits that stands as a word.
struct HexWord {
    QStringView text;     // from the first digit to the last, separators of pairs included
    qsizetype digits = 0; // how many digits it holds
};

// Words separated by blanks alone: the groups of one digest ("e3b0 c442 ..."), a digest wrapped over
// lines, or separate digests and stray words side by side.
struct Chain {
    std::vector<HexWord> words;
    bool acrossLines = true; // every gap between two words holds a line break

    qsizetype Digits() const {
        qsizetype digits = 0;
        for (const HexWord& word : words) {
            digits += word.digits;
        }
        return digits;
    }
    // Groups of one size, the last possibly shorter, as a digest is printed in groups or wrapped.
    bool IsGrouped() const {
        const qsizetype size = words.front().digits;
        return std::all_of(words.begin(), words.end() - 1, [size](const HexWord& w) { return w.digits == size; }) &&
               words.back().digits <= size;
    }
};

// The bytes the digits of these words spell, taken together.
QByteArray BytesOf(const HexWord* first, const HexWord* last) {
    QByteArray digits;
    for (const HexWord* word = first; word != last; ++word) {
        for (const QChar c : word->text) {
            if (IsHexDigit(c)) {
                digits.append(char(c.unicode()));
            }
        }
    }
    return QByteArray::fromHex(digits);
}

// Finds the runs of hexadecimal digits that stand as words and appends them, in chains, to chains.
// Pairs joined by ':' or '-' ("e3:b0:c4", as `openssl dgst -c`, certificate fingerprints and .NET's
// BitConverter print digests) are one word of their digits: the separator is the same throughout and
// every group is a pair, which dates, times, versions and GUIDs are not, or not for long enough to
// make a digest.
void AppendChains(QStringView text, std::vector<Chain>& chains) {
    qsizetype previousEnd = -1; // after the last word found, -1 before the first
    qsizetype i = 0;
    while (i < text.size()) {
        if (!IsHexDigit(text[i]) || (i > 0 && !OpensDigest(text[i - 1]))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && IsHexDigit(text[end])) {
            ++end;
        }
        qsizetype digits = end - i;
        if (digits == 2 && end < text.size() && (text[end] == u':' || text[end] == u'-')) {
            const QChar separator = text[end];
            while (end + 2 < text.size() && text[end] == separator && IsHexDigit(text[end + 1]) &&
                   IsHexDigit(text[end + 2]) && (end + 3 == text.size() || !IsHexDigit(text[end + 3]))) {
                digits += 2;
                end += 3;
            }
        }
        if (ClosesDigestAt(text, end)) {
            const QStringView gap = previousEnd < 0 ? QStringView() : text.sliced(previousEnd, i - previousEnd);
            if (previousEnd < 0 || !std::all_of(gap.begin(), gap.end(), IsBlank)) {
                chains.emplace_back();
            } else if (std::none_of(gap.begin(), gap.end(), IsLineBreak)) {
                chains.back().acrossLines = false;
            }
            chains.back().words.push_back({text.sliced(i, end - i), digits});
            previousEnd = end;
        }
        i = end;
    }
}

void AddNamed(std::vector<EAlgorithm>& named, EAlgorithm alg) {
    if (std::find(named.begin(), named.end(), alg) == named.end()) {
        named.push_back(alg);
    }
}

// The algorithms the text names as words of their own ("SHA256", "sha-256:", "SHA2-256(", "MD5.").
// A name inside a file name or path ("notes.md5", "tool-sha1.zip") is part of that word and names
// nothing.
void AppendNamedAlgorithms(QStringView text, std::vector<EAlgorithm>& named) {
    const auto isWordCharacter = [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'/' || c == u'\\';
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isWordCharacter(text[end])) {
            ++end;
        }
        QStringView word = text.sliced(i, end - i);
        while (word.endsWith(u'.')) {
            word.chop(1); // a sentence's full stop
        }
        if (const std::optional<EAlgorithm> alg = AlgorithmFromUserName(word)) {
            AddNamed(named, *alg);
        }
        i = end;
    }
}

struct Found {
    QByteArray bytes;
    QString name;
};

// A line that is a whole checksum line: its digest and name, and the algorithm its tag names.
struct LineDigest {
    Found found;
    std::optional<EAlgorithm> tag;
};

std::optional<LineDigest> ChecksumLineDigest(QStringView line) {
    if (line.size() < ShortestDigestDigits()) {
        return std::nullopt;
    }
    const QByteArray bytes = line.toUtf8();
    ChecksumLineParser parser;
    ChecksumEntry entry;
    if (parser.ParseLine(bytes, entry) != ChecksumLineKind::Entry) {
        return std::nullopt;
    }
    const qsizetype digestBytes = DigestLength(entry.alg);
    QByteArrayView rest(bytes);
    if (rest.startsWith('\\')) {
        rest = rest.sliced(1);
    }
    // Every tag begins with a letter that is no hexadecimal digit ("MD5", "SHA256", "SHA2-256");
    // an untagged line begins with its digest.
    const bool tagged = !IsHexDigit(QLatin1Char(rest.front()));
    if (!tagged) {
        // Only the GNU form, "<hex>  name" or "<hex> *name": after one blank, the text is as likely
        // a sentence going on ("<hex> is the SHA-256") as the name of the reversed BSD form.
        const qsizetype flag = 2 * digestBytes + 1;
        if (rest.size() <= flag + 1 || (rest[flag] != ' ' && rest[flag] != '*')) {
            return std::nullopt;
        }
    }
    LineDigest digest;
    digest.found.bytes = QByteArray(reinterpret_cast<const char*>(entry.expected.data()), digestBytes);
    if (entry.name.text != QLatin1String("-")) {
        digest.found.name = entry.name.text;
    }
    if (tagged) {
        digest.tag = entry.alg;
    }
    return digest;
}

ExpectedDigestRefusal Refusal(ExpectedDigestProblem problem, qsizetype hexDigits = 0,
                              std::vector<EAlgorithm> named = {}) {
    return {problem, hexDigits, std::move(named)};
}

bool NamesHexLength(const std::vector<EAlgorithm>& named, qsizetype digits) {
    return std::any_of(named.begin(), named.end(),
                       [digits](EAlgorithm alg) { return qsizetype(DigestLength(alg)) * 2 == digits; });
}

// "a", "a or b", "a, b or c".
QString JoinedList(const QStringList& items, QLatin1String conjunction) {
    if (items.size() < 2) {
        return items.value(0);
    }
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + u' ' + conjunction + u' ' + items.last();
}

} // namespace

std::variant<ExpectedDigest, ExpectedDigestRefusal> ReadExpectedDigest(QStringView text) {
    if (std::all_of(text.begin(), text.end(), IsBlank)) {
        return Refusal(ExpectedDigestProblem::Empty);
    }

    // Whole checksum lines are read as such, for their names and tags; the text between them is
    // searched for digests and for the algorithms it names.
    std::vector<Found> found;
    std::vector<EAlgorithm> named;
    std::vector<Chain> chains;
    qsizetype searchFrom = 0;
    const auto search = [&](qsizetype end) {
        const QStringView part = text.sliced(searchFrom, end - searchFrom);
        AppendChains(part, chains);
        AppendNamedAlgorithms(part, named);
    };
    for (qsizetype lineStart = 0; lineStart <= text.size();) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        if (std::optional<LineDigest> line = ChecksumLineDigest(Trimmed(text.sliced(lineStart, lineEnd - lineStart)))) {
            search(lineStart);
            found.push_back(std::move(line->found));
            if (line->tag) {
                AddNamed(named, *line->tag);
            }
            searchFrom = lineEnd;
        }
        lineStart = lineEnd + 1;
    }
    search(text.size());

    // A chain is one digest when its words together have a digest's length. When some of its words
    // have one on their own too ("<md5> 12345678", two SHA-256 digests side by side), it is read as
    // those words, unless the text names an algorithm of the joined length (a SHA-512 wrapped after
    // 64 digits), or each word is on a line of its own and not all have one (a digest wrapped after
    // 40 digits).
    qsizetype longestUnfit = 0;
    for (const Chain& chain : chains) {
        const qsizetype joined = chain.Digits();
        std::vector<const HexWord*> fitting;
        for (const HexWord& word : chain.words) {
            if (IsDigestHexLength(word.digits)) {
                fitting.push_back(&word);
            }
        }
        const bool joinedFits = chain.words.size() > 1 && IsDigestHexLength(joined);
        if (joinedFits && (fitting.empty() || NamesHexLength(named, joined) ||
                           (chain.acrossLines && fitting.size() < chain.words.size()))) {
            found.push_back({BytesOf(chain.words.data(), chain.words.data() + chain.words.size()), {}});
        } else if (!fitting.empty()) {
            for (const HexWord* word : fitting) {
                found.push_back({BytesOf(word, word + 1), {}});
            }
        } else {
            // What the user meant as the digest: the groups together, else the longest word (not
            // "cafe" and a digest cut short counted as one).
            qsizetype digits = joined;
            if (!chain.IsGrouped()) {
                digits =
                    std::max_element(chain.words.begin(), chain.words.end(), [](const HexWord& a, const HexWord& b) {
                        return a.digits < b.digits;
                    })->digits;
            }
            longestUnfit = std::max(longestUnfit, digits);
        }
    }

    if (found.empty()) {
        // A run of at least half the shortest digest's digits was meant as a digest; shorter ones are
        // words ("cafe", "deadbeef") and numbers.
        return longestUnfit >= ShortestDigestDigits() / 2 ? Refusal(ExpectedDigestProblem::UnknownLength, longestUnfit)
                                                          : Refusal(ExpectedDigestProblem::NoDigest);
    }
    const QByteArray& bytes = found.front().bytes;
    if (std::any_of(found.begin(), found.end(), [&bytes](const Found& f) { return f.bytes != bytes; })) {
        return Refusal(ExpectedDigestProblem::SeveralDigests);
    }

    ExpectedDigest digest;
    digest.bytes.assign(bytes.begin(), bytes.end());
    for (const AlgorithmInfo& info : kAlgorithms) {
        const bool isNamed = std::find(named.begin(), named.end(), info.alg) != named.end();
        if (info.digestLength == bytes.size() && (named.empty() || isNamed)) {
            digest.algorithms.push_back(info.alg);
        }
    }
    if (digest.algorithms.empty()) {
        return Refusal(ExpectedDigestProblem::NamedAlgorithmDiffers, bytes.size() * 2, std::move(named));
    }
    const auto withName = std::find_if(found.begin(), found.end(), [](const Found& f) { return !f.name.isEmpty(); });
    if (withName != found.end()) {
        digest.name = withName->name;
    }
    return digest;
}

QString ExpectedDigestMessage(const ExpectedDigestRefusal& refusal) {
    switch (refusal.problem) {
    case ExpectedDigestProblem::Empty:
        return QStringLiteral("The text is empty");
    case ExpectedDigestProblem::NoDigest:
        return QStringLiteral("The text holds no digest");
    case ExpectedDigestProblem::SeveralDigests:
        return QStringLiteral("The text holds more than one digest");
    case ExpectedDigestProblem::UnknownLength: {
        std::vector<int> lengths;
        for (const AlgorithmInfo& info : kAlgorithms) {
            lengths.push_back(info.digestLength * 2);
        }
        std::sort(lengths.begin(), lengths.end());
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        QStringList texts;
        for (const int length : lengths) {
            texts.append(QString::number(length));
        }
        return QStringLiteral("A digest has %1 hexadecimal digits; this one has %2")
            .arg(JoinedList(texts, QLatin1String("or")))
            .arg(refusal.hexDigits);
    }
    case ExpectedDigestProblem::NamedAlgorithmDiffers: {
        QStringList names;
        QStringList lengths;
        for (const EAlgorithm alg : refusal.named) {
            names.append(QLatin1String(Info(alg).itemText));
            const QString length = QString::number(DigestLength(alg) * 2);
            if (!lengths.contains(length)) {
                lengths.append(length);
            }
        }
        return QStringLiteral("The text names %1, whose digests have %2 digits; this one has %3")
            .arg(JoinedList(names, QLatin1String("and")), JoinedList(lengths, QLatin1String("and")))
            .arg(refusal.hexDigits);
    }
    }
    return {};
}

} // namespace quorvel
