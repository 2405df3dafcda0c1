#pragma once

#include <exception>
#include <string>

namespace quillmere {

// Why the credential store could not do what was asked. Never carries a secret.
class CredentialStoreError : public std::exception {
public:
    enum class Case {
        unreachable, // no credential service (for example no Secret Service on the session bus), or it is locked
        failed,      // the service answered with an error
    };

    static CredentialStoreError unreachable(std::string detail);
    static CredentialStoreError failed(std::string detail);

    Case kind() const { return m_case; }
    const std::string& detail() const { return m_detail; }
    // "Credential store not reachable: " or "Credential store failed: ", followed by the detail.
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    CredentialStoreError(Case kind, std::string detail);

    Case m_case;
    std::string m_detail;
    std::string m_text;
};

} // namespace quillmere
