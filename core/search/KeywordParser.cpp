#include "core/search/KeywordParser.h"

#include "core/search/SearchText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quillmere::KeywordParser {

namespace {

// Five English lines, then five German ones.
const char* const stopWordList =
    "a an the and or but nor of to in on at for with about from by as into onto over under after before since until\n"
    "is are was were be been being am do does did done doing have has had having will would shall should can could\n"
    "may might must i me my mine myself we us our ours you your yours he him his she her hers it its they them their\n"
    "theirs this that these those there here what when where who whom whose which why how any some all each every\n"
    "not no so if then than too also just again ever very s t\n"
    "der die das den dem des ein eine einen einem einer eines und oder aber mit von vom zu zum zur in im an am auf\n"
    "aus bei nach vor für über unter um bis seit durch gegen ohne ist sind war waren bin bist sein seid hat habe\n"
    "hast hatte hatten haben wird werden wurde wurden kann können konnte ich mich mir wir uns du dich dir er ihn ihm\n"
    "sie es ihr ihnen euch mein meine dein deine sein seine unser unsere was wann wo wer wen wem wie warum wieso\n"
    "welche welcher welches nicht kein keine auch noch schon dass ob wenn als so mal denn doch ja nein";

std::unordered_set<std::string> splitAtWhiteSpace(std::string_view text)
{
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unordered_set<std::string> words;
    icu::UnicodeString word;
    const auto take = [&] {
        if (word.isEmpty())
            return;
        std::string out;
        word.toUTF8String(out);
        words.insert(std::move(out));
        word.remove();
    };
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (u_isUWhiteSpace(c))
            take();
        else
            word.append(c);
    }
    take();
    return words;
}

std::string lowerCased(const std::string& word)
{
    std::string out;
    icu::UnicodeString::fromUTF8(word).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

} // namespace

const std::unordered_set<std::string>& stopWords()
{
    static const std::unordered_set<std::string> set = splitAtWhiteSpace(stopWordList);
    return set;
}

SearchQuery query(std::string_view text)
{
    return SearchQuery{.intent = std::nullopt, .people = {}, .range = std::nullopt, .terms = terms(text)};
}

std::vector<Term> terms(std::string_view text)
{
    const auto& stop = stopWords();
    std::unordered_set<std::string> kept;
    std::vector<Term> out;
    for (const std::string& word : SearchText::words(text)) {
        std::string lower = lowerCased(word);
        if (stop.contains(lower) || !kept.insert(lower).second)
            continue;
        out.emplace_back(std::move(lower));
    }
    return out;
}

} // namespace quillmere::KeywordParser
