// The games' question data from the lesson's cards and the earlier lessons.

#include "app/custom_code/games/data/game_data_provider.h"
#include "tests/lessons/lessons_test_fixture.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// Cards are put straight into the app state and lessons come from the base fixture; the tests then
// ask GameDataProvider's static getters what they make of that state. zis and pairs flatten the
// answers to strings, so one comparison checks content, order and duplicates together.
class GameData : public LessonsTest {
protected:
    static ZiDataStruct zi(const QString& c, const QString& word = {}, const QString& pinyin = {}) {
        return ZiDataStruct({.zi = c, .pinyin = pinyin, .ci = word});
    }
    void cards(const QList<QList<ZiDataStruct>>& records) {
        QList<ZiCardStruct> list;
        // A card takes its word from its first record; an empty record list gives a card with a
        // null word.
        for (const auto& r : records)
            list.append(ZiCardStruct({.word = r.isEmpty() ? QString() : r[0].zi(), .ziData = r}));
        state().setZiCardList(list);
    }
    static QStringList zis(const QList<ZiDataStruct>& records) {
        QStringList out;
        for (const ZiDataStruct& r : records) out << r.zi();
        return out;
    }
    static QStringList pairs(const QList<WordPair>& list) {
        QStringList out;
        for (const WordPair& p : list) out << p.first + "|" + p.second;
        return out;
    }
};

TEST_F(GameData, NothingSelectedGivesNothing) {
    EXPECT_TRUE(GameDataProvider::getCurrentCharacters(state()).isEmpty());
    EXPECT_TRUE(GameDataProvider::getCurrentCi(state()).isEmpty());
    EXPECT_TRUE(GameDataProvider::getLessonWordPairs(state()).isEmpty());
    EXPECT_EQ(GameDataProvider::getStudentGrade(state()), 3);
    EXPECT_EQ(builtInWordPairs().size(), 62);
}

TEST_F(GameData, TheLessonsCharactersAndWordsComeFirstThenTheEarlierLessons) {
    select({lesson("1A01 a", "我们 上(学)", "一(个) 学生"), lesson("1A02 b", "天地"), lesson("1B01 c", "人")},
           "1A03 not listed", false);
    state().setSelectedLevel("1A");
    // Only this record has pinyin of its own. The character 天 returns on the second card and the
    // word 天空 on the third, and both repeats must collapse into one entry.
    const ZiDataStruct first = zi("天", "天空", "tian1");
    cards({{first}, {zi("天", "天气")}, {zi("空", "天空")}});
    GameDataProvider::seedLessonPinyinCache({{"学生", "xue2 sheng1"}, {"一个", "yi1 ge4"}, {"天地", ""}});

    const QList<ZiDataStruct> all = GameDataProvider::getCurrentCharacters(state());
    // The selected lesson is not among the level's lessons: every 1A lesson counts as earlier.
    EXPECT_EQ(zis(all), (QStringList{"天", "空", "一", "学", "生", "我", "们", "上", "地"}));
    EXPECT_TRUE(all[0].isSameObject(first));  // the first card's record
    // With pinyin only: the cache gives each visible character its syllable; 个 stands in brackets.
    const QList<ZiDataStruct> withPinyin = GameDataProvider::getCurrentCharacters(state(), true);
    // 空 drops out because its card has no pinyin, and 地 because its cached entry is empty. 我, 们
    // and 上 have no cached word at all.
    EXPECT_EQ(zis(withPinyin), (QStringList{"天", "一", "学", "生"}));
    EXPECT_EQ(withPinyin[1].pinyin(), QStringLiteral("yi1"));
    EXPECT_EQ(withPinyin[3].pinyin(), QStringLiteral("sheng1"));

    const QList<CiData> words = GameDataProvider::getCurrentCi(state());
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words[0], (CiData{"天空", {"天", "空"}, ""}));
    EXPECT_EQ(words[1].ci, QStringLiteral("天气"));
    // The word list keeps the bracketed 个 that the character list leaves out, so 一(个) becomes 一个
    // and finds its two cached syllables.
    EXPECT_EQ(words[2], (CiData{"一个", {"一", "个"}, "yi1 ge4"}));
    EXPECT_EQ(words[3].ci, QStringLiteral("学生"));

    // The selected lesson ends the earlier ones.
    state().setSelectedLesson("1A02 b");
    // Reading stops before 1A02, so 地, found only in that lesson, is gone from the end.
    EXPECT_EQ(zis(GameDataProvider::getCurrentCharacters(state())),
              (QStringList{"天", "空", "一", "学", "生", "我", "们", "上"}));
}

TEST_F(GameData, LessonPairsAreCutAtTheCardCharacterAndBuiltInPairsFollowTheGrade) {
    // The cut falls after the card's character, or before it when it ends the word: 生 and 学 both
    // give 学|生, kept once. 𠀀 takes two QChars, so a cut by single units would split it.
    cards({{zi("生", "学生")},
           {zi("学", "学生")},
           {zi("中", "中华人民")},
           {zi("人", "中华人民")},
           {zi("因")},
           {zi("𠀀", "𠀀天")}});
    struct Case {
        const char* level;
        int grade;
        bool offersBecause;
    };
    // The empty level and x1 do not start with a digit, and both come out as grade 3.
    for (const Case& c :
         QList<Case>{{"3A", 3, true}, {"2B", 2, false}, {"", 3, true}, {"x1", 3, true}, {"6A", 6, true}}) {
        SCOPED_TRACE(c.level);
        state().setSelectedLevel(c.level);
        EXPECT_EQ(GameDataProvider::getStudentGrade(state()), c.grade);
        const QList<WordPair> list = GameDataProvider::getLessonWordPairs(state());
        const QStringList cut = pairs(list);
        EXPECT_EQ(cut.mid(0, 4), (QStringList{"学|生", "中|华人民", "中华人|民", "𠀀|天"}));
        EXPECT_EQ(list[0].kind, QStringLiteral("lesson"));
        EXPECT_EQ(list[0].minGrade, c.grade);
        // 因 has no word and so gives no lesson pair, but it lets in the built-in 因为|所以, which
        // grade 2 is not offered.
        EXPECT_EQ(cut.contains("因为|所以"), c.offersBecause);
        EXPECT_EQ(cut.contains("大|小"), false);  // no character of the lesson
        EXPECT_EQ(cut.contains("中|华人民"), true);
        for (const WordPair& p : list.mid(4)) EXPECT_LE(p.minGrade, c.grade) << p.first.toStdString();
    }
}

}  // namespace
