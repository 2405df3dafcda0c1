#include "core/base/UrlHost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmere;

TEST(UrlHost, reducesATypedDomainToTheHostItNames)
{
    struct Case {
        const char* typed;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases = {
        {"bank.example", "bank.example"},
        {"  Bank.EXAMPLE ", "bank.example"},
        {"https://bank.example", "bank.example"},
        {"HTTPS://user:secret@bank.example:8443/login?next=/#top", "bank.example"},
        {"bank.example/", "bank.example"},
        {"bank.example/?next=https://evil.test/", "bank.example"},
        {"//bank.example/x", "bank.example"},
        {".bank.example", "bank.example"},
        {"..bank.example", "bank.example"},
        {"*.bank.example", "bank.example"},
        {"https://*.bank.example/", "bank.example"},
        {"bank.example.", "bank.example"},
        {"bank.example:8443", "bank.example"},
        {"view-source:https://bank.example/", "bank.example"},
        {"xn--bcher-kva.example", "b\u00fccher.example"},
        {"B\u00dcCHER.example", "b\u00fccher.example"},
        {"\uff42\uff41\uff4e\uff4b\u3002example", "bank.example"},
        {"[::1]:8080", "[::1]"},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"*.", std::nullopt},
        {"...", std::nullopt},
        {"bank example", std::nullopt},
        {"bank.*.example", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedDomainHost(c.typed), c.host) << c.typed;
}

TEST(UrlHost, comparesHostsInOneAsciiForm)
{
    EXPECT_EQ(comparableHost("B\u00fcCHER.Example."), "xn--bcher-kva.example");
    EXPECT_EQ(comparableHost("XN--BCHER-KVA.example"), "xn--bcher-kva.example");
    EXPECT_EQ(comparableHost("\u03a3\u03a3.example"), comparableHost("\u03c3\u03c3.example"));
    EXPECT_EQ(comparableHost("."), std::nullopt);
    // A faulty label still compares equal to itself and to nothing cleaner.
    EXPECT_EQ(comparableHost("xn--zz.example"), comparableHost("XN--ZZ.example"));
    EXPECT_NE(comparableHost("xn--zz.example"), comparableHost("zz.example"));
}

TEST(UrlHost, takesThePageHostFromInsideSourceViewsAndBlobs)
{
    EXPECT_EQ(pageHost("https://Bank.Example.:443/x"), "bank.example");
    EXPECT_EQ(pageHost("VIEW-SOURCE:https://bank.example/"), "bank.example");
    EXPECT_EQ(pageHost("view-source:blob:https://bank.example/1234"), "bank.example");
    EXPECT_EQ(pageHost("https://bank.example@evil.test/"), "evil.test");
    EXPECT_EQ(pageHost("blob:null/1234"), std::nullopt);
    EXPECT_EQ(pageHost("file:///home/bank.example"), std::nullopt);
    EXPECT_EQ(pageHost("bank.example/login"), std::nullopt);
}

TEST(UrlHost, readsTheHostAsWrittenInAnAbsoluteUrl)
{
    struct Case {
        const char* url;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases = {
        // What follows the host may hold characters browsers leave unescaped in a query.
        {"https://Docs.Example.com./d/1?q={x}|^`", "Docs.Example.com."},
        {"https://user:pa%40ss@evil.test:80/", "evil.test"},
        {"https://b%C3%BCcher.example/", "b\u00fccher.example"},
        {"https://b\u00fccher.example/a", "b\u00fccher.example"},
        {"http://[0:0::1]:8080/", "[::1]"},
        {"ftp://files.example/x", "files.example"},
        {"https://host.example:99999/", std::nullopt},
        {"https://exa%2Fmple.com/", std::nullopt},
        {"https://a*b.example/", std::nullopt},
        {"https://exa mple.com/", std::nullopt},
        {"http://[v1.x]/", std::nullopt},
        {"https://", std::nullopt},
        {"file:///home/x", std::nullopt},
        {"mailto:a@b.example", std::nullopt},
        {"docs.example.com/d/1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(urlHost(c.url), c.host) << c.url;
}
