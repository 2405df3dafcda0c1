#include "core/platform/CredentialStoreError.h"

namespace quillmere {

CredentialStoreError::CredentialStoreError(Case kind, std::string detail)
    : m_case(kind)
    , m_detail(std::move(detail))
    , m_text((kind == Case::unreachable ? "Credential store not reachable: " : "Credential store failed: ") + m_detail)
{
}

CredentialStoreError CredentialStoreError::unreachable(std::string detail)
{
    return CredentialStoreError(Case::unreachable, std::move(detail));
}

CredentialStoreError CredentialStoreError::failed(std::string detail)
{
    return CredentialStoreError(Case::failed, std::move(detail));
}

} // namespace quillmere
