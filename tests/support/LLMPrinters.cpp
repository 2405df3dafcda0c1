#include "tests/support/LLMPrinters.h"

namespace quillmere {

void PrintTo(const LLMError& error, std::ostream* out)
{
    static const char* const kinds[] = {"transient", "permanent", "contextExceeded"};
    *out << kinds[static_cast<int>(error.kind())] << "(\"" << error.message() << "\")";
}

void PrintTo(const LLMReply& reply, std::ostream* out)
{
    *out << "reply(\"" << reply.text << "\", " << reply.duration.count() << " ns, model "
         << reply.model.value_or("none") << ", finish " << reply.finishReason.value_or("none") << ")";
}

void PrintTo(const LLMCancelled&, std::ostream* out)
{
    *out << "cancelled";
}

} // namespace quillmere
