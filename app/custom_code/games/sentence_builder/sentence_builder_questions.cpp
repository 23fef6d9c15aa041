/*
 * Produces the sentences to be put in order and converts them to and from the JSON that a room
 * exchanges. Candidates come from the lesson's words, a fixed list that grows with the grade, and
 * drawn subject-verb-word sentences; they are shuffled together and cut to the number wanted, with
 * a built-in list when too few remain. Solo play and room rounds share these sources but differ in
 * how they limit and top up the list. The readers take JSON of any shape and drop what they cannot
 * use instead of failing.
 */
#include "app/custom_code/games/sentence_builder/sentence_builder_questions.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

SentenceQuestion sentence(std::initializer_list<const char16_t*> words, const char16_t* translation) {
    SentenceQuestion q;
    for (const char16_t* w : words) q.words.append(QString::fromUtf16(w));
    q.translation = QString::fromUtf16(translation);
    return q;
}

// A text cut to at most `units` UTF-16 units, never inside a surrogate pair.
QString cut(QString text, qsizetype units) {
    if (text.size() <= units) return text;
    qsizetype n = units;
    // If the last unit kept is the first half of a surrogate pair, it goes too. With units = 3,
    // "ab" followed by one such character (4 units) becomes "ab", not "ab" and half a character.
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    text.truncate(n);
    return text;
}

// A word as a round carries it: a text, or a number or truth value shown as its text.
std::optional<QString> wordText(const Json& item) {
    if (item.is_string()) return QString::fromStdString(item.get<std::string>());
    if (item.is_boolean()) return item.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (item.is_number_integer()) return QString::number(item.get<long long>());
    if (item.is_number_unsigned()) return QString::number(item.get<unsigned long long>());
    if (item.is_number_float()) {
        const double v = item.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        // The shortest text that reads back the same; whole values keep their ".0".
        QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
        // Shortest formatting writes 3.0 as "3", so ".0" is put back; 2.5 already has its point,
        // and a text with an exponent is left as it is.
        if (v == std::floor(v) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('.')))
            text += QStringLiteral(".0");
        return text;
    }
    // Null, arrays and objects have no text; readRound leaves such a word out.
    return std::nullopt;
}

std::optional<int> indexAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined. A fraction is cut off: 2.7 reads as 2.
    if (!std::isfinite(v) || v < 0 || v > 1e6) return std::nullopt;
    return int(v);
}

}  // namespace

SentenceBuilderQuestions::SentenceBuilderQuestions(RandomSource& random) : random_(random) {}

// Length is counted in code points, so a rare character stored as two UTF-16 units still counts as
// one. A two-character word gives one phrase below grade 2 and two from there on, a longer word
// gives one, and a single character gives none.
QList<SentenceQuestion> SentenceBuilderQuestions::phrasesOf(const QString& word, int grade) {
    QList<SentenceQuestion> out;
    const qsizetype n = codePointCount(word);
    if (n == 2) {
        out.append({{QStringLiteral("我"), QStringLiteral("喜欢"), word}, QStringLiteral("I like ") + word});
        if (grade >= 2) out.append({{word, QStringLiteral("是"), QStringLiteral("好的")}, word + QStringLiteral(" is good")});
    } else if (n >= 3) {
        out.append({{QStringLiteral("这"), QStringLiteral("是"), word}, QStringLiteral("This is ") + word});
    }
    return out;
}

// The grades add up: a grade 1 lesson gets 3 sentences, grade 2 gets 6, grade 3 gets 10 and grade
// 4 or higher all 12. A grade below 1 gets none.
QList<SentenceQuestion> SentenceBuilderQuestions::connectiveSentences(int grade) {
    QList<SentenceQuestion> out;
    if (grade >= 1) {
        out.append(sentence({u"我", u"和", u"你", u"是", u"好朋友"}, u"You and I are good friends"));
        out.append(sentence({u"小明", u"在", u"学校", u"读书"}, u"Xiao Ming reads at school"));
        out.append(sentence({u"妈妈", u"给", u"我", u"买", u"书"}, u"Mom buys books for me"));
    }
    if (grade >= 2) {
        out.append(sentence({u"因为", u"下雨了", u"所以", u"我", u"带了伞"}, u"Because it rained, I brought an umbrella"));
        out.append(sentence({u"虽然", u"天气", u"很冷", u"但是", u"我", u"很开心"}, u"Although it's cold, I'm happy"));
        out.append(sentence({u"如果", u"明天", u"天晴", u"我们", u"就", u"去公园"},
                            u"If it's sunny tomorrow, we'll go to the park"));
    }
    if (grade >= 3) {
        // A word can occur twice in one sentence, as here, so a word's text does not identify its
        // tile or its place.
        out.append(sentence({u"不但", u"要", u"努力", u"而且", u"要", u"坚持"}, u"Not only work hard, but also persist"));
        out.append(sentence({u"老师", u"一边", u"讲课", u"一边", u"写字"}, u"The teacher lectures while writing"));
        out.append(sentence({u"即使", u"遇到", u"困难", u"也", u"不要", u"放弃"}, u"Even if facing difficulty, don't give up"));
        out.append(sentence({u"只有", u"认真", u"学习", u"才", u"能", u"进步"}, u"Only by studying hard can you improve"));
    }
    if (grade >= 4) {
        out.append(sentence({u"无论", u"刮风", u"还是", u"下雨", u"他", u"都", u"按时上学"},
                            u"Rain or shine, he goes to school on time"));
        out.append(sentence({u"与其", u"在家", u"看电视", u"不如", u"去", u"运动"}, u"Better to exercise than watch TV at home"));
    }
    return out;
}

// Independent of lesson, grade and random source: the same eight sentences in the same order on
// each call.
QList<SentenceQuestion> SentenceBuilderQuestions::fallbackSentences() {
    return {
        sentence({u"我", u"去", u"学校"}, u"I go to school"),
        sentence({u"今天", u"天气", u"很好"}, u"Nice weather today"),
        sentence({u"小鸟", u"在", u"树上", u"唱歌"}, u"Birds sing in the tree"),
        sentence({u"我", u"和", u"朋友", u"一起", u"玩"}, u"I play with friends"),
        sentence({u"妈妈", u"做了", u"好吃的", u"饭"}, u"Mom made delicious food"),
        sentence({u"爸爸", u"每天", u"早上", u"跑步"}, u"Dad runs every morning"),
        sentence({u"我们", u"要", u"好好", u"学习"}, u"We should study well"),
        sentence({u"下课", u"以后", u"我", u"回家"}, u"I go home after class"),
    };
}

QList<SentenceQuestion> SentenceBuilderQuestions::svoSentences(const QList<ZiDataStruct>& characters) {
    static const QStringList subjects{QStringLiteral("我"),   QStringLiteral("他"),   QStringLiteral("她"),
                                      QStringLiteral("小明"), QStringLiteral("老师"), QStringLiteral("妈妈")};
    static const QStringList verbs{QStringLiteral("喜欢"), QStringLiteral("学习"), QStringLiteral("看"),
                                   QStringLiteral("写"),   QStringLiteral("读"),   QStringLiteral("画")};
    QList<SentenceQuestion> out;
    for (const ZiDataStruct& z : characters) {
        // Skipped entries neither count towards kMostSvo nor use up a random draw.
        if (z.zi().isEmpty() || z.ci().isEmpty()) continue;
        if (out.size() >= SentenceBuilder::kMostSvo) break;
        // Two draws per sentence, subject first. Swapping them or adding one changes what a seeded
        // source yields here and in the shuffle that follows.
        const QString subject = subjects.at(drawBelow(random_, int(subjects.size())));
        const QString verb = verbs.at(drawBelow(random_, int(verbs.size())));
        SentenceQuestion q;
        q.words = {subject, verb, z.ci()};
        q.translation = q.words.join(QLatin1Char(' '));
        out.append(q);
    }
    return out;
}

// The count is both input and output: on return it holds the number of questions really dealt,
// which can be lower than asked, or different when the built-in list steps in.
QList<SentenceQuestion> SentenceBuilderQuestions::soloQuestions(int& count, const QList<CiData>& words,
                                                                const QList<ZiDataStruct>& characters, int grade) {
    QList<SentenceQuestion> candidates;
    // Limits only the phrases made from words: with count = 10 at most 20 are kept, taken in
    // lesson order. The connective and drawn sentences are added afterwards regardless, so a long
    // word list cannot crowd them out.
    const qsizetype bound = 2 * qsizetype(count);
    for (const CiData& w : words) {
        const qsizetype n = codePointCount(w.ci);
        if (n < 2 || n > 4) continue;
        for (const SentenceQuestion& q : phrasesOf(w.ci, grade))
            if (candidates.size() < bound) candidates.append(q);
    }
    candidates.append(connectiveSentences(grade));
    candidates.append(svoSentences(characters));
    shuffleWith(random_, candidates);
    // Lowered to what is available first, so the test below sees the real number and mid() gets a
    // count the list can fill.
    count = int(std::min<qsizetype>(count, candidates.size()));
    if (count < SentenceBuilder::kFewest) {
        // Replaces the few candidates instead of adding to them, and is not shuffled, so this game
        // runs through the built-in list from its start.
        candidates = fallbackSentences();
        count = int(std::min<qsizetype>(candidates.size(), SentenceBuilder::kStartCount));
    }
    return candidates.mid(0, count);
}

QList<SentenceQuestion> SentenceBuilderQuestions::roundQuestions(int count, const QList<CiData>& words,
                                                                 const QList<ZiDataStruct>& characters, int grade) {
    QList<SentenceQuestion> candidates;
    for (const CiData& w : words) {
        const qsizetype n = codePointCount(w.ci);
        // Single characters make no phrase, and words above four characters are left out here
        // although phrasesOf would accept them.
        if (n >= 2 && n <= 4) candidates.append(phrasesOf(w.ci, grade));
    }
    candidates.append(connectiveSentences(grade));
    candidates.append(svoSentences(characters));
    shuffleWith(random_, candidates);
    // Unlike in solo play, the built-in sentences are added to the candidates, and after the
    // shuffle, so the lesson's own sentences come first and the others only fill up.
    if (candidates.size() < SentenceBuilder::kFewest) candidates.append(fallbackSentences());
    const int most = int(std::min<qsizetype>(SentenceBuilder::kMostInRound, candidates.size()));
    // std::clamp needs its lower bound to be no greater than its upper one. The top-up above sees
    // to that as long as kFewest is at most 8, the length of the built-in list, and kMostInRound
    // is not below kFewest.
    return candidates.mid(0, std::clamp(count, SentenceBuilder::kFewest, most));
}

// The keys must match those readRound looks up. Words travel in their solved order, as UTF-8,
// which the JSON library expects of its strings.
Json SentenceBuilderQuestions::roundPayload(const QList<SentenceQuestion>& questions) {
    Json list = Json::array();
    for (const SentenceQuestion& q : questions) {
        Json words = Json::array();
        for (const QString& w : q.words) words.push_back(w.toStdString());
        Json item = Json::object();
        item["words"] = std::move(words);
        item["translation"] = q.translation.toStdString();
        list.push_back(std::move(item));
    }
    Json payload = Json::object();
    payload["questions"] = std::move(list);
    return payload;
}

// Returns an empty list when the round has no usable question; a malformed entry costs only
// itself, and the order of the rest is kept.
QList<SentenceQuestion> SentenceBuilderQuestions::readRound(const Json& round) {
    QList<SentenceQuestion> out;
    if (!round.is_object()) return out;
    const auto list = round.find("questions");
    if (list == round.end() || !list->is_array()) return out;
    int read = 0;
    for (const Json& item : *list) {
        // Counts entries looked at, not entries accepted, so unusable ones use up the limit too
        // and the work stays bounded however long the list is. The word loop below counts the same
        // way.
        if (++read > SentenceBuilder::kMostInRound) break;
        if (!item.is_object()) continue;
        SentenceQuestion q;
        if (const auto words = item.find("words"); words != item.end() && words->is_array()) {
            int taken = 0;
            for (const Json& w : *words) {
                if (++taken > SentenceBuilder::kMostWordsRead) break;
                std::optional<QString> text = wordText(w);
                // Trimming serves only the test for blanks; a word that is kept retains its
                // surrounding spaces.
                if (!text || text->trimmed().isEmpty()) continue;
                q.words.append(cut(std::move(*text), SentenceBuilder::kMostWordUnits));
            }
        }
        if (const auto t = item.find("translation"); t != item.end() && t->is_string())
            q.translation = cut(QString::fromStdString(t->get<std::string>()), SentenceBuilder::kMostTranslationUnits);
        // A question without words cannot be played and is dropped, while one without a
        // translation stays, with that text empty.
        if (q.words.isEmpty()) continue;
        out.append(q);
    }
    return out;
}

// Names both the question being left and the one to go to: index 4 gives currentQ 4 and nextQ 5.
Json SentenceBuilderQuestions::advancePayload(int index) {
    Json payload = Json::object();
    payload["currentQ"] = index;
    payload["nextQ"] = index + 1;
    return payload;
}

std::optional<SentenceBuilderQuestions::Advance> SentenceBuilderQuestions::readAdvance(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const std::optional<int> current = indexAt(payload, "currentQ");
    const std::optional<int> next = indexAt(payload, "nextQ");
    // Both numbers are required, since index 0 is valid and could not stand for a missing one.
    // They are passed on as read, without being compared with each other.
    if (!current || !next) return std::nullopt;
    return Advance{*current, *next};
}

}  // namespace quillon
