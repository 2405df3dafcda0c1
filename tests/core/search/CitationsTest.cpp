#include "core/search/Citations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

std::string link(const std::string& number)
{
    return "[\\[" + number + "\\]](quillmere-cite:" + number + ")";
}

struct MarkerCase {
    const char* name;
    std::string text;
    std::int64_t count;
    std::string linked;
    std::vector<std::int64_t> cited;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class CitationMarkers : public ::testing::TestWithParam<MarkerCase> {};

std::vector<MarkerCase> markerCases()
{
    return {
        {"one marker", "Shipped on Friday [2].", 3, "Shipped on Friday " + link("2") + ".", {2}},
        {"adjacent markers", "Both [1][2]", 2, "Both " + link("1") + link("2"), {1, 2}},
        {"a list with a blank after the comma", "Both [1, 2]", 2, "Both " + link("1") + link("2"), {1, 2}},
        {"a list without blanks", "Both [1,2]", 2, "Both " + link("1") + link("2"), {1, 2}},
        {"a list with a repeat", "[2, 1, 2]", 2, link("2") + link("1") + link("2"), {2, 1}},
        {"a number beyond the sources", "See [4].", 3, "See [4].", {}},
        {"source zero", "See [0].", 3, "See [0].", {}},
        {"a list with one number beyond the sources", "See [1, 4] and [3]", 3, "See [1, 4] and " + link("3"),
         {1, 3}},
        {"valid and invalid markers mixed", "[3] then [7] then [1][0]", 3,
         link("3") + " then [7] then " + link("1") + "[0]", {3, 1}},
        {"no sources", "See [1] and [1, 2].", 0, "See [1] and [1, 2].", {}},
        {"a signed number is no marker", "See [+1] and [-1].", 3, "See [+1] and [-1].", {}},
        {"blanks inside the brackets are no marker", "See [ 1 ] and [1 ].", 3, "See [ 1 ] and [1 ].", {}},
        {"a line break before a number", "See [1,\n2].", 2, "See [1,\n2].", {1}},
        {"a line break before a comma", "See [1\n, 2].", 2, "See [1\n, 2].", {2}},
        {"leading zeros stay as written", "See [01].", 1, "See " + link("01") + ".", {1}},
        {"a number too large for 64 bits", "See [99999999999999999999, 1].", 2, "See [99999999999999999999, 1].",
         {1}},
        {"digits of another script", "See [\u0663].", 5, "See [\u0663].", {}},
        {"Markdown links and brackets around markers", "[a](b) [[2]] [2](x)", 2,
         "[a](b) [" + link("2") + "] " + link("2") + "(x)", {2}},
        {"text around a marker in other scripts", "Ja [1] — gut, 東京 [2]", 2,
         "Ja " + link("1") + " — gut, 東京 " + link("2"), {1, 2}},
        {"no markers at all", "Nothing recorded matches.", 5, "Nothing recorded matches.", {}},
    };
}

TEST_P(CitationMarkers, turnValidMarkersIntoLinks)
{
    EXPECT_EQ(Citations::linked(GetParam().text, GetParam().count), GetParam().linked);
}

TEST_P(CitationMarkers, listTheCitedSourcesOnce)
{
    EXPECT_EQ(Citations::cited(GetParam().text, GetParam().count), GetParam().cited);
}

INSTANTIATE_TEST_SUITE_P(Markers, CitationMarkers, ::testing::ValuesIn(markerCases()));

TEST(Citations, keepTextThatIsNoUtf8AroundTheMarkersReadable)
{
    EXPECT_EQ(Citations::linked("a\xff [1] b", 1), "a\xef\xbf\xbd " + link("1") + " b");
}

TEST(Citations, readTheSignedNumberOfACitationLink)
{
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"quillmere-cite:2", 2},
        {"quillmere-cite:01", 1},
        {"quillmere-cite:+1", 1},
        {"quillmere-cite:0", 0},
        {"quillmere-cite:-1", -1},
        {"quillmere-cite:99999999999999999999", std::nullopt},
        {"quillmere-cite:", std::nullopt},
        {"quillmere-cite:abc", std::nullopt},
        {"quillmere-cite:1a", std::nullopt},
        {"quillmere-cite:+-1", std::nullopt},
        {"quillmere-cite: 1", std::nullopt},
        {"Quillmere-Cite:1", std::nullopt},
        {"https://example.org/1", std::nullopt},
        {"quillmere-cite", std::nullopt},
        {"2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(Citations::number(url), expected) << url;
}

} // namespace
