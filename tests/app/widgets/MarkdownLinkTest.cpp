#include "app/widgets/MarkdownLink.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quillmere;

namespace {

using Target = MarkdownLink::Target;

TEST(MarkdownLink, handsOnlyWebMailAndCitationLinksOn)
{
    const std::vector<std::pair<const char*, MarkdownLink>> cases{
        {"http://example.org/a", {Target::desktop, 0}},
        {"https://example.org/a?b=c#d", {Target::desktop, 0}},
        {"HTTPS://Example.org/", {Target::desktop, 0}},
        {"mailto:anna@example.org", {Target::desktop, 0}},
        {"quillmere-cite:3", {Target::citation, 3}},
        {"Quillmere-Cite:12", {Target::citation, 12}},
        {"quillmere-cite:0", {Target::citation, 0}},
        {"quillmere-cite:x", {}},
        {"quillmere-cite:", {}},
        {"javascript:alert(1)", {}},
        {"JavaScript:alert(1)", {}},
        {"vbscript:msgbox(1)", {}},
        {"file:///etc/passwd", {}},
        {"data:text/html;base64,PHNjcmlwdD4=", {}},
        {"data:image/png;base64,iVBORw0KGgo=", {}},
        {"ftp://example.org/file", {}},
        {"../notes/secret", {}},
        {"/etc/passwd", {}},
        {"#top", {}},
        {"//example.org/path", {}},
        {"", {}},
        {"qrc:/images/logo.png", {}},
        {"smb://server/share", {}},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(MarkdownLink::of(QUrl(QString::fromUtf8(url))), expected) << url;
}

} // namespace
