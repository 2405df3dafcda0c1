#include "app/widgets/MarkdownView.h"

#include "app/widgets/MarkdownLink.h"
#include "tests/app/widgets/HostileMarkdown.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere;

namespace {

// Records what the shown document asks for and what it is given.
class WatchedView : public MarkdownView {
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant answer = MarkdownView::loadResource(type, name);
        asked.push_back(name);
        if (answer.isValid())
            given.push_back(name);
        return answer;
    }

    std::vector<QUrl> asked;
    std::vector<QUrl> given;
};

std::vector<QTextFragment> fragmentsOf(const QTextDocument& document)
{
    std::vector<QTextFragment> fragments;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.push_back(it.fragment());
    }
    return fragments;
}

QPoint centreOfLink(const MarkdownView& view, const QString& text)
{
    for (const QTextFragment& fragment : fragmentsOf(*view.document())) {
        if (fragment.text() == text && fragment.charFormat().isAnchor()) {
            QTextCursor cursor(view.document());
            cursor.setPosition(fragment.position() + 1);
            return view.cursorRect(cursor).center();
        }
    }
    ADD_FAILURE() << "no link " << text.toStdString();
    return {};
}

class HostileInView : public ::testing::TestWithParam<test::HostileMarkdown> {};

TEST_P(HostileInView, asksForNoResourceAndLinksNowhereUnsafe)
{
    WatchedView view;
    view.resize(400, 300);
    view.show();
    view.showMarkdown(QString::fromStdString(GetParam().markdown));
    view.grab();
    EXPECT_TRUE(view.asked.empty()) << view.asked.front().toString().toStdString();
    EXPECT_TRUE(view.given.empty());
    for (const QTextFragment& fragment : fragmentsOf(*view.document())) {
        EXPECT_FALSE(fragment.charFormat().isImageFormat());
        if (fragment.charFormat().isAnchor()) {
            EXPECT_NE(MarkdownLink::of(QUrl(fragment.charFormat().anchorHref())).target, MarkdownLink::Target::nowhere)
                << fragment.charFormat().anchorHref().toStdString();
        }
    }
    EXPECT_TRUE(view.toPlainText().contains(QString::fromStdString(GetParam().keeps)));
}

TEST_P(HostileInView, handsOnlyWebAndMailLinksToTheDesktopWhenEveryLinkIsFollowed)
{
    WatchedView view;
    std::vector<QUrl> desktop;
    view.setDesktopHandler([&desktop](const QUrl& url) { desktop.push_back(url); });
    view.showMarkdown(QString::fromStdString(GetParam().markdown));
    const QString text = view.toPlainText();
    for (const QTextFragment& fragment : fragmentsOf(*view.document())) {
        if (fragment.charFormat().isAnchor())
            Q_EMIT view.anchorClicked(QUrl(fragment.charFormat().anchorHref()));
    }
    for (const QUrl& url : desktop)
        EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto")
            << url.toString().toStdString();
    EXPECT_TRUE(view.source().isEmpty());
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_TRUE(view.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Markdown, HostileInView, ::testing::ValuesIn(test::hostileMarkdown()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkdownView, answersNoResourceEvenWhereAPlainBrowserWouldReadOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(folder.filePath("picture.png")));
    MarkdownView view;
    view.setSearchPaths({folder.path()});
    view.document()->setBaseUrl(QUrl::fromLocalFile(folder.path() + "/"));
    const std::vector<QUrl> readable{
        QUrl("picture.png"),
        QUrl::fromLocalFile(folder.filePath("picture.png")),
        QUrl("qrc:/qt-project.org/styles/commonstyle/images/file-16.png"),
    };
    for (const QUrl& url : readable) {
        // The fixture is live: the browser the view is made from reads each of these.
        EXPECT_TRUE(view.QTextBrowser::loadResource(QTextDocument::ImageResource, url).isValid()) << url.toString().toStdString();
        EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, url).isValid()) << url.toString().toStdString();
    }
    for (const char* url : {"http://127.0.0.1:1/p.png", "https://example.org/style.css", "ftp://example.org/f",
                            "data:image/png;base64,iVBORw0KGgo="})
        EXPECT_FALSE(view.loadResource(QTextDocument::StyleSheetResource, QUrl(url)).isValid()) << url;
}

class ClickedLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setDesktopHandler([this](const QUrl& url) { desktop.push_back(url); });
        QObject::connect(&view, &MarkdownView::citationActivated, [this](std::int64_t number) { citations.push_back(number); });
        view.resize(400, 200);
        view.show();
        view.showMarkdown("[web](https://example.org/a) and [mail](mailto:anna@example.org) and [\\[3\\]](quillmere-cite:3)");
        text = view.toPlainText();
    }

    void click(const QString& link)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOfLink(view, link));
    }

    MarkdownView view;
    std::vector<QUrl> desktop;
    std::vector<std::int64_t> citations;
    QString text;
};

TEST_F(ClickedLinks, handAWebLinkToTheDesktopWithoutNavigating)
{
    click("web");
    EXPECT_EQ(desktop, std::vector<QUrl>{QUrl("https://example.org/a")});
    EXPECT_TRUE(citations.empty());
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_TRUE(view.source().isEmpty());
}

TEST_F(ClickedLinks, handAMailLinkToTheDesktop)
{
    click("mail");
    EXPECT_EQ(desktop, std::vector<QUrl>{QUrl("mailto:anna@example.org")});
}

TEST_F(ClickedLinks, handACitationToItsHandlerOnly)
{
    click("[3]");
    EXPECT_EQ(citations, std::vector<std::int64_t>{3});
    EXPECT_TRUE(desktop.empty());
}

TEST_F(ClickedLinks, ignoreAnyOtherLinkThatReachesTheView)
{
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "notes/secret", "ftp://e.org/"})
        emit view.anchorClicked(QUrl(url));
    EXPECT_TRUE(desktop.empty());
    EXPECT_TRUE(citations.empty());
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_TRUE(view.source().isEmpty());
}

TEST(MarkdownView, showsTaskBoxesAsCheckableItems)
{
    MarkdownView view;
    view.showMarkdown("- [ ] open\n- [x] done\n- plain\n");
    std::vector<std::pair<std::string, QTextBlockFormat::MarkerType>> items;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        items.emplace_back(block.text().trimmed().toStdString(), block.blockFormat().marker());
    const std::vector<std::pair<std::string, QTextBlockFormat::MarkerType>> expected{
        {"open", QTextBlockFormat::MarkerType::Unchecked},
        {"done", QTextBlockFormat::MarkerType::Checked},
        {"plain", QTextBlockFormat::MarkerType::NoMarker},
    };
    EXPECT_EQ(items, expected);
}

TEST(MarkdownView, showsATableWithItsCells)
{
    MarkdownView view;
    view.showMarkdown("| day | hours |\n|---|---|\n| Mon | ~~8~~ 7 |\n| Tue | 6 |\n");
    const QList<QTextFrame*> frames = view.document()->rootFrame()->childFrames();
    ASSERT_EQ(frames.size(), 1);
    const auto* table = qobject_cast<QTextTable*>(frames.front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 2);
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    cell.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(cell.charFormat().fontStrikeOut());
}

TEST(MarkdownView, makesHeadingsLargerThanTextAndSmallerThanQtDefaults)
{
    MarkdownView view;
    view.showMarkdown("# Title\n\ntext");
    QTextBrowser plain;
    plain.setHtml("<h1>Title</h1><p>text</p>");
    const QFont heading = QTextCursor(view.document()->begin()).charFormat().font();
    QTextCursor text(view.document()->lastBlock());
    text.movePosition(QTextCursor::NextCharacter);
    EXPECT_GT(QFontInfo(heading).pixelSize(), QFontInfo(text.charFormat().font()).pixelSize());
    EXPECT_LT(QFontInfo(heading).pixelSize(), QFontInfo(QTextCursor(plain.document()->begin()).charFormat().font()).pixelSize());
}

TEST(MarkdownView, growsToShowAllOfItsTextAtTheWidthItIsGiven)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* view = new MarkdownView;
    layout->addWidget(view);
    layout->addStretch();
    view->showMarkdown(QString("A sentence that wraps over several lines when the page is narrow. ").repeated(12));
    page.resize(600, 2000);
    page.show();
    QCoreApplication::processEvents();
    const int wide = view->height();
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    page.resize(250, 2000);
    QCoreApplication::processEvents();
    EXPECT_GT(view->height(), wide);
    EXPECT_LT(view->height(), 2000);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

} // namespace
