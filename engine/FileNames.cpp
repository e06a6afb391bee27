#include "engine/FileNames.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

constexpr char16_t kFirstEscapedByte = 0xDC80; // stands for byte 0x80
constexpr char16_t kLastEscapedByte = 0xDCFF;  // stands for byte 0xFF

// A lone low surrogate that stands for a byte; the half of a surrogate pair never does.
bool IsEscapedByteAt(const QString& text, qsizetype i) {
    const char16_t c = text.at(i).unicode();
    if (c < kFirstEscapedByte || c > kLastEscapedByte) {
        return false;
    }
    return i == 0 || !text.at(i - 1).isHighSurrogate();
}

bool IsLoneSurrogateAt(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate()) {
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    }
    if (c.isLowSurrogate()) {
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    }
    return false;
}

bool NeedsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF);
}

constexpr qsizetype kTemporaryNameKeeps = 200;
constexpr qsizetype kTemporaryTail = 6;
constexpr char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray TemporaryStem(const QByteArray& targetName) {
    QByteArray name = targetName;
    if (name.size() > kTemporaryNameKeeps) {
        qsizetype cut = kTemporaryNameKeeps;
        while (cut > 0 && (static_cast<uchar>(name.at(cut)) & 0xC0) == 0x80) {
            --cut; // not inside a UTF-8 sequence
        }
        name.truncate(cut);
    }
    return '.' + name + ".quorvel-";
}

QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The length of the valid UTF-8 sequence that starts at bytes[i], or 0 when none does.
qsizetype Utf8SequenceLength(QByteArrayView bytes, qsizetype i) {
    const auto at = [bytes](qsizetype k) {
        return static_cast<unsigned char>(bytes.at(k));
    };
    const unsigned char lead = at(i);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed where overlong forms, surrogates or
    unsigned char high = 0xBF; // code points above U+10FFFF would start
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (qsizetype k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

constexpr char16_t kEllipsis = 0x2026;

// Where a text of size characters is cut to keep limit of them around the ellipsis: the end of the
// first part and the start of the last.
std::pair<qsizetype, qsizetype> ElisionCuts(qsizetype size, qsizetype limit) {
    const qsizetype kept = std::max<qsizetype>(limit - 1, 0);
    const qsizetype head = (kept + 1) / 2;
    return {head, size - (kept - head)};
}

} // namespace

QString EscapeControlCharacters(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && !NeedsEscape(text.at(first).unicode())) {
        ++first;
    }
    if (first == text.size()) {
        return text;
    }
    QString out = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!NeedsEscape(c)) {
            out.append(text.at(i));
        } else if (c == u'\t') {
            out.append(QLatin1String("\\t"));
        } else if (c == u'\n') {
            out.append(QLatin1String("\\n"));
        } else if (c == u'\r') {
            out.append(QLatin1String("\\r"));
        } else if (c <= 0xFF) {
            out.append(QLatin1String("\\x") + Hex(c, 2));
        } else if (IsEscapedByteAt(text, i)) {
            out.append(QLatin1String("\\x") + Hex(c - 0xDC00, 2));
        } else if (IsLoneSurrogateAt(text, i) || c == 0x2028 || c == 0x2029) {
            out.append(QLatin1String("\\u") + Hex(c, 4));
        } else {
            out.append(text.at(i)); // one half of a surrogate pair: an ordinary character
        }
    }
    return out;
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsShortcutName(const QString& path) {
    return FileNameOf(path).endsWith(QLatin1String(".lnk"));
}

QString FileNameForText(const QString& path) {
    return EscapeControlCharacters(FileNameOf(path));
}

QString PathFromNativeBytes(QByteArrayView bytes) {
    // A leading byte-order mark is part of the name: QString::fromUtf8 (and so Qt's own decoding of
    // arguments and file names) would drop it and name another file.
    const auto decode = [bytes](qsizetype from, qsizetype to) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QString(utf8(bytes.sliced(from, to - from)));
    };
    QString path;
    path.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = Utf8SequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        path.append(decode(runStart, i));
        path.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes.at(i)))));
        ++i;
        runStart = i;
    }
    path.append(decode(runStart, bytes.size()));
    return path;
}

QString ElideMiddle(const QString& text, qsizetype limit) {
    if (text.size() <= limit) {
        return text;
    }
    auto [headEnd, tailStart] = ElisionCuts(text.size(), limit);
    const auto splitsPair = [&text](qsizetype cut) {
        return text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate();
    };
    if (headEnd > 0 && splitsPair(headEnd)) {
        --headEnd;
    }
    if (splitsPair(tailStart)) {
        ++tailStart;
    }
    return text.first(headEnd) + QChar(kEllipsis) + text.sliced(tailStart);
}

QString ElideMiddleOfNativeBytes(QByteArrayView bytes, qsizetype limit) {
    if (bytes.size() <= limit) {
        return PathFromNativeBytes(bytes);
    }
    auto [headEnd, tailStart] = ElisionCuts(bytes.size(), limit);
    // A UTF-8 sequence a cut would split goes with the part left out; a sequence is at most four
    // bytes, so it starts at most three before the cut.
    const auto splitAt = [bytes](qsizetype cut) -> std::optional<std::pair<qsizetype, qsizetype>> {
        for (qsizetype start = std::max<qsizetype>(cut - 3, 0); start < cut; ++start) {
            const qsizetype length = Utf8SequenceLength(bytes, start);
            if (start + length > cut) {
                return std::pair{start, start + length};
            }
        }
        return std::nullopt;
    };
    if (const auto split = splitAt(headEnd)) {
        headEnd = split->first;
    }
    if (const auto split = splitAt(tailStart)) {
        tailStart = split->second;
    }
    return PathFromNativeBytes(bytes.first(headEnd)) + QChar(kEllipsis) + PathFromNativeBytes(bytes.sliced(tailStart));
}

bool HasBytesNotUtf8(const QString& path) {
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (IsEscapedByteAt(path, i)) {
            return true;
        }
    }
    return false;
}

QByteArray NativeBytesOfPath(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsEscapedByteAt(path, i)) {
            continue;
        }
        bytes.append(QStringView(path).mid(runStart, i - runStart).toUtf8());
        bytes.append(static_cast<char>(path.at(i).unicode() - 0xDC00));
        runStart = i + 1;
    }
    bytes.append(QStringView(path).mid(runStart).toUtf8());
    return bytes;
}

QByteArray TemporaryNameBeside(const QByteArray& targetName) {
    QByteArray tail(kTemporaryTail, '\0');
    for (char& c : tail) {
        c = kTemporaryLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kTemporaryLetters - 1))];
    }
    return TemporaryStem(targetName) + tail;
}

bool IsTemporaryNameBeside(const QByteArray& targetName, const QByteArray& name) {
    const QByteArray stem = TemporaryStem(targetName);
    if (name.size() != stem.size() + kTemporaryTail || !name.startsWith(stem)) {
        return false;
    }
    for (qsizetype i = stem.size(); i < name.size(); ++i) {
        if (std::strchr(kTemporaryLetters, name.at(i)) == nullptr || name.at(i) == '\0') {
            return false;
        }
    }
    return true;
}

} // namespace quorvel
