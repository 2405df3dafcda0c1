#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace {

// The texts that follow the default locale are checked in a 24-hour English one, whatever the
// machine's LANG says.
class EnglishClockLocale : public testing::Environment {
public:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_GB"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new EnglishClockLocale);

} // namespace
