#include "core/search/SearchText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quillmere::SearchText {

namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// One grapheme iterator per thread, made once: making one loads ICU's break rules.
icu::BreakIterator* graphemeIterator()
{
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

bool isWordCharacter(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Calls `visit(start)` with the start of each character of the text, in order.
template <typename Visit>
void forEachCharacter(const icu::UnicodeString& text, Visit visit)
{
    if (icu::BreakIterator* iterator = graphemeIterator()) {
        iterator->setText(text);
        for (int32_t start = iterator->first(), end = iterator->next(); end != icu::BreakIterator::DONE;
             start = end, end = iterator->next())
            visit(start);
    } else {
        for (int32_t start = 0; start < text.length(); start = text.moveIndex32(start, 1))
            visit(start);
    }
}

std::vector<HighlightRange> rangesOf(const icu::UnicodeString& text)
{
    std::vector<HighlightRange> ranges;
    bool inWord = false;
    std::size_t wordStart = 0;
    forEachCharacter(text, [&](int32_t start) {
        const bool word = isWordCharacter(text.char32At(start));
        if (word && !inWord)
            wordStart = static_cast<std::size_t>(start);
        if (!word && inWord)
            ranges.push_back({wordStart, static_cast<std::size_t>(start)});
        inWord = word;
    });
    if (inWord)
        ranges.push_back({wordStart, static_cast<std::size_t>(text.length())});
    return ranges;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<HighlightRange> wordRanges(std::u16string_view text)
{
    // A read-only alias: no copy of the text.
    const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
    return rangesOf(alias);
}

std::vector<std::size_t> characterBounds(std::u16string_view text)
{
    const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
    std::vector<std::size_t> bounds;
    forEachCharacter(alias, [&](int32_t start) { bounds.push_back(static_cast<std::size_t>(start)); });
    bounds.push_back(text.size());
    return bounds;
}

std::vector<std::string> words(std::string_view text)
{
    const icu::UnicodeString u = unicode(text);
    std::vector<std::string> out;
    for (const HighlightRange& range : rangesOf(u))
        out.push_back(
            toUtf8(u.tempSubStringBetween(static_cast<int32_t>(range.start), static_cast<int32_t>(range.end))));
    return out;
}

std::string fold(std::string_view text)
{
    if (isAscii(text)) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return lower;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return toUtf8(unicode(text).foldCase().toLower(icu::Locale::getRoot()));
    const icu::UnicodeString decomposed = nfd->normalize(unicode(text), status);
    // Diacritics are the non-spacing marks that decomposition sets apart from their letters.
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
    }
    // Full case folding writes "ß" and "ẞ" as "ss".
    bare.foldCase().toLower(icu::Locale::getRoot());
    const icu::UnicodeString composed = nfc->normalize(bare, status);
    return toUtf8(U_SUCCESS(status) ? composed : bare);
}

std::vector<std::string> foldedWords(std::string_view text)
{
    std::vector<std::string> out = words(text);
    for (std::string& word : out)
        word = fold(word);
    return out;
}

bool containsPhrase(const std::vector<std::string>& foldedText, const std::vector<std::string>& foldedPhrase)
{
    if (foldedPhrase.empty() || foldedPhrase.size() > foldedText.size())
        return false;
    return std::search(foldedText.begin(), foldedText.end(), foldedPhrase.begin(), foldedPhrase.end())
        != foldedText.end();
}

bool containsPhrase(std::string_view text, std::string_view phrase)
{
    return containsPhrase(foldedWords(text), foldedWords(phrase));
}

std::u16string utf16(std::string_view text)
{
    const icu::UnicodeString u = unicode(text);
    return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

std::string utf8(std::u16string_view text)
{
    return toUtf8(icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())));
}

} // namespace quillmere::SearchText
