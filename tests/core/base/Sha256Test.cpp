#include "core/base/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;

namespace {

struct KnownAnswer {
    std::string message;
    const char* digest;
};

// The FIPS 180-2 examples: one block, two blocks, a million bytes; and the empty message.
std::vector<KnownAnswer> knownAnswers()
{
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

} // namespace

TEST(Sha256, givesTheKnownDigestsOfTheStandardExamples)
{
    for (const auto& answer : knownAnswers())
        EXPECT_EQ(hexDigits(sha256(answer.message)), answer.digest) << answer.message.size() << " bytes";
}

TEST(Sha256Hasher, givesTheSameDigestHoweverTheBytesAreCut)
{
    // Pieces of 0, 1, 63, 64, 65 and 1000 bytes in turn, so that pieces end inside, at and across blocks.
    const std::size_t lengths[] = {0, 1, 63, 64, 65, 1000};
    for (const auto& answer : knownAnswers()) {
        Sha256Hasher hasher;
        std::string_view rest = answer.message;
        for (std::size_t i = 0; !rest.empty(); ++i) {
            const std::size_t length = std::min(lengths[i % std::size(lengths)], rest.size());
            hasher.add(rest.substr(0, length));
            rest.remove_prefix(length);
        }
        EXPECT_EQ(hexDigits(hasher.finish()), answer.digest) << answer.message.size() << " bytes";
    }
}

TEST(Sha256Hasher, startsAfreshAfterFinishing)
{
    Sha256Hasher hasher;
    hasher.add("some earlier text");
    hasher.finish();
    hasher.add("abc");
    EXPECT_EQ(hexDigits(hasher.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
