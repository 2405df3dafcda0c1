#include "linux/secret/SecretCredentialStore.h"

#include <libsecret/secret.h>

#include <memory>

namespace quillmere {

namespace {

const SecretSchema* schema()
{
    static const SecretSchema passwordSchema = {
        "de.orvanto.Quillmere.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &passwordSchema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorFree>;

struct SecretFree {
    void operator()(gchar* secret) const { secret_password_free(secret); }
};

// A missing bus, a missing or failing Secret Service and a locked collection all mean the same to
// callers: no secret can be kept there now.
[[noreturn]] void fail(ErrorPointer error)
{
    const std::string detail = error->message ? error->message : "unknown error";
    const bool unreachable = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR
        || error->domain == G_SPAWN_ERROR
        || (error->domain == SECRET_ERROR
            && (error->code == SECRET_ERROR_IS_LOCKED || error->code == SECRET_ERROR_NO_SUCH_OBJECT));
    if (unreachable)
        throw CredentialStoreError::unreachable(detail);
    throw CredentialStoreError::failed(detail);
}

} // namespace

void SecretCredentialStore::store(std::string_view service, std::string_view account, std::string_view secret)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    const std::string label = "Quillmere: " + serviceText + " (" + accountText + ")";
    const std::string secretText(secret);
    GError* error = nullptr;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secretText.c_str(), nullptr,
                               &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
    if (error)
        fail(ErrorPointer(error));
}

std::optional<std::string> SecretCredentialStore::read(std::string_view service, std::string_view account)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    GError* error = nullptr;
    std::unique_ptr<gchar, SecretFree> secret(secret_password_lookup_sync(
        schema(), nullptr, &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr));
    if (error)
        fail(ErrorPointer(error));
    if (!secret)
        return std::nullopt;
    return std::string(secret.get());
}

void SecretCredentialStore::remove(std::string_view service, std::string_view account)
{
    const std::string serviceText(service);
    const std::string accountText(account);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", serviceText.c_str(), "account",
                               accountText.c_str(), nullptr);
    if (error)
        fail(ErrorPointer(error));
}

} // namespace quillmere
