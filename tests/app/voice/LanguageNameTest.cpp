#include "app/voice/LanguageName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quillmere {
namespace {

struct NameCase {
    std::string identifier;
    std::optional<std::string> other;
    const char* displayLocale;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.identifier << " beside " << c.other.value_or("nothing") << " in " << c.displayLocale;
}

class LanguageNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(LanguageNameCases, namesOnlyTheLanguageUnlessBothDictationLanguagesShareIt)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(languageName(c.identifier, c.other, icu::Locale(c.displayLocale)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LanguageNameCases,
    testing::Values(NameCase{"en_US", "en_GB", "en_GB", "English (United States)"},
                    NameCase{"en_US", "de_DE", "en_GB", "English"},
                    NameCase{"en_US", std::nullopt, "en_GB", "English"},
                    NameCase{"de_AT", "de_DE", "en_GB", "German (Austria)"},
                    NameCase{"sr_Latn_RS", "sr_Cyrl_RS", "en_GB", "Serbian (Latin, Serbia)"},
                    // Identifiers written as language tags name the same.
                    NameCase{"en-US", "en-GB", "en_GB", "English (United States)"},
                    NameCase{"de_DE", "en_US", "de_DE", "Deutsch"},
                    NameCase{"en_US", "en_GB", "de_DE", "Englisch (Vereinigte Staaten)"},
                    // Unknown languages and regions, and text that is no identifier, come back as given.
                    NameCase{"qq_XY", std::nullopt, "en_GB", "qq_XY"},
                    NameCase{"qq_XY", "qq_XZ", "en_GB", "qq_XY"},
                    NameCase{"de_XY", "de_DE", "en_GB", "de_XY"},
                    NameCase{"!!!", "en_US", "en_GB", "!!!"},
                    NameCase{"xx_YY@foo", std::nullopt, "en_GB", "xx_YY@foo"}));

class DefaultLocale : public testing::Test {
protected:
    ~DefaultLocale() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

    void pin(const char* name)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }

private:
    icu::Locale m_saved = icu::Locale::getDefault();
};

TEST_F(DefaultLocale, namesInTheUsersLocale)
{
    pin("fr_FR");
    EXPECT_EQ(languageName("en_US", "de_DE"), "anglais");
    pin("en_GB");
    EXPECT_EQ(languageName("en_US", "de_DE"), "English");
}

TEST(LanguageName, returnsAnOverlongIdentifierUnchanged)
{
    const std::string identifier(100000, 'a');
    EXPECT_EQ(languageName(identifier, "en_US", icu::Locale("en_GB")), identifier);
}

} // namespace
} // namespace quillmere
