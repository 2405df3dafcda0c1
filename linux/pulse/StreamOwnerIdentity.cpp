#include "linux/pulse/StreamOwnerIdentity.h"

#include "linux/proc/ProcessIdentity.h"

#include <utility>

namespace quillmere {

StreamOwnerIdentity::StreamOwnerIdentity(AppIdentityResolver resolver)
    : m_resolver(std::move(resolver))
{
}

std::string StreamOwnerIdentity::bundleId(const AudioStreamOwner& owner) const
{
    std::optional<AppIdentity> identity =
        owner.pid ? ProcessIdentity::of(m_resolver, *owner.pid, {.binary = owner.binary})
                  : m_resolver.resolve({.binary = owner.binary});
    if (!identity && !owner.applicationId.empty())
        identity = m_resolver.resolve({.gtkApplicationId = owner.applicationId});
    return identity ? identity->bundleId : std::string();
}

} // namespace quillmere
