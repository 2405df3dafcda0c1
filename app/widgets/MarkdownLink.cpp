#include "app/widgets/MarkdownLink.h"

#include "core/search/Citations.h"

namespace quillmere {

MarkdownLink MarkdownLink::of(const QUrl& url)
{
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return {Target::desktop, 0};
    if (scheme.toStdString() == Citations::scheme) {
        if (const auto number = Citations::number(url.toString(QUrl::FullyEncoded).toStdString()))
            return {Target::citation, *number};
    }
    return {};
}

} // namespace quillmere
