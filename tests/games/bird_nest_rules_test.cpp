// The bird nest rules without a widget, on the manual game time with a
// seeded source: the nest options, the characters across games, stars, the
// clock, drops with their delays, pause, and the room's payloads and notes.

#include "app/custom_code/games/bird_nest/bird_game_rules.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/loomwork/util/random_source.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Runs the bird nest rules with no screen: a test makes a game, calls the methods a drop, a pause
// or a room event would reach, steps the manual time and reads the state. Sounds, spoken
// syllables, music and game ends come back through callbacks into the fixture, and what a player
// sends to the room lands in a recording link. A solo game has to be initialised before a drop, a
// room game needs its link and then a round. The payload readers are plain functions, checked
// without a game. The static set of used characters is emptied around each test.
ZiDataStruct zi(const char16_t* z, const char* pinyin) {
    return ZiDataStruct({.zi = QString::fromUtf16(z), .pinyin = QString::fromLatin1(pinyin)});
}

// Keeps order and repeats, so a test can compare the list itself where order matters and turn it
// into a set where it does not.
QStringList zis(const QList<ZiDataStruct>& list) {
    QStringList out;
    for (const ZiDataStruct& z : list) out << z.zi();
    return out;
}

// Keeps each call in the order it came, so a test can tell a score sent twice from one sent once.
// It is handed over as a plain pointer, so tests declare it before the game and it outlives it.
struct Room : BirdRoomLink {
    void broadcastProgress(const QString& action, const Json& payload) override { notes.append({action, payload}); }
    void reportScore(qint64 score) override { scores.append(score); }
    void reportRoundComplete(bool cleared) override { completes.append(cleared); }
    QList<std::pair<QString, Json>> notes;
    QList<qint64> scores;
    QList<bool> completes;
};

class BirdRulesTest : public ::testing::Test {
protected:
    void SetUp() override { BirdGameRules::usedCharacters().clear(); }
    void TearDown() override { BirdGameRules::usedCharacters().clear(); }

    // The lesson is captured by value, as the parameter is gone when the callback runs. The other
    // callbacks write into this fixture, so a game must not outlive it. Games made in one test
    // share the time and the random source, so the draws of one game depend on those before it.
    std::unique_ptr<BirdGameRules> make(QList<ZiDataStruct> lesson, bool inRoom = false,
                                        std::optional<QString> nickname = std::nullopt) {
        auto r = std::make_unique<BirdGameRules>(std::nullopt, inRoom, nickname, random, &time.delays, &time.frames);
        r->lesson = [lesson] { return lesson; };
        r->onSound = [this](const QString& s) { sounds << s; };
        r->onPinyin = [this](const QString& s) { said << s; };
        r->onMusic = [this](bool on) { music = on; ++musicCalls; };
        r->onSoloComplete = [this] { ++soloEnds; };
        r->onWrongAnswer = [this] { ++mascotWrong; };
        return r;
    }
    // The neighbour on the right, wrapping round: with nest 2 right it gives 0. It can never be
    // the right nest itself.
    static int wrongNest(const BirdGameRules& r) { return (r.correctNestIndex() + 1) % BirdNest::kNests; }

    ManualGameTime time;
    // A fixed seed gives the same shuffles on each run, so a failure can be repeated.
    SeededRandomSource random{11};
    QStringList sounds, said;
    bool music = false;
    int musicCalls = 0, soloEnds = 0, mascotWrong = 0;
};

TEST_F(BirdRulesTest, EveryCharacterGetsItsSyllableAndTwoDifferentWrongOnes) {
    const QStringList fallback = BirdGameRules::fallbackSyllables();
    struct Case {
        const char* name;
        QList<ZiDataStruct> lesson;
    };
    // Each lesson leaves too few wrong syllables of its own. A single character has none, so both
    // come from the fallback. For a character read shi4 the homophone lesson offers only shi2,
    // since the other shi4 would be a second right answer. The last one has a right syllable that
    // the fallback could offer again as a wrong one.
    const Case cases[] = {
        {"one character", {zi(u"山", "shan1")}},
        {"homophones", {zi(u"是", "shi4"), zi(u"事", "shi4"), zi(u"十", "shi2")}},
        {"a right syllable among the fallback ones", {zi(u"妈", "ma1"), zi(u"好", "hao3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = make(c.lesson);
        // The random source runs on from game to game, so the twenty games try different orders
        // and nest positions.
        for (int game = 0; game < 20; ++game) {
            r->_initializeGame();
            for (int q = 0; q < c.lesson.size(); ++q) {
                ASSERT_TRUE(r->currentZi());
                const QString p = r->currentZi()->pinyin();
                const QStringList options = r->nestOptions();
                ASSERT_EQ(options.size(), 3);
                EXPECT_EQ(options.at(r->correctNestIndex()), p);
                EXPECT_EQ(options.count(p), 1) << "the right syllable once";
                EXPECT_EQ(QSet<QString>(options.begin(), options.end()).size(), 3) << "three different syllables";
                QSet<QString> lessonSyllables;
                for (const ZiDataStruct& z : c.lesson) lessonSyllables.insert(z.pinyin());
                for (const QString& o : options)
                    EXPECT_TRUE(lessonSyllables.contains(o) || fallback.contains(o)) << o.toStdString();
                // Moves on without a drop. The call after the last character ends the game, and
                // the next _initializeGame starts afresh.
                r->_loadNextCharacter();
            }
        }
    }
}

TEST_F(BirdRulesTest, FreshCharactersComeFirstAcrossGamesAndTheSetEmptiesOnceAllAreUsed) {
    const QList<ZiDataStruct> lesson = {zi(u"山", "shan1"), zi(u"水", "shui3"), zi(u"火", "huo3"), zi(u"木", "mu4")};
    auto r = make(lesson);
    BirdGameRules::usedCharacters() = {QStringLiteral("山"), QStringLiteral("水")};
    const QStringList first = zis(r->_getAvailableCharacters());
    // Fresh characters may come in either order, so they are compared as a set; the used ones
    // behind them have a fixed order.
    EXPECT_EQ(QSet<QString>(first.begin(), first.begin() + 2), (QSet<QString>{QStringLiteral("火"), QStringLiteral("木")}));
    EXPECT_EQ(first.mid(2), (QStringList{QStringLiteral("山"), QStringLiteral("水")})) << "the used ones in lesson order";

    BirdGameRules::usedCharacters() = {QStringLiteral("山"), QStringLiteral("水"), QStringLiteral("火"), QStringLiteral("木")};
    EXPECT_EQ(zis(r->_getAvailableCharacters()), zis(lesson)) << "all used: the lesson as it stands";
    EXPECT_TRUE(BirdGameRules::usedCharacters().isEmpty());

    // A whole game asks every character once and marks each used; no lesson plays the eight fallback ones.
    auto none = make({});
    // The set was just found empty, so the eight characters counted at the end were all marked by
    // this one game.
    none->_initializeGame();
    QStringList asked;
    while (!none->gameCompleted()) {
        asked << none->currentZi()->zi();
        none->_loadNextCharacter();
    }
    const QStringList fallback = zis(BirdGameRules::fallbackCharacters());
    EXPECT_EQ(QSet<QString>(asked.begin(), asked.end()), QSet<QString>(fallback.begin(), fallback.end()));
    // The count matters beside the set comparison above, which would not notice a character asked
    // twice.
    EXPECT_EQ(asked.size(), 8);
    EXPECT_EQ(BirdGameRules::usedCharacters().size(), 8);
}

TEST_F(BirdRulesTest, StarsByModeScoreAndMistakes) {
    struct Case {
        GameMode mode;
        int score, mistakes, total, stars;
    };
    // In the nest game the stars fall with mistakes measured against the number of characters: one
    // mistake costs one star of eight characters but two of two. In pinyinSelection the score
    // decides and mistakes do not count: 13 of 15 with nine mistakes still gives three stars, 9 of
    // 15 with none gives one.
    const Case cases[] = {
        {GameMode::birdNest, 8, 0, 8, 3}, {GameMode::birdNest, 8, 1, 8, 2},  {GameMode::birdNest, 8, 2, 8, 2},
        {GameMode::birdNest, 8, 3, 8, 1}, {GameMode::birdNest, 2, 1, 2, 1},  {GameMode::birdNest, 2, 0, 2, 3},
        {GameMode::pinyinSelection, 9, 0, 15, 1}, {GameMode::pinyinSelection, 10, 5, 15, 2},
        {GameMode::pinyinSelection, 12, 0, 15, 2}, {GameMode::pinyinSelection, 13, 9, 15, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BirdGameRules::starsFor(c.mode, c.score, c.mistakes, c.total), c.stars)
            << int(c.mode) << " " << c.score << " " << c.mistakes << "/" << c.total;
}

TEST_F(BirdRulesTest, TheClockCountsMinutesPastAnHourAndStopsWhilePaused) {
    auto r = make({zi(u"山", "shan1")});
    r->_initializeGame();
    EXPECT_EQ(r->timeText(), QStringLiteral("00:00"));
    EXPECT_TRUE(music);
    time.advance(7000, 500);
    EXPECT_EQ(r->timeText(), QStringLiteral("00:07"));
    // The 7 seconds already played are taken off, which brings the clock to 3599 s, the last
    // second before the hour.
    time.advance(3599 * 1000 - 7000, 100);
    EXPECT_EQ(r->timeText(), QStringLiteral("59:59"));
    time.advance(1000, 100);
    EXPECT_EQ(r->timeText(), QStringLiteral("60:00"));

    // Paused: no tick, no music; resumed: both again, the paused time not counted.
    r->togglePause();
    EXPECT_FALSE(music);
    EXPECT_FALSE(r->clockRunning());
    time.advance(5000, 100);
    EXPECT_EQ(r->timeText(), QStringLiteral("60:00"));
    r->_onDragToNest(r->correctNestIndex());
    EXPECT_EQ(r->score(), 0) << "a paused game takes no drop";
    r->togglePause();
    EXPECT_TRUE(music);
    // 40 minutes on top of 60 give 100:00, so the minutes may take three digits. Had the 5 paused
    // seconds counted, it would read 100:05.
    time.advance(40 * 60 * 1000, 100);
    EXPECT_EQ(r->timeText(), QStringLiteral("100:00"));
}

TEST_F(BirdRulesTest, AWrongDropShakesAndKeepsTheCharacterARightOneMovesOnAfterItsDelay) {
    auto r = make({zi(u"山", "shan1"), zi(u"水", "shui3")});
    r->_initializeGame();
    time.advance(300);
    ASSERT_EQ(said.size(), 1) << "the character's syllable is said 300 ms after it shows";
    const QString first = r->currentZi()->zi();
    EXPECT_EQ(said.first(), r->currentZi()->pinyin());

    r->_onDragToNest(wrongNest(*r));
    EXPECT_EQ(r->mistakes(), 1);
    EXPECT_TRUE(r->showFeedback());
    EXPECT_FALSE(r->lastAnswerCorrect());
    // Both sounds of a wrong drop come at once, while the sound of a right one waits half a
    // second, as checked further down.
    EXPECT_EQ(sounds, (QStringList{QStringLiteral("drop"), QStringLiteral("wrong")}));
    EXPECT_EQ(mascotWrong, 1);
    EXPECT_FALSE(r->canDrag());
    r->_onDragToNest(r->correctNestIndex());
    EXPECT_EQ(r->score(), 0) << "no drop while the feedback shows";
    // 990 ms and then 20 more close in on the 1000 ms of feedback from both sides, so a delay that
    // is clearly shorter or longer fails.
    time.advance(990);
    EXPECT_TRUE(r->showFeedback());
    time.advance(20);
    EXPECT_FALSE(r->showFeedback());
    EXPECT_EQ(r->currentZi()->zi(), first);

    r->_onDragToNest(r->correctNestIndex());
    EXPECT_EQ(r->score(), 1);
    EXPECT_TRUE(r->lastAnswerCorrect());
    // The steps add up from the drop: nothing at 490 ms, the sound by 510, the old character still
    // there at 1190 and the next one by 1210. That places the sound at 500 ms and the change at
    // 1200.
    time.advance(490);
    EXPECT_FALSE(sounds.contains(QStringLiteral("correct")));
    time.advance(20);
    EXPECT_EQ(sounds.last(), QStringLiteral("correct"));
    time.advance(680);
    EXPECT_EQ(r->currentZi()->zi(), first);
    time.advance(20);
    EXPECT_NE(r->currentZi()->zi(), first);
    EXPECT_FALSE(r->showFeedback());

    // The last right drop ends the game once, 1.2 s later; then drops are ignored.
    r->_onDragToNest(r->correctNestIndex());
    time.advance(1200);
    EXPECT_TRUE(r->gameCompleted());
    EXPECT_EQ(soloEnds, 1);
    EXPECT_EQ(sounds.last(), QStringLiteral("win"));
    EXPECT_FALSE(music);
    EXPECT_EQ(r->starCount(), 1) << "one mistake of two characters";
    EXPECT_EQ(r->_calculateStars(), QStringLiteral("⭐"));
    r->_onDragToNest(r->correctNestIndex());
    // Longer than the 1.2 s that lead from a right drop to the end, so a second end set off by the
    // late drop would show up here.
    time.advance(1300);
    EXPECT_EQ(r->score(), 2);
    EXPECT_EQ(soloEnds, 1) << "a finished game is not awarded twice";
}

TEST_F(BirdRulesTest, TheLeadsRoundIsTheWholeShuffledListWithEachCharactersNests) {
    QList<ZiDataStruct> lesson;
    // 260 characters are more than the 200 a round carries. Strokes and medians alone are 6000
    // characters a record, so 200 whole records would take over a million bytes. The syllables
    // repeat every four characters, so even the short lesson below has each one twice.
    for (int i = 0; i < 260; ++i)
        lesson.append(ZiDataStruct({.zi = QString(QChar(0x4E00 + i)),
                                    .strokes = QString(4000, QLatin1Char('M')),
                                    .medians = QString(2000, QLatin1Char('1')),
                                    .pinyin = QStringLiteral("yi%1").arg(i % 4 + 1),
                                    .translation = QStringLiteral("one")}));
    auto lead = make(lesson.mid(0, 8), true, QStringLiteral("Ms Chen"));
    const Json round = lead->buildRound(0);
    const BirdRound read = readBirdRound(round);
    ASSERT_EQ(read.kind, BirdRound::Kind::characters);
    EXPECT_EQ(read.characters.size(), 8) << "the character on the lead's egg is in the round too";
    // The lead plays the same round, so its current character has to stay at the head of the list
    // that is sent.
    EXPECT_EQ(read.characters.first().zi(), lead->currentZi()->zi());
    for (int i = 0; i < read.characters.size(); ++i) {
        EXPECT_EQ(read.nestOptions.at(i).at(read.correctIndexes.at(i)), read.characters.at(i).pinyin());
        // The whole object is compared, so strokes, medians or a translation slipping into the
        // payload would fail here.
        EXPECT_EQ(round["characters"][size_t(i)]["ziData"], (Json{{"zi", read.characters.at(i).zi().toStdString()},
                                                                  {"pinyin", read.characters.at(i).pinyin().toStdString()}}))
            << "only the character and its pinyin travel";
    }
    // A lesson of whole records: 200 of them travel, and the round with its envelope fits the relay's 64 KiB frame.
    auto big = make(lesson, true, QStringLiteral("Ms Chen"));
    Json bigRound = big->buildRound(0);
    EXPECT_EQ(bigRound["characters"].size(), 200u);
    const Json frame = {{"type", "classroom_game_event"}, {"event", "round_data"}, {"target", "all"},
                        {"data", bigRound}, {"from", "Ms Chen"}};
    // The limit is 65536 - 512 = 65024 bytes, about 325 for each of the 200 entries with its
    // nests.
    EXPECT_LT(frame.dump().size(), 64u * 1024u - 512u);

    auto builder = std::make_unique<BirdGameRules>(GameMode::pinyinSelection, true, QStringLiteral("Ms Chen"), random,
                                                   &time.delays, &time.frames);
    // In this mode the round carries only its name and no characters.
    EXPECT_EQ(builder->buildRound(0), (Json{{"mode", "pinyin_builder"}}));
}

TEST_F(BirdRulesTest, RoundPayloadsOfTheWrongShapeAreRefusedCutOrGetLocalOptions) {
    const Json entry = {{"ziData", {{"zi", "山"}, {"pinyin", "shan1"}}}, {"nestOptions", {"shui3", "shan1", "ma1"}},
                        {"correctNestIndex", 1}};
    // One bad entry refuses the whole round, though the first is good. A payload whose characters
    // are no list, or that is no object, is not refused but counted as some other kind.
    EXPECT_EQ(readBirdRound(Json{{"characters", {entry, "山"}}}).kind, BirdRound::Kind::refused);
    EXPECT_EQ(readBirdRound(Json{{"characters", {Json{{"ziData", "山"}}}}}).kind, BirdRound::Kind::refused);
    EXPECT_EQ(readBirdRound(Json{{"characters", "山"}}).kind, BirdRound::Kind::other);
    EXPECT_EQ(readBirdRound(Json::array()).kind, BirdRound::Kind::other);
    EXPECT_EQ(readBirdRound(Json{{"mode", "pinyin_builder"}}).kind, BirdRound::Kind::pinyinBuilder);

    Json many = Json::array();
    for (int i = 0; i < 250; ++i) many.push_back(entry);
    // A round that is too long is cut and not refused, at the same 200 the lead sends at most.
    EXPECT_EQ(readBirdRound(Json{{"characters", many}}).characters.size(), 200);

    struct Options {
        Json options;
        Json index;
        bool kept;
    };
    // Nests are kept only if they are exactly three different, non-empty strings with a whole
    // number from 0 to 2 as index. The text "1" does not pass for the number 1.
    const Options cases[] = {
        {{"shui3", "shan1", "ma1"}, 1, true},     {{"shui3", "shan1"}, 1, false},
        {{"shui3", "shan1", "shan1"}, 1, false},  {{"shui3", "shan1", ""}, 1, false},
        {{"shui3", "shan1", 3}, 1, false},        {{"shui3", "shan1", "ma1"}, 3, false},
        {{"shui3", "shan1", "ma1"}, -1, false},   {{"shui3", "shan1", "ma1"}, "1", false},
        {{"shui3", "shan1", "ma1", "ba1"}, 1, false},
    };
    for (const Options& c : cases) {
        Json e = {{"zi", "山"}, {"pinyin", "shan1"}, {"nestOptions", c.options}, {"correctNestIndex", c.index}};
        // Bad nests do not refuse the entry: the character stays and its options come back empty,
        // which tells the game to make its own.
        const BirdRound r = readBirdRound(Json{{"characters", {e}}});
        ASSERT_EQ(r.kind, BirdRound::Kind::characters) << c.options.dump();
        EXPECT_EQ(r.characters.first().zi(), QStringLiteral("山")) << "read from the entry itself";
        EXPECT_EQ(r.nestOptions.first().isEmpty(), !c.kept) << c.options.dump() << " " << c.index.dump();
    }

    // The note has to be an object with a text as zi, and nextZi must be a text if it is there.
    // Missing fields are filled in: fromZi from zi, nextPinyin with an empty string.
    EXPECT_FALSE(readCorrectNest(Json{{"zi", 5}}));
    EXPECT_FALSE(readCorrectNest(Json{{"zi", "山"}, {"nextZi", Json::array()}}));
    EXPECT_FALSE(readCorrectNest(Json("山")));
    const std::optional<CorrectNestNote> note = readCorrectNest(Json{{"zi", "山"}, {"nextZi", "水"}});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->fromZi, QStringLiteral("山")) << "fromZi defaults to zi";
    EXPECT_EQ(note->nextPinyin, QString());
}

TEST_F(BirdRulesTest, ARoomGameFollowsNotesForItsCharacterAndReportsItsWholeScoreOnce) {
    Room room;
    auto r = make({}, true, QStringLiteral("Ann"));
    r->setRoomLink(&room);
    EXPECT_TRUE(r->isWaiting());
    const QList<ZiDataStruct> list = {zi(u"山", "shan1"), zi(u"水", "shui3"), zi(u"火", "huo3"), zi(u"木", "mu4")};
    QList<BirdRoundEntry> entries;
    // The right syllable always lies in nest 1, so a drop there is right for each character of
    // this round.
    for (const ZiDataStruct& z : list) entries.append({z, {QStringLiteral("ge4"), z.pinyin(), QStringLiteral("ma1")}, 1});
    r->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload(entries)});
    ASSERT_EQ(r->currentZi()->zi(), QStringLiteral("山"));
    EXPECT_EQ(r->nestOptions(), (QStringList{QStringLiteral("ge4"), QStringLiteral("shan1"), QStringLiteral("ma1")}));

    // Ann's right drop is told to the room.
    r->_onDragToNest(1);
    ASSERT_EQ(room.notes.size(), 1);
    // The note names the next character with its pinyin, so that the others can move on to it even
    // if their own list lacks it.
    EXPECT_EQ(room.notes.first().second,
              (Json{{"zi", "山"}, {"pinyin", "shan1"}, {"fromZi", "山"}, {"nextZi", "水"}, {"nextPinyin", "shui3"}}));
    time.advance(1200);
    ASSERT_EQ(r->currentZi()->zi(), QStringLiteral("水"));

    const auto note = [](const char* from, Json payload) {
        return ProgressEvent{QString::fromLatin1(BirdNest::kCorrectNest), std::move(payload), QString::fromUtf8(from)};
    };
    // Another character's note, an own note and a wrongly typed one leave Ann where she is.
    r->_onProgressFromOther(note("Bo", {{"zi", "火"}, {"fromZi", "火"}, {"nextZi", "木"}}));
    r->_onProgressFromOther(note("Ann", {{"zi", "水"}, {"nextZi", "火"}}));
    r->_onProgressFromOther(note("Bo", {{"zi", "水"}, {"nextZi", 3}}));
    time.advance(1300);
    EXPECT_EQ(r->currentZi()->zi(), QStringLiteral("水"));

    // Bo answers Ann's character: a banner, no drop counts here, and 1.2 s later Ann is on Bo's next one.
    r->_onProgressFromOther(note("Bo the very long nickname", {{"zi", "水"}, {"nextZi", "木"}, {"nextPinyin", "mu4"}}));
    EXPECT_EQ(r->peerBanner(), QStringLiteral("✓ Bo the very long → 水"));
    EXPECT_TRUE(r->takenByPeer());
    // Nest 1 would be right, but the character is already taken, so the score stays at the one Ann
    // earned herself.
    r->_onDragToNest(1);
    EXPECT_EQ(r->score(), 1);
    time.advance(1200);
    EXPECT_EQ(r->currentZi()->zi(), QStringLiteral("木")) << "火 is skipped";
    EXPECT_EQ(r->nestOptions().at(r->correctNestIndex()), QStringLiteral("mu4"));
    time.advance(300);
    EXPECT_FALSE(r->peerBanner());

    // A note that leaves nothing to answer completes: the whole score once, then a cleared round.
    r->_onProgressFromOther(note("Bo", {{"zi", "木"}, {"nextZi", ""}}));
    time.advance(1200);
    EXPECT_TRUE(r->gameCompleted());
    EXPECT_EQ(room.scores, (QList<qint64>{1}));
    EXPECT_EQ(room.completes, (QList<bool>{true}));
    EXPECT_EQ(soloEnds, 0) << "no dialog in a room";
    // The score went out when the game completed, so stopping the round afterwards must not send
    // it again.
    r->_onRoundStopFromEngine();
    EXPECT_EQ(room.scores.size(), 1);

    // A round stopped before the player's end still brings its score; an empty round completes with none.
    r->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload(entries)});
    // A new round counts from 0, so this one drop reports 1 and not 2.
    r->_onDragToNest(1);
    r->_onRoundStopFromEngine();
    EXPECT_EQ(room.scores, (QList<qint64>{1, 1}));
    r->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload({})});
    EXPECT_TRUE(r->gameCompleted());
    EXPECT_EQ(room.scores.last(), 0);
    // One completion is from the first round and one from the empty one; the round that was
    // stopped early reported a score but no completion.
    EXPECT_EQ(room.completes.size(), 2);

    // A refused round keeps the state.
    r->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload(entries)});
    const QString shown = r->currentZi()->zi();
    // The entry 5 is no object, so the round is refused as a whole and Ann keeps playing the one
    // she has.
    r->_onRoundStartFromEngine(RoundStartEvent{Json{{"characters", {5}}}});
    EXPECT_EQ(r->currentZi()->zi(), shown);
    EXPECT_FALSE(r->gameCompleted());
}

TEST_F(BirdRulesTest, ANoteNamingACharacterMissingHereIsPutFirstWithNestsOfItsOwn) {
    Room room;
    auto r = make({}, true, QStringLiteral("Ann"));
    r->setRoomLink(&room);
    QList<BirdRoundEntry> entries;
    for (const ZiDataStruct& z : {zi(u"山", "shan1"), zi(u"水", "shui3")})
        entries.append({z, {QStringLiteral("ge4"), z.pinyin(), QStringLiteral("ma1")}, 1});
    r->_onRoundStartFromEngine(RoundStartEvent{birdRoundPayload(entries)});
    // 鸟 is in none of Ann's entries. Taking over the nests of 水 would put shui3 in the right
    // place, so the game has to make nests around niao3.
    r->_onProgressFromOther(ProgressEvent{QStringLiteral("correct_nest"),
                                          Json{{"zi", "山"}, {"nextZi", "鸟"}, {"nextPinyin", "niao3"}},
                                          QStringLiteral("Bo")});
    time.advance(1200);
    ASSERT_EQ(r->currentZi()->zi(), QStringLiteral("鸟"));
    EXPECT_EQ(r->nestOptions().at(r->correctNestIndex()), QStringLiteral("niao3"))
        << "not the round's nests of another character";
    EXPECT_EQ(r->queue().size(), 1);
}

}  // namespace
}  // namespace quillon
