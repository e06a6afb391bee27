// The digest a user was given for a download, read from whatever they paste: a bare digest in either
// case, split in groups or wrapped over lines, after a label ("sha256:", "SHA-256 =", "Hash :"), inside
// a sentence, a whole checksum line (GNU, BSD tag, OpenSSL), or what CertUtil and Get-FileHash print.
//
// Where the text does not name the algorithm, the digest's length tells it. The reading refuses rather
// than guesses: a text with two different digests, or one that names an algorithm of another length,
// is refused with a reason the user can act on.
#pragma once

#include "engine/Algorithm.h"

#include <QString>
#include <QStringView>

#include <variant>
#include <vector>

namespace quorvel {

struct ExpectedDigest {
    std::vector<unsigned char> bytes; // the digest
    // The algorithms it can be a digest of, in EAlgorithm order: those of its length that the text
    // names, or every algorithm of its length when the text names none. Never empty; each has
    // DigestLength(alg) == bytes.size(). Several when algorithms share a length: compute each.
    std::vector<EAlgorithm> algorithms;
    // The file name a checksum line gives ("digest  name", "SHA256 (name) = digest"), escapes undone;
    // empty when the text gives none, or gives "-" (standard input, not a file).
    QString name;
};

enum class ExpectedDigestProblem {
    Empty,                // nothing but white space
    NoDigest,             // no run of hexadecimal digits that could be a digest
    SeveralDigests,       // two or more different digests (the same one repeated is one)
    UnknownLength,        // hexadecimal digits, but of no algorithm's length
    NamedAlgorithmDiffers // the text names an algorithm whose digests have another length
};

struct ExpectedDigestRefusal {
    ExpectedDigestProblem problem = ExpectedDigestProblem::Empty;
    // UnknownLength: the most digits in a run found; NamedAlgorithmDiffers: the digest's digits.
    qsizetype hexDigits = 0;
    // NamedAlgorithmDiffers: the algorithms the text names, in the order it names them.
    std::vector<EAlgorithm> named;
};

// What the text holds: a digest, or why none can be taken from it.
std::variant<ExpectedDigest, ExpectedDigestRefusal> ReadExpectedDigest(QStringView text);

// One sentence, without a full stop, for the user: "The text holds more than one digest",
// "A digest has 32, 40, 56, 64, 96 or 128 hexadecimal digits; this one has 63".
QString ExpectedDigestMessage(const ExpectedDigestRefusal& refusal);

} // namespace quorvel
