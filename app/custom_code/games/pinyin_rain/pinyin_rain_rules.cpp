/*
 * Decides a whole game without painting or timing anything. A caller passes a pool to start(),
 * then repeats next(), load() and one of answer(), miss() or takeByOther(). load() opens a
 * character, and the first of those three to be accepted settles it, so later ones are ignored.
 * Running out of lives stops next() and load(), but only end() marks the game as over. All
 * shuffles draw from one random source, so for a given seed the order of calls decides the result.
 */
#include "app/custom_code/games/pinyin_rain/pinyin_rain_rules.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QSet>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

ZiDataStruct ziOf(const QString& zi, const QString& pinyin) {
    return ZiDataStruct({.zi = zi, .pinyin = pinyin});
}

// One character: one code point, a pair of surrogates for one outside the Basic Multilingual Plane.
bool isOneCharacter(const QString& text) {
    // Half of a surrogate pair on its own is no character and is refused.
    if (text.size() == 1) return !text.at(0).isSurrogate();
    return text.size() == 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate();
}

// A missing key or a value that is no string reads as empty, so a malformed item cannot make get()
// throw.
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

PinyinRainRules::PinyinRainRules(RandomSource& random) : random_(random) {}

QList<ZiDataStruct> PinyinRainRules::fallbackCharacters() {
    static const QList<ZiDataStruct> chars = [] {
        QList<ZiDataStruct> list;
        const std::pair<const char16_t*, const char*> rows[] = {
            {u"大", "da4"}, {u"小", "xiao3"}, {u"人", "ren2"}, {u"口", "kou3"},  {u"日", "ri4"},
            {u"月", "yue4"}, {u"水", "shui3"}, {u"火", "huo3"}, {u"山", "shan1"}, {u"木", "mu4"},
        };
        for (const auto& [zi, pinyin] : rows) list.append(ziOf(QString::fromUtf16(zi), QString::fromLatin1(pinyin)));
        return list;
    }();
    return chars;
}

QStringList PinyinRainRules::fallbackDistractors() {
    return {QStringLiteral("mā"), QStringLiteral("bà"), QStringLiteral("hǎo"),
            QStringLiteral("nǐ"), QStringLiteral("wǒ"), QStringLiteral("tā")};
}

// Only fallback characters whose zi is not in the lesson are added: a lesson of 大, 小 and one other
// character grows from 3 to 11. A lesson of 4 or more is only shuffled.
QList<ZiDataStruct> PinyinRainRules::soloPool(QList<ZiDataStruct> lesson) {
    if (lesson.size() < PinyinRain::kPadBelow) {
        QSet<QString> have;
        for (const ZiDataStruct& z : std::as_const(lesson)) have.insert(z.zi());
        for (const ZiDataStruct& z : fallbackCharacters())
            if (!have.contains(z.zi())) lesson.append(z);
    }
    shuffleWith(random_, lesson);
    return lesson;
}

// Unlike soloPool(), this appends all ten without looking for duplicates, so 3 characters become
// 13 and a lesson with 大 then holds it twice.
QList<ZiDataStruct> PinyinRainRules::leadPool(QList<ZiDataStruct> lesson) {
    if (lesson.size() < PinyinRain::kPadBelow) lesson.append(fallbackCharacters());
    shuffleWith(random_, lesson);
    return lesson;
}

// Keeps the pool's order, since every device plays the list as it arrives. Each item nests its
// fields under "ziData", the place readRoundPool() looks in first.
Json PinyinRainRules::roundPayload(const QList<ZiDataStruct>& pool) {
    Json items = Json::array();
    for (const ZiDataStruct& z : pool) {
        Json item = Json::object();
        item["ziData"] = z.toMap();
        items.push_back(std::move(item));
    }
    Json payload = Json::object();
    payload[PinyinRain::kPoolKey] = std::move(items);
    return payload;
}

// Tells two cases apart: no list at all gives nullopt, while a list without a usable item gives an
// empty pool. roomPool() plays the lesson for the first and the fallback characters for the
// second.
std::optional<QList<ZiDataStruct>> PinyinRainRules::readRoundPool(const Json& round) {
    if (!round.is_object()) return std::nullopt;
    const auto it = round.find(PinyinRain::kPoolKey);
    if (it == round.end() || !it->is_array()) return std::nullopt;
    QList<ZiDataStruct> pool;
    int read = 0;
    for (const Json& item : *it) {
        // Skipped items count towards the limit too, so a long list of unusable items also ends
        // the reading.
        if (++read > PinyinRain::kMostRoundItems) break;
        if (!item.is_object()) continue;
        const auto data = item.find("ziData");
        // An item may also carry zi and pinyin directly: it is read itself when "ziData" is
        // absent, empty or no object.
        const bool nested = data != item.end() && data->is_object() && !data->empty();
        const Json& source = nested ? *data : item;
        const QString zi = textAt(source, "zi");
        if (!isOneCharacter(zi)) continue;
        pool.append(ziOf(zi, textAt(source, "pinyin")));
    }
    return pool;
}

QList<ZiDataStruct> PinyinRainRules::roomPool(const Json& round, const QList<ZiDataStruct>& lesson) {
    QList<ZiDataStruct> pool = readRoundPool(round).value_or(lesson);
    // Nothing to pick from would leave the round without a character: every device plays the same ten.
    if (pool.isEmpty()) pool = fallbackCharacters();
    return pool;
}

QString PinyinRainRules::initialOf(const QString& numberedPinyin) {
    const QString p = numberedPinyin.toLower();
    // The two-letter initials are tried first, or "shui3" would give "s" instead of "sh". "yue4"
    // gives "y", as y is not among the vowels below.
    for (const char* two : {"zh", "ch", "sh"})
        if (p.startsWith(QLatin1String(two))) return QString::fromLatin1(two);
    if (!p.isEmpty() && !QStringLiteral("aeiouü").contains(p.at(0))) return p.left(1);
    return {};
}

int PinyinRainRules::toneOf(const QString& numberedPinyin) {
    if (numberedPinyin.isEmpty()) return 5;
    const QChar last = numberedPinyin.back();
    // Only the ASCII digits 1 to 5 count: "da4" gives 4, while "da" and "dà" give 5.
    return last >= QLatin1Char('1') && last <= QLatin1Char('5') ? last.digitValue() : 5;
}

int PinyinRainRules::starsFor(int rightAnswers) {
    // 13 right answers give 3 stars, 12 give 2, and 9 or fewer, even 0, still give 1.
    if (rightAnswers >= 13) return 3;
    if (rightAnswers >= 10) return 2;
    return 1;
}

int PinyinRainRules::fallMsFor(int level) {
    if (level >= 3) return 2500;
    if (level == 2) return 3500;
    return 5000;
}

// Resets everything except the random source, which continues where it stood. An empty pool is
// accepted here, but load() then returns false.
void PinyinRainRules::start(QList<ZiDataStruct> pool) {
    pool_ = std::move(pool);
    current_.reset();
    choices_.clear();
    correctIndex_ = -1;
    score_ = streak_ = bestStreak_ = shown_ = right_ = 0;
    lives_ = PinyinRain::kLives;
    level_ = 1;
    chosen_ = -1;
    settled_ = taken_ = over_ = false;
    result_ = PinyinRainResult::none;
    started_ = true;
}

PinyinRainRules::Next PinyinRainRules::next() {
    if (over_ || lives_ <= 0) return Next::nothing;
    if (shown_ >= PinyinRain::kCharactersPerGame) return Next::end;
    // shown_ counts the characters already loaded, so characters 1 to 5 fall at level 1, 6 to 10
    // at level 2 and 11 to 15 at level 3. After levelUp the caller must go on to load() without
    // asking next() again: shown_ has not moved, so a second call at 5 would raise the level
    // twice.
    if ((shown_ == 5 || shown_ == 10) && level_ < PinyinRain::kTopLevel) {
        ++level_;
        return Next::levelUp;
    }
    return Next::load;
}

bool PinyinRainRules::load() {
    if (over_ || lives_ <= 0 || pool_.isEmpty()) return false;
    // A pool shorter than the game starts again from its front: with 4 characters, the fifth one
    // shown is the first again.
    const ZiDataStruct zi = pool_.at(shown_ % pool_.size());
    current_ = zi;
    ++shown_;
    settled_ = taken_ = false;
    result_ = PinyinRainResult::none;
    chosen_ = -1;

    const QString numbered = zi.pinyin();
    const QString correct = numbered.isEmpty() ? QString() : convertPinyinTone(numbered);
    const QString initial = initialOf(numbered);
    const int tone = toneOf(numbered);
    QStringList preferred, other;
    for (const ZiDataStruct& z : std::as_const(pool_)) {
        const QString p = z.pinyin();
        if (p == numbered || p.isEmpty()) continue;
        const QString marked = convertPinyinTone(p);
        // Two spellings may convert to the same marked text. Without this test the right answer
        // could appear on two buttons, with only one counted as right.
        if (marked == correct) continue;
        // Near means the same tone or the same initial, which makes a harder wrong choice. For
        // "da4", "ri4" and "mu4" are near by tone, while "shan1" goes to the others.
        const bool near = toneOf(p) == tone || (!initial.isEmpty() && initialOf(p) == initial);
        (near ? preferred : other).append(marked);
    }
    shuffleWith(random_, preferred);
    shuffleWith(random_, other);
    QStringList distractors;
    // Near choices fill the three places first, and the others only what is left. The duplicate
    // test matters because different characters can share one reading.
    for (const QStringList* list : {&preferred, &other})
        for (const QString& t : *list) {
            if (distractors.size() >= PinyinRain::kChoices - 1) break;
            if (!distractors.contains(t)) distractors.append(t);
        }
    for (const QString& t : fallbackDistractors()) {
        if (distractors.size() >= PinyinRain::kChoices - 1) break;
        if (t != correct && !distractors.contains(t)) distractors.append(t);
    }
    choices_ = QStringList{correct} + distractors;
    shuffleWith(random_, choices_);
    // The index can only be found after the shuffle. Every source of wrong choices leaves out the
    // right text, so this finds its one place.
    correctIndex_ = int(choices_.indexOf(correct));
    return true;
}

std::optional<PinyinRainRules::Answer> PinyinRainRules::answer(int index, bool watching) {
    if (watching || settled_ || over_ || !current_ || index < 0 || index >= choices_.size()) return std::nullopt;
    settled_ = true;
    chosen_ = index;
    Answer a;
    a.right = index == correctIndex_;
    if (a.right) {
        // The points use the streak before this answer is added: three right answers in a row earn
        // 100, 125 and 150.
        a.points = pointsFor(streak_);
        ++streak_;
        bestStreak_ = std::max(bestStreak_, streak_);
        ++right_;
        score_ += a.points;
        result_ = PinyinRainResult::right;
    } else {
        loseLife();
    }
    return a;
}

// A miss costs the same as a wrong tap. The chosen index of -1 is what tells the two apart
// afterwards.
bool PinyinRainRules::miss(bool watching) {
    if (watching || settled_ || over_ || !current_) return false;
    settled_ = true;
    chosen_ = -1;
    loseLife();
    return true;
}

// Costs no life and leaves the streak alone. The character still counts as shown but not as right,
// so perfect() can no longer hold for this game.
bool PinyinRainRules::takeByOther() {
    if (settled_ || over_ || !current_) return false;
    settled_ = true;
    taken_ = true;
    result_ = PinyinRainResult::none;
    chosen_ = -1;
    return true;
}

// Does not end the game: over_ stays as it was, and at 0 lives next() answers nothing until the
// caller acts.
void PinyinRainRules::loseLife() {
    streak_ = 0;
    lives_ = std::max(0, lives_ - 1);
    result_ = PinyinRainResult::wrong;
}

PinyinRainTitle PinyinRainRules::title() const {
    if (perfect()) return PinyinRainTitle::perfect;
    if (lives_ <= 0) return PinyinRainTitle::gameOver;
    return PinyinRainTitle::complete;
}

}  // namespace quillon
