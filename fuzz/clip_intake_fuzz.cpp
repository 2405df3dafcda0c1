// A clip's JSON handed to the intake over a database in memory, with private rules of each kind:
// refused or stored, never a crash, and always a reply the browser can read.
#include "core/base/AppClock.h"
#include "core/base/TimeZone.h"
#include "core/base/Uuid.h"
#include "core/notes/ClipIntake.h"
#include "core/storage/AppDatabase.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillmere;

namespace {

const SystemClock systemClock;

PrivateRules rules()
{
    return PrivateRules({
        PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example", std::nullopt),
        PrivateRule(Uuid::random(), "com.google.Chrome", "Chrome", std::nullopt, "secret"),
        PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "*.xn--bcher-kva.example", "Konto"),
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto db = AppDatabase::inMemory();
    static const ClipIntake intake(db, rules(), 240, TimeZone::named("Europe/Berlin").value(), systemClock);
    const ClipReply reply = intake.handle(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!nlohmann::json::accept(reply.json()))
        __builtin_trap();
    return 0;
}
