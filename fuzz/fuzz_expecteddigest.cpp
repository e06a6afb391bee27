// The expected digest is read from whatever the user pastes. Whatever comes in, the reading must
// return without crashing, and:
//  - a digest has the length of every algorithm it lists, which are in EAlgorithm order, once each;
//  - the digest's own hexadecimal, lower or upper case, alone reads as the same digest, with every
//    algorithm of its length (a superset of those listed);
//  - line breaks and blanks around the text change nothing;
//  - a refusal has a message, and its numbers are those its problem speaks of.
//
// The first byte chooses how the rest becomes text (FuzzText.h); the Latin-1 mode carries the seeds.

#include "FuzzText.h"
#include "engine/ChecksumFormat.h"
#include "engine/ExpectedDigest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace quorvel;

bool SameReading(const std::variant<ExpectedDigest, ExpectedDigestRefusal>& a,
                 const std::variant<ExpectedDigest, ExpectedDigestRefusal>& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* digest = std::get_if<ExpectedDigest>(&a)) {
        const auto& other = std::get<ExpectedDigest>(b);
        return digest->bytes == other.bytes && digest->algorithms == other.algorithms && digest->name == other.name;
    }
    const auto& refusal = std::get<ExpectedDigestRefusal>(a);
    const auto& other = std::get<ExpectedDigestRefusal>(b);
    return refusal.problem == other.problem && refusal.hexDigits == other.hexDigits && refusal.named == other.named;
}

std::vector<EAlgorithm> AlgorithmsOfLength(size_t bytes) {
    std::vector<EAlgorithm> algorithms;
    for (const AlgorithmInfo& info : kAlgorithms) {
        if (size_t(info.digestLength) == bytes) {
            algorithms.push_back(info.alg);
        }
    }
    return algorithms;
}

void CheckDigest(const ExpectedDigest& digest) {
    QUORVEL_FUZZ_CHECK(!digest.algorithms.empty());
    QUORVEL_FUZZ_CHECK(std::is_sorted(digest.algorithms.begin(), digest.algorithms.end()));
    QUORVEL_FUZZ_CHECK(std::adjacent_find(digest.algorithms.begin(), digest.algorithms.end()) ==
                       digest.algorithms.end());
    for (const EAlgorithm alg : digest.algorithms) {
        QUORVEL_FUZZ_CHECK(IsValidAlgorithm(alg));
        QUORVEL_FUZZ_CHECK(size_t(DigestLength(alg)) == digest.bytes.size());
    }
    const std::vector<EAlgorithm> ofLength = AlgorithmsOfLength(digest.bytes.size());
    const int length = int(digest.bytes.size());
    for (const QString& hex :
         {QString::fromLatin1(LowerHex(digest.bytes.data(), length)), Hex_To_String(digest.bytes.data(), length)}) {
        const auto again = ReadExpectedDigest(hex);
        const auto* alone = std::get_if<ExpectedDigest>(&again);
        QUORVEL_FUZZ_CHECK(alone != nullptr);
        QUORVEL_FUZZ_CHECK(alone->bytes == digest.bytes);
        QUORVEL_FUZZ_CHECK(alone->algorithms == ofLength);
        QUORVEL_FUZZ_CHECK(alone->name.isEmpty());
        QUORVEL_FUZZ_CHECK(
            std::includes(ofLength.begin(), ofLength.end(), digest.algorithms.begin(), digest.algorithms.end()));
    }
}

void CheckRefusal(const ExpectedDigestRefusal& refusal) {
    QUORVEL_FUZZ_CHECK(!ExpectedDigestMessage(refusal).isEmpty());
    switch (refusal.problem) {
    case ExpectedDigestProblem::UnknownLength: {
        // A run too short to be meant as a digest is no digest at all: half the shortest digest.
        const auto shortest = std::min_element(
            kAlgorithms.begin(), kAlgorithms.end(),
            [](const AlgorithmInfo& a, const AlgorithmInfo& b) { return a.digestLength < b.digestLength; });
        QUORVEL_FUZZ_CHECK(refusal.hexDigits >= shortest->digestLength);
        QUORVEL_FUZZ_CHECK(refusal.hexDigits % 2 != 0 || AlgorithmsOfLength(size_t(refusal.hexDigits) / 2).empty());
        QUORVEL_FUZZ_CHECK(refusal.named.empty());
        break;
    }
    case ExpectedDigestProblem::NamedAlgorithmDiffers:
        QUORVEL_FUZZ_CHECK(!refusal.named.empty());
        QUORVEL_FUZZ_CHECK(refusal.hexDigits % 2 == 0 && !AlgorithmsOfLength(size_t(refusal.hexDigits) / 2).empty());
        for (const EAlgorithm alg : refusal.named) {
            QUORVEL_FUZZ_CHECK(IsValidAlgorithm(alg) && qsizetype(DigestLength(alg)) * 2 != refusal.hexDigits);
        }
        break;
    case ExpectedDigestProblem::Empty:
    case ExpectedDigestProblem::NoDigest:
    case ExpectedDigestProblem::SeveralDigests:
        QUORVEL_FUZZ_CHECK(refusal.hexDigits == 0 && refusal.named.empty());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::TextFromFuzzBytes(data, size);
    const auto reading = ReadExpectedDigest(text);
    if (const auto* digest = std::get_if<ExpectedDigest>(&reading)) {
        CheckDigest(*digest);
    } else {
        CheckRefusal(std::get<ExpectedDigestRefusal>(reading));
    }
    QUORVEL_FUZZ_CHECK(
        SameReading(reading, ReadExpectedDigest(QStringLiteral(" \n") + text + QStringLiteral("\r\n\t"))));
    return 0;
}
