/*
 * Picks the two-character words for a board and converts words to and from the JSON of a round.
 * Everything read back passes through textOf(), which checks kind and length, so a malformed round
 * gives empty fields instead of an exception; writing applies no such limits.
 */
#include "app/custom_code/games/data/word_game_words.h"

#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QSet>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kMostChars = 8;

QString textOf(const Json& value) {
    if (!value.is_string()) return {};
    const std::string& s = value.get_ref<const std::string&>();
    // A UTF-16 unit needs at most three bytes of UTF-8, so more than 144 bytes cannot fit in 48
    // units. Testing this first avoids converting a huge string only to drop it.
    if (s.size() > size_t(kMostRoundTextUnits) * 3) return {};
    const QString text = QString::fromStdString(s);
    return text.size() > kMostRoundTextUnits ? QString() : text;
}

}  // namespace

QList<CiData> twoCharacterWords(const QList<CiData>& lesson) {
    QList<CiData> words;
    QSet<QString> seen;
    for (const CiData& c : lesson) {
        if (codePointCount(c.ci) != 2 || seen.contains(c.ci)) continue;
        seen.insert(c.ci);
        words.append(c);
    }
    return words;
}

QList<CiData> twoCharacterWordsPadded(const QList<CiData>& lesson, const QList<CiData>& builtIn, int padBelow) {
    QList<CiData> words = twoCharacterWords(lesson);
    // padBelow decides whether to pad, not how far: with 5 lesson words, a padBelow of 6 and 20
    // other built-in words, the result has 25.
    if (words.size() >= padBelow) return words;
    QSet<QString> seen;
    for (const CiData& c : std::as_const(words)) seen.insert(c.ci);
    for (const CiData& c : builtIn) {
        if (seen.contains(c.ci)) continue;
        seen.insert(c.ci);
        words.append(c);
    }
    return words;
}

CiData ciDataOf(const QString& word, const QString& pinyin) { return {word, codePointsOf(word), pinyin}; }

Json ciDataToMap(const CiData& word) {
    Json chars = Json::array();
    for (const QString& c : word.chars) chars.push_back(c.toStdString());
    Json map = Json::object();
    map["ci"] = word.ci.toStdString();
    map["chars"] = std::move(chars);
    map["pinyin"] = word.pinyin.toStdString();
    return map;
}

CiData ciDataFromMap(const Json& map) {
    CiData word;
    if (!map.is_object()) return word;
    word.ci = roundText(map, "ci");
    word.pinyin = roundText(map, "pinyin");
    const auto chars = map.find("chars");
    if (chars != map.end() && chars->is_array()) {
        for (const Json& c : *chars) {
            // Counts the characters kept, so skipped items do not use up the limit.
            if (word.chars.size() >= kMostChars) break;
            const QString text = textOf(c);
            if (!text.isEmpty()) word.chars.append(text);
        }
    }
    return word;
}

std::optional<QString> foundWordOf(const QString& action, const Json& payload, const char* expected) {
    if (action != QLatin1String(expected)) return std::nullopt;
    if (payload.is_object()) {
        const auto ci = payload.find("ci");
        // A "ci" that is present but no string, null included, voids the note; an absent or
        // overlong one still counts as a find, with empty text.
        if (ci != payload.end() && !ci->is_string()) return std::nullopt;
    }
    return roundText(payload, "ci");
}

QString roundText(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it == object.end() ? QString() : textOf(*it);
}

}  // namespace quillon
