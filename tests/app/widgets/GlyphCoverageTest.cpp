// Nothing the program draws may fall back to the empty box of a missing glyph: every symbol has a drawing
// of its own, and every character the program's texts hold is in the fonts it draws them with.
#include "app/widgets/SymbolIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace quillmere;

namespace {

bool hasInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
        }
    }
    return false;
}

// The code points above ASCII in the string and character literals of a C++ source, written as UTF-8 or
// as \u and \U escapes; comments are left out.
std::set<char32_t> literalCharacters(const std::string& source)
{
    std::set<char32_t> found;
    enum class State { code, literal, lineComment, blockComment } state = State::code;
    char quote = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (state) {
        case State::code:
            if (c == '/' && next == '/')
                state = State::lineComment;
            else if (c == '/' && next == '*')
                state = State::blockComment;
            else if (c == '"' || c == '\'') {
                state = State::literal;
                quote = c;
            }
            break;
        case State::lineComment:
            if (c == '\n')
                state = State::code;
            break;
        case State::blockComment:
            if (c == '*' && next == '/') {
                state = State::code;
                ++i;
            }
            break;
        case State::literal:
            if (c == quote) {
                state = State::code;
            } else if (c == '\\' && (next == 'u' || next == 'U')) {
                const std::size_t digits = next == 'u' ? 4 : 8;
                found.insert(static_cast<char32_t>(std::stoul(source.substr(i + 2, digits), nullptr, 16)));
                i += 1 + digits;
            } else if (c == '\\') {
                ++i;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                const auto lead = static_cast<unsigned char>(c);
                const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
                char32_t point = lead & (length == 4 ? 0x07 : length == 3 ? 0x0f : 0x1f);
                for (std::size_t k = 1; k < length; ++k)
                    point = (point << 6) | (static_cast<unsigned char>(source[i + k]) & 0x3f);
                found.insert(point);
                i += length - 1;
            }
            break;
        }
    }
    return found;
}

TEST(SymbolIcon, drawsEverySymbolWithoutAnyIconTheme)
{
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName("none");
    for (std::string_view symbol : SymbolIcon::names()) {
        const QPixmap drawn = SymbolIcon::pixmap(symbol, 24, Qt::black);
        EXPECT_EQ(drawn.size(), QSize(24, 24)) << symbol;
        EXPECT_TRUE(hasInk(drawn)) << symbol;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
}

// Drawings are kept once made: one asked for again in another colour or size is drawn in that one.
TEST(SymbolIcon, drawsASymbolAgainInEachColourAndSizeAskedFor)
{
    const auto inkOf = [](const QPixmap& drawn) {
        const QImage image = drawn.toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() == 255)
                    return image.pixelColor(x, y);
            }
        }
        return QColor();
    };
    EXPECT_EQ(inkOf(SymbolIcon::pixmap("mic", 24, Qt::red)), QColor(Qt::red));
    EXPECT_EQ(inkOf(SymbolIcon::pixmap("mic", 24, Qt::blue)), QColor(Qt::blue));
    EXPECT_EQ(inkOf(SymbolIcon::pixmap("mic", 24, Qt::red)), QColor(Qt::red));
    EXPECT_EQ(SymbolIcon::pixmap("mic", 16, Qt::red).size(), QSize(16, 16));
    EXPECT_EQ(SymbolIcon::pixmap("mic", 16, Qt::red, 2.0).size(), QSize(32, 32));
}

TEST(SymbolIcon, knowsNoSymbolItHasNoDrawingFor)
{
    EXPECT_TRUE(SymbolIcon::icon("no.such.symbol").isNull());
    EXPECT_TRUE(SymbolIcon::pixmap("", 16, Qt::black).isNull());
}

TEST(Glyphs, everyCharacterInTheProgramsTextsIsInItsFont)
{
    const QFontMetrics metrics(QApplication::font());
    const std::filesystem::path root(QUILLMERE_SOURCE_DIR);
    std::map<char32_t, std::string> missing; // a character and one file that uses it
    std::size_t checked = 0;
    for (const char* folder : {"app", "core"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            for (char32_t point : literalCharacters(source)) {
                // Line breaks, spaces and format marks are matched in texts, never drawn as glyphs.
                const QChar::Category category = QChar::category(point);
                if (category == QChar::Other_Control || category == QChar::Other_Format
                    || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
                    continue;
                ++checked;
                if (!metrics.inFontUcs4(point))
                    missing.emplace(point, std::filesystem::relative(entry.path(), root).string());
            }
        }
    }
    EXPECT_GT(checked, 0u);
    for (const auto& [point, file] : missing) {
        std::ostringstream code;
        code << std::hex << std::uppercase << static_cast<std::uint32_t>(point);
        ADD_FAILURE() << "U+" << code.str() << " (in " << file << ") is in no font that draws "
                      << QApplication::font().family().toStdString();
    }
}

} // namespace
