#include "core/notes/NativeMessaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <variant>

#include <unistd.h>

using namespace quillmere;

namespace {

// A stream over fixed bytes that hands out at most `piece` bytes per read and remembers the largest
// read it was asked for and how much it handed out.
class PiecewiseStream {
public:
    explicit PiecewiseStream(std::string bytes, std::size_t piece = SIZE_MAX)
        : m_bytes(std::move(bytes))
        , m_piece(piece)
    {
    }

    NativeMessaging::ReadSome reader()
    {
        return [this](char* buffer, std::size_t size) -> std::ptrdiff_t {
            m_largestAsk = std::max(m_largestAsk, size);
            const std::size_t count = std::min({size, m_piece, m_bytes.size() - m_offset});
            std::memcpy(buffer, m_bytes.data() + m_offset, count);
            m_offset += count;
            return static_cast<std::ptrdiff_t>(count);
        };
    }

    std::size_t consumed() const { return m_offset; }
    std::size_t largestAsk() const { return m_largestAsk; }

private:
    std::string m_bytes;
    std::size_t m_piece;
    std::size_t m_offset = 0;
    std::size_t m_largestAsk = 0;
};

std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

using Outcome = std::variant<std::string, NativeMessagingError>;

Outcome outcome(const NativeMessaging::ReadSome& reader)
{
    try {
        return NativeMessaging::readMessage(reader);
    } catch (const NativeMessagingError& error) {
        return error;
    }
}

Outcome read(const std::string& stream)
{
    PiecewiseStream source(stream);
    return outcome(source.reader());
}

} // namespace

namespace quillmere {

void PrintTo(const NativeMessagingError& error, std::ostream* out)
{
    *out << error.what();
}

} // namespace quillmere

TEST(NativeMessaging, readsABodyOrFailsByHowTheStreamEnds)
{
    const struct {
        std::string stream;
        Outcome expected;
    } cases[] = {
        {"", NativeMessagingError::truncatedLength()},
        {bytes({5}), NativeMessagingError::truncatedLength()},
        {bytes({5, 0, 0}), NativeMessagingError::truncatedLength()},
        {bytes({0, 0, 0, 0}), std::string()},
        {bytes({1, 0, 0, 0}) + "x", std::string("x")},
        {bytes({5, 0, 0, 0}) + "hello", std::string("hello")},
        {bytes({10, 0, 0, 0}) + "seven b", NativeMessagingError::truncatedBody(10, 7)},
        {bytes({1, 0, 0, 0}), NativeMessagingError::truncatedBody(1, 0)},
        // 64 MiB + 1 is refused from its prefix alone; the maximum of the format too.
        {bytes({1, 0, 0, 4}) + "x", NativeMessagingError::tooLong(0x04000001, NativeMessaging::maxMessageBytes)},
        {bytes({0xff, 0xff, 0xff, 0xff}), NativeMessagingError::tooLong(0xffffffff, NativeMessaging::maxMessageBytes)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.stream), c.expected) << testing::PrintToString(c.stream);
}

TEST(NativeMessaging, describesATruncatedBodyWithBothCounts)
{
    EXPECT_STREQ(NativeMessagingError::truncatedBody(10, 7).what(), "Message ended after 7 of 10 bytes");
    EXPECT_STREQ(NativeMessagingError::truncatedLength().what(), "Message length missing");
}

TEST(NativeMessaging, takesABodyOfExactlyTheCap)
{
    const std::string body(NativeMessaging::maxMessageBytes, 'a');
    PiecewiseStream stream(NativeMessaging::frame(body));
    EXPECT_EQ(NativeMessaging::readMessage(stream.reader()).size(), body.size());
}

TEST(NativeMessaging, readsNothingOfABodyLongerThanTheCap)
{
    PiecewiseStream stream(bytes({1, 0, 0, 4}) + std::string(100, 'x'));
    EXPECT_THROW(NativeMessaging::readMessage(stream.reader()), NativeMessagingError);
    EXPECT_EQ(stream.consumed(), 4u);
}

// The pages this process holds in memory, from /proc/self/statm.
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(NativeMessaging, setsNoMemoryAsideForAnAnnouncedBodyBeforeItArrives)
{
    const std::size_t before = residentBytes();
    std::size_t grownByFirstBodyRead = 0;
    int calls = 0;
    const auto headerThenTenBytes = [&](char* buffer, std::size_t size) -> std::ptrdiff_t {
        ++calls;
        if (calls == 1) {
            std::memcpy(buffer, bytes({0, 0, 0, 4}).data(), 4);
            return 4;
        }
        if (calls > 2)
            return 0;
        grownByFirstBodyRead = residentBytes() - std::min(before, residentBytes());
        std::memset(buffer, 'x', std::min<std::size_t>(size, 10));
        return 10;
    };
    EXPECT_EQ(outcome(headerThenTenBytes), Outcome(NativeMessagingError::truncatedBody(NativeMessaging::maxMessageBytes, 10)));
    EXPECT_LT(grownByFirstBodyRead, NativeMessaging::maxMessageBytes / 4);
}

TEST(NativeMessaging, leavesTheNextFrameInTheStream)
{
    PiecewiseStream stream(NativeMessaging::frame("{}") + NativeMessaging::frame("second"));
    EXPECT_EQ(NativeMessaging::readMessage(stream.reader()), "{}");
    EXPECT_EQ(stream.consumed(), 6u);
    EXPECT_EQ(NativeMessaging::readMessage(stream.reader()), "second");
}

TEST(NativeMessaging, readsALargeBodyArrivingInAnyPiecesInChunksOfAtMost64KiB)
{
    std::string body(70'000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(4093), SIZE_MAX}) {
        PiecewiseStream stream(NativeMessaging::frame(body), piece);
        EXPECT_EQ(NativeMessaging::readMessage(stream.reader()), body) << piece;
        EXPECT_LE(stream.largestAsk(), NativeMessaging::chunkBytes);
    }
}

TEST(NativeMessaging, framesABodyBehindItsLength)
{
    EXPECT_EQ(NativeMessaging::frame(""), bytes({0, 0, 0, 0}));
    EXPECT_EQ(NativeMessaging::frame("{}"), bytes({2, 0, 0, 0, '{', '}'}));
    const std::string body = "{\"ok\":true}" + std::string(300, ' ');
    PiecewiseStream stream(NativeMessaging::frame(body));
    EXPECT_EQ(NativeMessaging::readMessage(stream.reader()), body);
}

TEST(NativeMessaging, treatsAStreamErrorAsItsEnd)
{
    int calls = 0;
    const auto failingAfterThePrefix = [&](char* buffer, std::size_t) -> std::ptrdiff_t {
        if (calls++ > 0)
            return -1;
        std::memcpy(buffer, "\x03\0\0\0", 4);
        return 4;
    };
    EXPECT_EQ(outcome(failingAfterThePrefix), Outcome(NativeMessagingError::truncatedBody(3, 0)));
}
