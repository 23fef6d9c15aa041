/*
 * Makes the four kinds of island question from a lesson's characters and words, and carries them
 * between a room's devices as JSON. The two pools are set together and each falls back to a
 * built-in list when the lesson offers too few. Each kind shuffles a copy of its pool, picks a
 * target, collects up to three distinct wrong answers and mixes the right one in among them.
 * Random draws come from the source given at construction, so their order decides what a seeded
 * source produces. What arrives from another device is cut to length, checked by type and range,
 * and dropped when it does not fit.
 */
#include "app/custom_code/games/treasure_island/treasure_island_questions.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kDistractors = 3;
// Enough draws of made-up syllables to fill three places even when some collide.
constexpr int kMostFakeDraws = 64;

// The character stands in as its own radical, so a radical question on 山 has the answer 山.
ZiDataStruct fallbackCharacter(const char16_t* zi, const char16_t* pinyin, const char16_t* ci,
                               const char16_t* ciPinyin) {
    const QString z = QString::fromUtf16(zi);
    return ZiDataStruct({.zi = z,
                         .radical = z,
                         .pinyin = QString::fromUtf16(pinyin),
                         .ci = QString::fromUtf16(ci),
                         .ciPinyin = QString::fromUtf16(ciPinyin)});
}

CiData fallbackWord(const char16_t* ci, const char16_t* pinyin) {
    const QString word = QString::fromUtf16(ci);
    return CiData{word, codePointsOf(word), QString::fromUtf16(pinyin)};
}

// A text from another device cut to at most `units` UTF-16 units, never inside a surrogate pair.
QString cutToUnits(QString text, qsizetype units) {
    if (text.size() <= units) return text;
    qsizetype n = units;
    // When the last unit kept is the first half of a pair, it goes too: a letter followed by a
    // pair is three units, and cut to two it leaves just the letter. The check on n keeps a limit
    // of zero from reading before the start.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    text.truncate(n);
    return text;
}

// A missing key or a value that is not a string gives an empty text; the type is checked first
// because get would throw on a mismatch.
QString textAt(const Json& map, const char* key, qsizetype units) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return {};
    return cutToUnits(QString::fromStdString(it->get<std::string>()), units);
}

int kindAt(const Json& map) {
    const auto it = map.find("type");
    if (it == map.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // clamp lets NaN through, and turning NaN into an int is undefined.
    if (std::isnan(v)) return 0;
    // Clamped before the cast, so that a huge number cannot overflow the int: -1 becomes 0, 2.7
    // becomes 2 and 99 becomes 3. The bounds have to follow the enum if a kind is added.
    return int(std::clamp(v, 0.0, 3.0));
}

// The characters of a word, from its list or, when that is empty, from the word itself.
QStringList charactersOf(const CiData& word) { return word.chars.isEmpty() ? codePointsOf(word.ci) : word.chars; }

// What a word-match question asks for: the word after its first character
// (the last character of a one-character word).
QString restOf(const CiData& word) {
    const QStringList chars = charactersOf(word);
    if (chars.size() < 2) return chars.isEmpty() ? QString() : chars.last();
    return chars.mid(1).join(QString());
}

}  // namespace

TreasureIslandQuestions::TreasureIslandQuestions(RandomSource& random) : random_(random) {
    setLesson({}, {});
}

// Each list is judged by itself and replaced whole, not topped up: a lesson with enough characters
// but too few words keeps its characters and gets the built-in words.
void TreasureIslandQuestions::setLesson(QList<ZiDataStruct> characters, QList<CiData> words) {
    characters_ = characters.size() < TreasureIsland::kFewestFromLesson ? fallbackCharacters() : std::move(characters);
    words_ = words.size() < TreasureIsland::kFewestFromLesson ? fallbackWords() : std::move(words);
}

QList<ZiDataStruct> TreasureIslandQuestions::fallbackCharacters() {
    return {fallbackCharacter(u"大", u"dà", u"大人", u"dàrén"),     fallbackCharacter(u"小", u"xiǎo", u"小鸟", u"xiǎoniǎo"),
            fallbackCharacter(u"人", u"rén", u"大人", u"dàrén"),    fallbackCharacter(u"口", u"kǒu", u"人口", u"rénkǒu"),
            fallbackCharacter(u"山", u"shān", u"大山", u"dàshān"), fallbackCharacter(u"水", u"shuǐ", u"山水", u"shānshuǐ")};
}

QList<CiData> TreasureIslandQuestions::fallbackWords() {
    return {fallbackWord(u"大人", u"dàrén"), fallbackWord(u"小鸟", u"xiǎoniǎo"), fallbackWord(u"人口", u"rénkǒu"),
            fallbackWord(u"大山", u"dàshān")};
}

// Twelve different radicals, so even without the answer and two radicals already chosen there are
// enough left to complete a radical question's three wrong choices.
QStringList TreasureIslandQuestions::fallbackRadicals() {
    QStringList out;
    for (const char16_t* r : {u"亻", u"口", u"氵", u"木", u"火", u"土", u"日", u"月", u"金", u"女", u"心", u"手"})
        out.append(QString::fromUtf16(r));
    return out;
}

QStringList TreasureIslandQuestions::syllableInitials() {
    return {QStringLiteral("b"),  QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("d"),
            QStringLiteral("t"),  QStringLiteral("n"), QStringLiteral("l"), QStringLiteral("g"), QStringLiteral("k"),
            QStringLiteral("h"),  QStringLiteral("zh"), QStringLiteral("ch"), QStringLiteral("sh")};
}

QStringList TreasureIslandQuestions::syllableFinals() {
    return {QStringLiteral("a"),  QStringLiteral("o"),  QStringLiteral("e"),   QStringLiteral("i"),   QStringLiteral("u"),
            QString::fromUtf16(u"ü"), QStringLiteral("ai"), QStringLiteral("ei"), QStringLiteral("ao"), QStringLiteral("ou"),
            QStringLiteral("an"), QStringLiteral("en"), QStringLiteral("ang"), QStringLiteral("eng")};
}

// Puts the answer in first, so it is among the choices whatever the distractors are. Repeats are
// not checked here: callers pass distractors that are distinct and differ from the answer.
QStringList TreasureIslandQuestions::shuffledChoices(const QString& answer, const QStringList& distractors) {
    QStringList choices{answer};
    choices.append(distractors.mid(0, kDistractors));
    shuffleWith(random_, choices);
    return choices;
}

IslandQuestion TreasureIslandQuestions::generate(IslandQuestionType type) {
    switch (type) {
    case IslandQuestionType::wordMatch: return wordMatch();
    case IslandQuestionType::radicalQuiz: return radicalQuiz();
    case IslandQuestionType::sentenceFill: return sentenceFill();
    // Leaves the switch for the shared return below, which also catches a value outside the enum.
    case IslandQuestionType::pinyinChoice: break;
    }
    return pinyinChoice();
}

// Joins any initial to any final, so syllables that Chinese does not have, such as "fü", can come
// out; they serve only as wrong choices.
QString TreasureIslandQuestions::fakePinyin() {
    static const QStringList initials = syllableInitials();
    static const QStringList finals = syllableFinals();
    const QString initial = initials.at(random_.nextInt(0, int(initials.size()) - 1));
    return initial + finals.at(random_.nextInt(0, int(finals.size()) - 1));
}

IslandQuestion TreasureIslandQuestions::pinyinChoice() {
    QList<ZiDataStruct> pool = characters_;
    shuffleWith(random_, pool);
    ZiDataStruct target = pool.isEmpty() ? ZiDataStruct() : pool.first();
    // The pool is already shuffled, so the first character with a pinyin is a random one among
    // those that have it.
    for (const ZiDataStruct& z : pool)
        if (!z.pinyin().isEmpty()) {
            target = z;
            break;
        }
    const QString answer = convertPinyinTone(target.pinyin());
    // Chosen by character, and never shown twice once tone-marked.
    QStringList distractors;
    // Compares the tone-marked form, the one the player sees, so a homophone of the target is
    // refused here although it is another character.
    const auto take = [&](const QString& toneMarked) {
        if (toneMarked.isEmpty() || toneMarked == answer || distractors.contains(toneMarked)) return;
        distractors.append(toneMarked);
    };
    for (const ZiDataStruct& z : pool) {
        if (distractors.size() >= kDistractors) break;
        // Skipping the target's own character also skips a second entry of it with another
        // reading, which would otherwise be offered as wrong.
        if (z.pinyin().isEmpty() || z.zi() == target.zi()) continue;
        take(convertPinyinTone(z.pinyin()));
    }
    // Reached with places still open when the lesson has too few different readings; three
    // characters with distinct readings give two distractors and leave one to make up. The cap on
    // draws ends the loop even if every draw collides, and the question then has fewer choices.
    for (int draws = 0; distractors.size() < kDistractors && draws < kMostFakeDraws; ++draws)
        take(convertPinyinTone(fakePinyin()));
    IslandQuestion q;
    q.prompt = target.zi();
    q.promptZh = QString::fromUtf16(u"选择正确的拼音");
    q.correctAnswer = answer;
    q.choices = shuffledChoices(answer, distractors);
    q.type = IslandQuestionType::pinyinChoice;
    return q;
}

// Shows a word's first character and asks for the rest. With the built-in words and 小鸟 drawn, the
// prompt is "小 ___", the answer 鸟, and the other words supply 人, 口 and 山.
IslandQuestion TreasureIslandQuestions::wordMatch() {
    QList<CiData> pool = words_;
    shuffleWith(random_, pool);
    const CiData asked = pool.isEmpty() ? CiData() : pool.first();
    const QString answer = restOf(asked);
    QStringList distractors;
    // Starts at 1 because entry 0 of the shuffled pool is the word being asked.
    for (qsizetype i = 1; i < pool.size() && distractors.size() < kDistractors; ++i) {
        const QString rest = restOf(pool.at(i));
        if (!rest.isEmpty() && rest != answer && !distractors.contains(rest)) distractors.append(rest);
    }
    // Single characters fill the places the other words left open, taken in lesson order; if they
    // run out too, the question has fewer than four choices.
    for (const ZiDataStruct& z : characters_) {
        if (distractors.size() >= kDistractors) break;
        const QString zi = z.zi();
        if (!zi.isEmpty() && zi != answer && !distractors.contains(zi)) distractors.append(zi);
    }
    IslandQuestion q;
    const QStringList chars = charactersOf(asked);
    q.prompt = (chars.isEmpty() ? QString() : chars.first()) + QStringLiteral(" ___");
    q.promptZh = QString::fromUtf16(u"选择正确的字组成词语");
    q.correctAnswer = answer;
    q.choices = shuffledChoices(answer, distractors);
    q.type = IslandQuestionType::wordMatch;
    return q;
}

IslandQuestion TreasureIslandQuestions::radicalQuiz() {
    QList<ZiDataStruct> pool;
    for (const ZiDataStruct& z : characters_)
        if (!z.radical().isEmpty()) pool.append(z);
    // With no radical known the player gets a pinyin question instead, so the returned type can
    // differ from the one asked for.
    if (pool.isEmpty()) return pinyinChoice();
    shuffleWith(random_, pool);
    const ZiDataStruct target = pool.first();
    const QString answer = target.radical();
    QStringList distractors;
    for (qsizetype i = 1; i < pool.size() && distractors.size() < kDistractors; ++i) {
        const QString r = pool.at(i).radical();
        if (r != answer && !distractors.contains(r)) distractors.append(r);
    }
    // The lesson's own radicals come first, and this list makes up the number, for example when
    // all its characters share one radical.
    for (const QString& r : fallbackRadicals()) {
        if (distractors.size() >= kDistractors) break;
        if (r != answer && !distractors.contains(r)) distractors.append(r);
    }
    IslandQuestion q;
    q.prompt = target.zi();
    q.promptZh = QString::fromUtf16(u"这个字的部首是什么？");
    q.correctAnswer = answer;
    q.choices = shuffledChoices(answer, distractors);
    q.type = IslandQuestionType::radicalQuiz;
    return q;
}

IslandQuestion TreasureIslandQuestions::sentenceFill() {
    QList<CiData> pool = words_;
    shuffleWith(random_, pool);
    CiData word = pool.isEmpty() ? CiData() : pool.first();
    QStringList chars = charactersOf(word);
    // A word without any characters would leave nothing to blank out and give nextInt an upper
    // bound of -1, so the first built-in word takes its place.
    if (chars.isEmpty()) {
        word = fallbackWords().first();
        chars = word.chars;
    }
    const QString missing = chars.at(random_.nextInt(0, int(chars.size()) - 1));
    QString prompt = word.ci.isEmpty() ? chars.join(QString()) : word.ci;
    const qsizetype at = prompt.indexOf(missing);
    // Blanks just the first occurrence, whichever one was drawn: 人山人海 with 人 missing reads
    // "___山人海".
    if (at >= 0) prompt.replace(at, missing.size(), QStringLiteral("___"));
    QStringList distractors;
    // Goes through the characters in lesson order without shuffling; with the built-in ones and 人
    // missing, the wrong choices are 大, 小 and 口.
    for (const ZiDataStruct& z : characters_) {
        if (distractors.size() >= kDistractors) break;
        const QString zi = z.zi();
        if (!zi.isEmpty() && zi != missing && !distractors.contains(zi)) distractors.append(zi);
    }
    IslandQuestion q;
    q.prompt = prompt;
    q.promptZh = QString::fromUtf16(u"填入正确的字");
    q.correctAnswer = missing;
    q.choices = shuffledChoices(missing, distractors);
    q.type = IslandQuestionType::sentenceFill;
    return q;
}

// The answer has to match a choice exactly, since otherwise no tap could be right.
bool TreasureIslandQuestions::answerable(const IslandQuestion& q) {
    return !q.choices.isEmpty() && q.choices.contains(q.correctAnswer);
}

Json TreasureIslandQuestions::toMap(const IslandQuestion& q) {
    Json map = Json::object();
    map["prompt"] = q.prompt.toStdString();
    map["promptZh"] = q.promptZh.toStdString();
    map["correctAnswer"] = q.correctAnswer.toStdString();
    Json choices = Json::array();
    for (const QString& c : q.choices) choices.push_back(c.toStdString());
    map["choices"] = std::move(choices);
    // The kind travels as its enum number and kindAt reads it back, so reordering the enum would
    // change what devices tell each other.
    map["type"] = int(q.type);
    return map;
}

// Reads a question leniently: unfit fields come out empty rather than throwing, and the result may
// not be answerable, which readRound checks afterwards.
IslandQuestion TreasureIslandQuestions::fromMap(const Json& map) {
    IslandQuestion q;
    if (!map.is_object()) return q;
    q.type = IslandQuestionType(kindAt(map));
    q.prompt = textAt(map, "prompt", TreasureIsland::kMostPromptUnits);
    q.promptZh = textAt(map, "promptZh", TreasureIsland::kMostInstructionUnits);
    // Cut to the same length as the choices below, so an overlong answer still equals its choice
    // after both are shortened.
    q.correctAnswer = textAt(map, "correctAnswer", TreasureIsland::kMostChoiceUnits);
    if (const auto it = map.find("choices"); it != map.end() && it->is_array()) {
        for (const Json& c : *it) {
            // The limit counts the choices kept, so entries that are not strings use up no place.
            // An answer listed beyond it is not read, which makes the question unanswerable.
            if (q.choices.size() >= TreasureIsland::kMostChoicesRead) break;
            if (c.is_string())
                q.choices.append(cutToUnits(QString::fromStdString(c.get<std::string>()), TreasureIsland::kMostChoiceUnits));
        }
    }
    return q;
}

Json TreasureIslandQuestions::roundPayload(const QList<IslandQuestion>& questions) {
    Json list = Json::array();
    for (const IslandQuestion& q : questions) list.push_back(toMap(q));
    Json payload = Json::object();
    payload["questions"] = std::move(list);
    return payload;
}

// A round that is not an object, or has no question array, gives an empty list.
QList<std::optional<IslandQuestion>> TreasureIslandQuestions::readRound(const Json& round) {
    QList<std::optional<IslandQuestion>> out;
    if (!round.is_object()) return out;
    const auto list = round.find("questions");
    if (list == round.end() || !list->is_array()) return out;
    for (const Json& item : *list) {
        if (out.size() >= TreasureIsland::kMostQuestionsRead) break;
        IslandQuestion q = fromMap(item);
        if (answerable(q))
            out.append(std::move(q));
        else
            out.append(std::nullopt);
    }
    return out;
}

Json TreasureIslandQuestions::clearedPayload(int island) {
    Json payload = Json::object();
    payload["island"] = island;
    return payload;
}

// Accepts a whole number written either way, so 3 and 3.0 both give 3, while 2.5, -1, a text or a
// number past the last island give nothing.
std::optional<int> TreasureIslandQuestions::readClearedIsland(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto it = payload.find("island");
    if (it == payload.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    // These checks come before the cast, which is undefined for a double outside the int range.
    if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > TreasureIsland::kLastIsland) return std::nullopt;
    return int(v);
}

}  // namespace quillon
