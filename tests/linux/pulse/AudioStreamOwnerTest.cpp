#include "linux/pulse/AudioStreamOwner.h"

#include <gtest/gtest.h>

#include <pulse/proplist.h>

#include <memory>

using namespace quillmere;

namespace {

using Properties = std::unique_ptr<pa_proplist, decltype(&pa_proplist_free)>;

Properties properties(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Properties list(pa_proplist_new(), &pa_proplist_free);
    for (const auto& [key, value] : entries)
        pa_proplist_sets(list.get(), key, value);
    return list;
}

TEST(AudioStreamOwner, readsTheProgramItsProcessAndItsApplicationId)
{
    const auto list = properties({{PA_PROP_APPLICATION_PROCESS_BINARY, "teams"},
                                  {PA_PROP_APPLICATION_PROCESS_ID, "4242"},
                                  {PA_PROP_APPLICATION_ID, "com.microsoft.teams2"}});
    EXPECT_EQ(AudioStreamOwner::fromProperties(list.get()), (AudioStreamOwner{4242, "teams", "com.microsoft.teams2"}));
}

TEST(AudioStreamOwner, ignoresAProcessIdThatIsNotAPositiveNumber)
{
    for (const char* text : {"", "abc", "12x", "-5", "0", "99999999999999999999"}) {
        const auto list = properties({{PA_PROP_APPLICATION_PROCESS_ID, text}});
        EXPECT_EQ(AudioStreamOwner::fromProperties(list.get()).pid, std::nullopt) << text;
    }
}

TEST(AudioStreamOwner, takesWhatTheStreamLacksFromItsClient)
{
    // Some servers put the program and process on the client only.
    const AudioStreamOwner stream{std::nullopt, "", "org.example.Call"};
    const AudioStreamOwner client{77, "teams", "other"};
    EXPECT_EQ(stream.completedBy(client), (AudioStreamOwner{77, "teams", "org.example.Call"}));
    EXPECT_EQ(AudioStreamOwner::fromProperties(nullptr), AudioStreamOwner{});
}

} // namespace
