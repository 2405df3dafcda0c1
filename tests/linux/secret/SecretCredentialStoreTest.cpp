#include "linux/secret/SecretCredentialStore.h"

#include "core/base/Uuid.h"

#include <gtest/gtest.h>

using namespace quillmere;

// Runs inside the throw-away desktop session, whose unlocked gnome-keyring is the Secret Service.
class SecretCredentialStoreTest : public ::testing::Test {
protected:
    // A fresh account per test, so runs never see each other's entries.
    const std::string service = "de.orvanto.Quillmere.test";
    const std::string account = "/tmp/quillmere-" + Uuid::random().text();
    SecretCredentialStore store;
};

TEST_F(SecretCredentialStoreTest, storesReadsBackReplacesAndDeletesAnEntry)
{
    EXPECT_EQ(store.read(service, account), std::nullopt);

    store.store(service, account, "sk-first");
    EXPECT_EQ(store.read(service, account), "sk-first");
    EXPECT_EQ(store.read(service, account + "-other"), std::nullopt);

    store.store(service, account, "sk-second \u00e9");
    EXPECT_EQ(store.read(service, account), "sk-second \u00e9");

    store.remove(service, account);
    EXPECT_EQ(store.read(service, account), std::nullopt);
    EXPECT_NO_THROW(store.remove(service, account));
}
