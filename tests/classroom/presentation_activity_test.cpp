// The presentation add-in's activities as a pupil's device reads them: the
// map form (defaults, option lists and choice counts, values of the wrong
// kind, the written key order and a round trip with trimming), the activity
// event, the de-duplication key, the history per room (a repeated event, one
// taken again after a close, the ninth entry, stored texts that are no list,
// unreadable entries, the 10 most recent rooms kept) and the multiple-choice
// answer (shown options, single and multiple choices, nothing chosen, taps
// after submitting).

#include "app/integrations/powerpoint/presentation_activity_history.h"
#include "app/integrations/powerpoint/presentation_mcq.h"
#include "app/loomwork/prefs/preferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// A refused map is recorded as a failure that prints the map, and the test then goes on with a
// default activity, so the checks after it never open an empty optional.
PowerPointActivity read(const Json& map) {
    const std::optional<PowerPointActivity> a = PowerPointActivity::fromMap(map);
    EXPECT_TRUE(a) << map.dump();
    return a.value_or(PowerPointActivity{});
}

// Qt compares a null QString equal to an empty one, so this matches blank options of either kind.
QStringList empties(int n) { return QStringList(n, QString()); }

TEST(PowerPointActivityTest, AMapWithOnlyATypeReadsWithEveryDefault) {
    const PowerPointActivity a = read(Json{{"type", "flip_card"}});
    EXPECT_EQ(a.kind(), PowerPointActivityType::flipCard);
    EXPECT_EQ(a.schemaVersion, 2);
    EXPECT_EQ(a.question, QString());
    // Four blank options are the default, and the count of 4 below agrees with them.
    EXPECT_EQ(a.options, empties(4));
    EXPECT_EQ(a.numChoices, 4);
    EXPECT_FALSE(a.multiSelect);
    EXPECT_TRUE(a.hasCorrectAnswer);
    EXPECT_TRUE(a.playOnStart);
    EXPECT_EQ(a.autoCloseSeconds, 30);
    EXPECT_EQ(a.questionMode, QStringLiteral("hanzi_to_pinyin"));
    // This asks whether the optional fields are set, not what they hold: a tags list that is
    // present but empty would fail here too.
    EXPECT_FALSE(a.id || a.character || a.tags || a.showStrokeOrder);
    // Nulls are absent values; an empty map is a multiple-choice activity.
    EXPECT_EQ(read(Json{{"type", "flip_card"}, {"question", nullptr}, {"numChoices", nullptr}}), a);
    EXPECT_EQ(read(Json::object()).type, QStringLiteral("multiple_choice"));
}

TEST(PowerPointActivityTest, OptionListsAndChoiceCounts) {
    struct Case {
        const char* name;
        Json map;
        QStringList options;
        qint64 numChoices;
    };
    // The texts run from o0 to o10, so the list is longer than the 8 choices a derived count may
    // reach.
    Json eleven = Json::array();
    QStringList elevenTexts;
    for (int i = 0; i < 11; ++i) {
        eleven.push_back("o" + std::to_string(i));
        elevenTexts << QStringLiteral("o%1").arg(i);
    }
    // A count that is not given comes from the length of the sent list, held between 2 and 8: one
    // option gives 2, three give 3, eleven give 8 although all eleven texts stay. Fewer than two
    // options are replaced by the four blanks, yet the count still comes from the sent list and is
    // 2, while a value that is no list counts as absent and leaves 4. An explicit count is taken
    // as it stands, even 12 or 0.
    const std::vector<Case> cases = {
        {"one option", {{"options", {"山"}}}, empties(4), 2},
        {"no option", {{"options", Json::array()}}, empties(4), 2},
        {"not a list", {{"options", "山 水"}}, empties(4), 4},
        {"three", {{"options", {"a", 2, true}}}, {"a", "2", "true"}, 3},
        {"eleven", {{"options", eleven}}, elevenTexts, 8},
        {"explicit count outside 2 to 8", {{"options", {"a", "b"}}, {"numChoices", 12}}, {"a", "b"}, 12},
        {"explicit zero", {{"numChoices", 0}}, empties(4), 0},
    };
    for (const Case& c : cases) {
        const PowerPointActivity a = read(c.map);
        EXPECT_EQ(a.options, c.options) << c.name;
        EXPECT_EQ(a.numChoices, c.numChoices) << c.name;
    }
}

TEST(PowerPointActivityTest, ValuesOfTheWrongKindMakeTheMapUnreadableAndTextsTakeAnyValue) {
    // One field of the wrong kind refuses the whole map rather than falling back to that field's
    // default. There is no conversion between kinds: 2.0 is no integer though it is whole, and 1
    // is no boolean. The last number is the largest unsigned 64-bit value and does not fit the
    // signed count.
    for (const Json& bad : {Json{{"schemaVersion", "2"}}, Json{{"schemaVersion", 2.0}}, Json{{"numChoices", 2.5}},
                            Json{{"multiSelect", "true"}}, Json{{"multiSelect", 1}}, Json{{"autoCloseSeconds", true}},
                            Json{{"showStrokeOrder", "yes"}}, Json{{"correctOptionIndex", Json::array()}},
                            Json{{"numChoices", 18446744073709551615ULL}}})
        EXPECT_FALSE(PowerPointActivity::fromMap(bad)) << bad.dump();
    EXPECT_FALSE(PowerPointActivity::fromMap(Json::array({1})));
    // Numbers where a text belongs keep their text form.
    const PowerPointActivity a =
        read(Json{{"id", 7}, {"question", 12}, {"character", 3.5}, {"lessonId", false}, {"tags", "not a list"}});
    EXPECT_EQ(a.id, QStringLiteral("7"));
    EXPECT_EQ(a.question, QStringLiteral("12"));
    EXPECT_EQ(a.character, QStringLiteral("3.5"));
    EXPECT_EQ(a.lessonId, QStringLiteral("false"));
    // Tags of the wrong kind are dropped and the map stays readable, unlike the number and boolean
    // fields above.
    EXPECT_FALSE(a.tags);
    // An unknown type is a multiple-choice activity that keeps its own text.
    const PowerPointActivity odd = read(Json{{"type", "Flip_Card"}});
    // Type names are matched with their case, so this one is not the flip card. The kind is worked
    // out from the text, and the text itself is what gets written back.
    EXPECT_EQ(odd.kind(), PowerPointActivityType::multipleChoice);
    EXPECT_EQ(odd.toMap()["type"], "Flip_Card");
}

TEST(PowerPointActivityTest, TheMapIsWrittenInItsKeyOrderAndReadsBackTrimmed) {
    // The keys are sent out of order on purpose. The ordered JSON type keeps the order of
    // insertion, so the order checked below can only come from toMap().
    const Json sent = {{"questionMode", "pinyin_to_hanzi"}, {"tags", {"p1"}}, {"question", "  山在哪里？ "},
                       {"options", {" 上 ", "山", "三 ", "闪"}}, {"id", "q1"}, {"template", "田字格"},
                       {"type", "multiple_choice"}, {"multiSelect", true}, {"autoPlay", false}, {"correctOptionIndex", 1}};
    const PowerPointActivity a = read(sent);
    const Json written = a.toMap();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    // Optional fields that were not sent, such as character, have no key at all, while fields with
    // defaults are written even if the sender left them out. The derived numChoices is therefore
    // explicit from here on and is not worked out again when the map is read back.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "schemaVersion", "type", "template", "autoPlay", "question", "options",
                                              "correctOptionIndex", "tags", "numChoices", "multiSelect",
                                              "hasCorrectAnswer", "playOnStart", "minimizeAfterStart", "autoClose",
                                              "autoCloseSeconds", "autoQuestionMode", "questionMode"}));
    // Reading keeps the spaces around the question and writing removes them, so the round trip
    // gives back this trimmed copy and not the activity it started from.
    PowerPointActivity trimmed = a;
    trimmed.question = QStringLiteral("山在哪里？");
    trimmed.options = {QStringLiteral("上"), QStringLiteral("山"), QStringLiteral("三"), QStringLiteral("闪")};
    EXPECT_EQ(read(written), trimmed);
    // Empty tags are not written.
    PowerPointActivity untagged = a;
    // A list that is set but empty loses its key, so it reads back as unset tags.
    untagged.tags = QStringList();
    EXPECT_FALSE(untagged.toMap().contains("tags"));
}

TEST(PowerPointActivityTest, TheKeyTitlesSubtitlesAndDialogLines) {
    const PowerPointActivity flip = read(Json{{"type", "flip_card"}, {"question", "山"}});
    // The key is id, schema version, type, slide number and question, joined by bars. A missing
    // part leaves its place empty, so the other parts do not shift: here the id is blank, and in
    // the next check the slide number. The question goes in untrimmed.
    EXPECT_EQ(presentationActivityKey(flip, 4), QStringLiteral("|2|flip_card|4|山"));
    EXPECT_EQ(presentationActivityKey(read(Json{{"id", "a"}, {"question", " x "}}), std::nullopt),
              QStringLiteral("a|2|multiple_choice|| x "));

    const PowerPointActivity pad = read(Json{{"type", "write_pad"}, {"template", "田字格"}, {"curriculumLevel", "P3"}});
    EXPECT_EQ(presentationActivityTitle(pad), QStringLiteral("Write Pad"));
    EXPECT_EQ(presentationActivitySubtitle(pad), QStringLiteral("Write Pad • 田字格 • P3"));
    // The title takes the trimmed character before the question and falls back to the type's
    // label, as the write pad above shows.
    EXPECT_EQ(presentationActivityTitle(read(Json{{"character", " 学 "}, {"question", "q"}})), QStringLiteral("学"));
    EXPECT_EQ(presentationActivityTitle(read(Json{{"question", " 朗读 "}})), QStringLiteral("朗读"));

    struct Case {
        Json map;
        QString heading;
        QStringList lines;
    };
    // The dialog lists all six options although numChoices is 4; that count limits only the answer
    // view. Lines for optional parts appear just when there is something to say: a showStrokeOrder
    // of false gives no line, the same as leaving it out. Without a character or a question the
    // heading is a fixed text for the type.
    const std::vector<Case> cases = {
        {{{"type", "multiple_choice"}, {"options", {"a", "b", "c", "d", "e", "f"}}, {"numChoices", 4}},
         QStringLiteral("Question coming soon"),
         {"A. a", "B. b", "C. c", "D. d", "E. e", "F. f", "Teacher pushed this activity from PowerPoint."}},
        {{{"type", "flip_card"}, {"character", "学"}, {"showStrokeOrder", true}, {"autoPlay", true}},
         QStringLiteral("学"),
         {"A flip card activity was pushed from the presentation.", "Focus character: 学",
          "Stroke order guidance is enabled.", "Auto-play is enabled for the teacher presentation.",
          "Look for the matching character, pinyin, or meaning from your teacher."}},
        {{{"type", "flip_card"}, {"showStrokeOrder", false}},
         QStringLiteral("Flip card activity"),
         {"A flip card activity was pushed from the presentation.",
          "Look for the matching character, pinyin, or meaning from your teacher."}},
        {{{"type", "write_pad"}, {"question", "写一写"}, {"template", "田字格"}},
         QStringLiteral("写一写"),
         {"A writing practice activity was pushed from the presentation.", "Grid template: 田字格",
          "Use your teacher instructions to practice writing the target content."}},
        {{{"type", "read_lesson"}, {"content", "太阳当空照。"}},
         QStringLiteral("Read lesson activity"),
         {"A reading lesson activity was pushed from the presentation.", "太阳当空照。",
          "Follow the lesson title and teacher guidance for the reading task."}},
        {{{"type", "game_launch"}},
         QStringLiteral("Game launch activity"),
         {"A game-related activity was pushed from the presentation.",
          "Stay in the classroom flow and follow the teacher for the next step."}},
    };
    for (const Case& c : cases) {
        const PresentationActivityBody body = presentationActivityBody(read(c.map));
        EXPECT_EQ(body.heading, c.heading) << c.map.dump();
        EXPECT_EQ(body.lines, c.lines) << c.map.dump();
    }
}

TEST(PresentationActivityEventTest, TheEventNeedsAReadableMapAndAnIntegerSlideNumber) {
    EXPECT_TRUE(readPresentationActivityEvent(Json{{"activity", {{"type", "flip_card"}}}, {"slideNumber", 3}}));
    // An empty activity map is enough for an event, and a missing slide number is merely unknown.
    EXPECT_EQ(readPresentationActivityEvent(Json{{"activity", Json::object()}})->slideNumber, std::nullopt);
    // A slide number of the wrong kind refuses the whole event, as does an activity that is
    // missing, no map or unreadable. The last map is well formed and fails by its size alone, with
    // a question of 71680 characters.
    for (const Json& bad : {Json{{"activity", {{"type", "flip_card"}}}, {"slideNumber", "3"}},
                            Json{{"activity", {{"type", "flip_card"}}}, {"slideNumber", 3.5}},
                            Json{{"activity", "flip_card"}}, Json::object(),
                            Json{{"activity", {{"schemaVersion", "2"}}}},
                            Json{{"activity", {{"question", std::string(70 * 1024, 'x')}}}}})
        EXPECT_FALSE(readPresentationActivityEvent(bad)) << bad.dump().substr(0, 80);
}

// Each test gets its own temporary folder with a store opened on it, so no history carries over
// from one test to the next.
class PresentationHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { prefs = Preferences::open(dir.path()); }
    // Events go through the real reader, as they would on a device. With the type fixed and no id,
    // two events differ in their key only by question and slide number. An empty slide is sent as
    // a JSON null.
    static PresentationActivityEvent event(const std::string& question, std::optional<qint64> slide = 1) {
        return *readPresentationActivityEvent(
            Json{{"activity", {{"type", "flip_card"}, {"question", question}}}, {"slideNumber", slide ? Json(*slide) : Json()}});
    }
    // This is a local time without a zone, which is why the stored text checked further down has
    // no zone suffix. The minute must be 0 to 59, or the time is invalid.
    QDateTime at(int minute) const { return QDateTime(QDate(2026, 3, 2), QTime(9, minute)); }
    // The questions come in the order of entries(), newest first.
    QStringList questions(const PresentationActivityHistory& h) const {
        QStringList out;
        for (const ReceivedPresentationActivity& e : h.entries()) out << e.activity.question;
        return out;
    }
    // Declared before prefs so that it is destroyed after it: the fixture lets go of the store
    // before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<Preferences> prefs;
};

TEST_F(PresentationHistoryTest, ARepeatIsTakenOnceAndAgainAfterACloseMovedToTheFront) {
    PresentationActivityHistory h;
    EXPECT_TRUE(h.take(event("山"), at(0)));
    // Only the key taken last is compared, not the whole history, which is why 山 is accepted again
    // once 水 has come between.
    EXPECT_FALSE(h.take(event("山"), at(1)));
    EXPECT_TRUE(h.take(event("水"), at(2)));
    EXPECT_TRUE(h.take(event("山"), at(3)));  // another key came between
    // The repeated activity moved to the front and its older entry went, so there are still two
    // entries and not three.
    EXPECT_EQ(questions(h), (QStringList{"山", "水"}));
    EXPECT_FALSE(h.take(event("山"), at(4)));
    // Forgetting the key is what a close does to the history: the entries stay, but the same
    // activity may be taken again at once.
    h.forgetLastKey();
    EXPECT_TRUE(h.take(event("山"), at(5)));
    EXPECT_EQ(questions(h), (QStringList{"山", "水"}));
    EXPECT_EQ(h.entries().front().receivedAt, at(5));
    // The same question on another slide is another activity.
    EXPECT_TRUE(h.take(event("山", 2), at(6)));
    EXPECT_EQ(h.entries().size(), 3);
}

TEST_F(PresentationHistoryTest, TheNinthActivityPushesTheOldestOutInMemoryAndInTheStore) {
    PresentationActivityHistory h;
    // Each question is received at the minute of its own number, so q9 is the newest and q1 is the
    // one to fall out.
    for (int i = 1; i <= 9; ++i) ASSERT_TRUE(h.take(event("q" + std::to_string(i)), at(i)));
    // The spaces around the room code are trimmed before the key is built, as the lookup below
    // shows.
    ASSERT_TRUE(h.save(prefs.get(), QStringLiteral(" 482913 ")));
    EXPECT_EQ(h.entries().size(), 8);
    EXPECT_EQ(h.entries().back().activity.question, QStringLiteral("q2"));
    // The key is spelt out here instead of coming from storageKey(), so a changed prefix, which
    // would orphan histories already on devices, fails this test.
    const std::optional<QString> stored = prefs->getString(QStringLiteral("classroom_presentation_activity_history_482913"));
    ASSERT_TRUE(stored);
    const Json list = Json::parse(stored->toStdString());
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0]["dedupKey"], "|2|flip_card|1|q9");
    EXPECT_EQ(list[0]["receivedAt"], "2026-03-02T09:09:00.000");

    PresentationActivityHistory again;
    EXPECT_EQ(again.load(prefs.get(), QStringLiteral("482913")), PresentationActivityHistory::Loaded::replaced);
    EXPECT_EQ(again.entries(), h.entries());
    // The last key comes back with the entries, so a restart does not let the newest activity in a
    // second time.
    EXPECT_EQ(again.lastKey(), QStringLiteral("|2|flip_card|1|q9"));
    EXPECT_FALSE(again.take(event("q9"), at(30)));  // the last one stays taken in
}

TEST_F(PresentationHistoryTest, StoredTextsThatAreNoListOrHoldUnreadableEntriesLeaveTheHistoryAsItWas) {
    const QString key = PresentationActivityHistory::storageKey(QStringLiteral("111111"));
    PresentationActivityHistory h;
    ASSERT_TRUE(h.take(event("山"), at(0)));
    struct Case {
        const char* stored;
        PresentationActivityHistory::Loaded loaded;
        int entries;
    };
    // A count of 1 has two meanings here. With kept it is the 山 entry from before, because one
    // unreadable map gives up the whole stored list; with replaced it is the default entry read
    // from the empty map. An empty list is still a valid list and replaces the history with
    // nothing.
    const std::vector<Case> cases = {
        {"{\"a\":1}", PresentationActivityHistory::Loaded::kept, 1},
        {"not json", PresentationActivityHistory::Loaded::kept, 1},
        {"[{\"activity\":{\"schemaVersion\":\"2\"}}]", PresentationActivityHistory::Loaded::kept, 1},
        {"[{\"slideNumber\":\"4\"}]", PresentationActivityHistory::Loaded::kept, 1},
        // Elements that are no maps are skipped; an entry without its fields reads with the defaults.
        {"[3, \"x\", {}]", PresentationActivityHistory::Loaded::replaced, 1},
        {"[]", PresentationActivityHistory::Loaded::replaced, 0},
        {"", PresentationActivityHistory::Loaded::emptied, 0},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy holding the one entry, so no case sees what an
        // earlier one loaded.
        PresentationActivityHistory shown = h;
        prefs->setString(key, QString::fromUtf8(c.stored));
        EXPECT_EQ(shown.load(prefs.get(), QStringLiteral("111111")), c.loaded) << c.stored;
        EXPECT_EQ(shown.entries().size(), c.entries) << c.stored;
        // The room counts as loaded even when its stored text was unusable and the old entries
        // were kept.
        EXPECT_EQ(shown.loadedRoom(), QStringLiteral("111111"));
    }
    prefs->setString(key, QStringLiteral("[{}]"));
    PresentationActivityHistory defaults;
    defaults.load(prefs.get(), QStringLiteral("111111"));
    ASSERT_EQ(defaults.entries().size(), 1);
    // An entry without a time reads as the start of the epoch, which makes it older than any real
    // one.
    EXPECT_EQ(defaults.entries()[0].receivedAt, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(defaults.entries()[0].dedupKey, QString());
    EXPECT_EQ(defaults.entries()[0].activity.type, QStringLiteral("multiple_choice"));
    // No stored value at all empties it; a blank code does nothing.
    PresentationActivityHistory none = h;
    EXPECT_EQ(none.load(prefs.get(), QStringLiteral("222222")), PresentationActivityHistory::Loaded::emptied);
    EXPECT_TRUE(none.entries().isEmpty());
    // A blank code is refused before anything changes, and save() reports the same refusal as
    // false.
    EXPECT_EQ(none.load(prefs.get(), QStringLiteral("  ")), PresentationActivityHistory::Loaded::nothing);
    EXPECT_FALSE(none.save(prefs.get(), QStringLiteral(" ")));
}

TEST_F(PresentationHistoryTest, TheHistoriesOfTheTenMostRecentRoomsAreKept) {
    // Each call uses a new history with a single entry, so the given minute alone decides how
    // recent the room is.
    auto saveRoom = [&](int room, int minute) {
        PresentationActivityHistory h;
        h.take(event("q"), at(minute));
        return h.save(prefs.get(), QString::number(100000 + room));
    };
    // Room 1 is saved at 09:19 and room 10 at 09:10, so age runs against the order of saving.
    // Dropping the room that was saved first would remove the wrong one.
    for (int room = 1; room <= 10; ++room) ASSERT_TRUE(saveRoom(room, 20 - room));  // room 10 is the oldest
    auto stored = [&] {
        int n = 0;
        // Only keys with the history prefix are counted, so other preferences do not affect the
        // limit of 10.
        for (const QString& k : prefs->getKeys()) n += k.startsWith(PresentationActivityHistory::kKeyPrefix) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(stored(), 10);
    // A room seen before writes over its own history only.
    ASSERT_TRUE(saveRoom(3, 25));
    EXPECT_EQ(stored(), 10);
    // A new room's history drops the oldest room's.
    ASSERT_TRUE(saveRoom(11, 30));
    EXPECT_EQ(stored(), 10);
    EXPECT_FALSE(prefs->containsKey(PresentationActivityHistory::storageKey(QStringLiteral("100010"))));
    EXPECT_TRUE(prefs->containsKey(PresentationActivityHistory::storageKey(QStringLiteral("100011"))));
    // An unreadable history counts as the oldest.
    prefs->setString(PresentationActivityHistory::storageKey(QStringLiteral("100009")), QStringLiteral("{"));
    ASSERT_TRUE(saveRoom(12, 31));
    EXPECT_FALSE(prefs->containsKey(PresentationActivityHistory::storageKey(QStringLiteral("100009"))));
    EXPECT_TRUE(prefs->containsKey(PresentationActivityHistory::storageKey(QStringLiteral("100008"))));
    // Other keys are never touched.
    prefs->setBool(QStringLiteral("room_lead_joins_game_v1"), true);
    // This eleventh history makes the store drop one again, while the setting without the history
    // prefix stays.
    ASSERT_TRUE(saveRoom(13, 32));
    EXPECT_TRUE(prefs->containsKey(QStringLiteral("room_lead_joins_game_v1")));
}

TEST(PresentationMcqTest, ShownOptionsFollowTheChoiceCount) {
    const Json six = {{"options", {"a", "b", "c", "d", "e", "f"}}};
    Json four = six;
    four["numChoices"] = 4;
    // The first four options are shown. Since an explicit count is read unchecked, the view's list
    // has to cope with any number: 9 gives the six there are and -1 gives none.
    EXPECT_EQ(PresentationMcq(read(four), 2).shownOptions(), (QStringList{"a", "b", "c", "d"}));
    Json many = six;
    many["numChoices"] = 9;
    EXPECT_EQ(PresentationMcq(read(many), 2).shownOptions().size(), 6);
    Json none = six;
    none["numChoices"] = -1;
    EXPECT_TRUE(PresentationMcq(read(none), 2).shownOptions().isEmpty());
}

TEST(PresentationMcqTest, AnswersCarryTheChosenIndicesAndTapsStopOnceSubmitted) {
    // A UTC time, so the submitted text ends in Z.
    const QDateTime when(QDate(2026, 3, 2), QTime(9, 30, 5), Qt::UTC);
    PresentationMcq single(read(Json{{"id", "q1"}, {"options", {"a", "b", "c", "d"}}}), 3);
    EXPECT_FALSE(single.answer(QStringLiteral("Ann"), when));  // nothing chosen
    // In a single choice the later tap replaces the earlier one, and tapping the chosen option
    // again keeps it. Taps on 1, 3 and 3 therefore leave 3. Index 4 lies past the four options and
    // is refused.
    single.tap(1);
    single.tap(3);
    single.tap(3);
    EXPECT_FALSE(single.tap(4));
    const Json a = *single.answer(QStringLiteral("Ann"), when);
    // Ordered JSON objects are equal only if their keys are in the same order too, so this also
    // fixes the order in which the answer is written.
    EXPECT_EQ(a, (Json{{"activityId", "q1"}, {"nickname", "Ann"}, {"slideNumber", 3}, {"multiSelect", false},
                       {"selectedIndex", 3}, {"selectedIndices", {3}}, {"submittedAt", "2026-03-02T09:30:05.000Z"}}));
    // Building an answer does not lock the choice; only this call does. The caller can thus hold
    // it back until the answer has really gone out. Afterwards the choice is still readable, but
    // no second answer is given.
    single.markSubmitted();
    EXPECT_FALSE(single.tap(0));
    EXPECT_EQ(single.chosen(), QList<int>{3});
    EXPECT_FALSE(single.answer(QStringLiteral("Ann"), when));

    PresentationMcq multi(read(Json{{"options", {"a", "b", "c", "d"}}, {"multiSelect", true}}), std::nullopt);
    // Several choices toggle: the taps leave 3, then 1 and 3, then 1, then 0 and 1. The answer
    // lists them sorted, not in the order of the taps.
    for (int i : {3, 1, 3, 0}) multi.tap(i);
    const Json m = *multi.answer(QStringLiteral("Bo"), when);
    // Unknown values are written as null and not left out: reading a const JSON object by key
    // requires that the key exists.
    EXPECT_EQ(m["activityId"], nullptr);
    EXPECT_EQ(m["slideNumber"], nullptr);
    // With several choices allowed there is no single index, so readers must use selectedIndices,
    // which is filled in both modes.
    EXPECT_EQ(m["selectedIndex"], nullptr);
    EXPECT_EQ(m["selectedIndices"], Json::array({0, 1}));
    EXPECT_TRUE(m["multiSelect"].get<bool>());
}

}  // namespace
}  // namespace quillon::test
