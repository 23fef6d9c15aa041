/*
 * Holds the recipes for pictures of games caught in a chosen state. Each recipe is a closure that
 * builds a control on a stage, then brings it to its state by taps, by calls on its rules, by
 * messages from a scripted room and by moving the stage's clock. In a room view the round
 * controller comes first, then the control, then the lead's round, then the other pupils'
 * messages. Most clock steps are chosen to stop inside or just after an effect, so changing one
 * changes what is seen. The recipes are collected once and run only when called.
 */
#include "tests/screens/gallery_game_views.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"
#include "app/pages/card/game/game_pages.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/games/tetris/tetris_round.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "tests/games/reading_passage_fakes.h"

#include <QTimer>

#include <algorithm>

namespace quillon::test {

using Json = nlohmann::ordered_json;

// The stage starts from the program's game context and swaps in its own playback, frames, delays
// and random source. These are pointers to members of the stage, so the stage has to outlive the
// controls built on it.
GalleryGameStage::GalleryGameStage()
    : playback(std::make_shared<FakeAudioPlayerFactory>(sounds), std::make_shared<FakeSpeechEngineFactory>(sounds),
               std::make_shared<FakePlaybackTimer>(sounds), [] { return std::nullopt; }),
      game(appGameContext()) {
    // The stage's playback looks for its files in the same folder as the program's playback
    // service, although its players, speech engine and timer are fakes.
    playback.setAssetsFolder(PlaybackService::instance().assetsFolder());
    game.playback = &playback;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    game.haptic = nullptr;
}

// The controller is made at the first call, and that call alone decides role and nickname. Later
// calls get the same object whatever they pass, so a view has to ask for one role throughout.
RoundController& GalleryGameStage::rounds(bool lead, const std::optional<QString>& nickname) {
    if (!roundController) {
        // The room state is set before the controller is made, so the controller starts in a room
        // with two pupils. It replaces a state set earlier on the session; a view with its own
        // room must set that again after the first call.
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        roundController = std::make_unique<RoundController>(lead, nickname, session, 1, timers);
    }
    return *roundController;
}

namespace {

// Pinyin rain: the level-up overlay of a solo game, a pupil waiting for the
// room's round, the banner of another player's right answer, a pupil out of
// lives waiting for the round's end, and a lead who only watches.
void addPinyinRain(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("pinyin_rain_level_up"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new PinyinRainControl(window, true, false, std::nullopt, nullptr, stage.game);
                         // Five right answers bring up the level-up overlay. The right index is
                         // asked for again in each pass because the question changes, and 720 ms
                         // pass after each tap, 3600 ms in all.
                         for (int i = 0; i < 5; ++i) {
                             c->tapChoice(c->rules().correctIndex());
                             stage.time.advance(720);
                         }
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_rain_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // The controller exists before the control that is given it. No round is
                         // sent afterwards, which is what leaves this pupil waiting.
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new PinyinRainControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                     }});
    views.push_back({QStringLiteral("pinyin_rain_banner"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new PinyinRainControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                         // The lead's payload is made by the rules' own writer from the built-in
                         // characters, so the control reads the same form as in a real room. The
                         // index is added here, before the round is sent.
                         Json round = PinyinRainRules::roundPayload(PinyinRainRules::fallbackCharacters());
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         // The round gets 1200 ms to come into play before another pupil's answer
                         // arrives; 300 ms after that answer the banner is still up.
                         stage.time.advance(1200);
                         stage.session.fromPupil(
                             "Ann", "shared_progress",
                             Json{{"action", "answered"}, {"payload", Json{{"round", 1}, {"zi", "大"}}}});
                         stage.time.advance(300);
                         return c;
                     }});
    // Shared by the two views below. They capture it by value because they are stored and run long
    // after this function has returned; a reference to the local would dangle.
    const auto rainRound = [](GalleryGameStage& stage) {
        Json round = PinyinRainRules::roundPayload(PinyinRainRules::fallbackCharacters());
        round["round_index"] = 0;
        stage.session.fromLead("round_data", round);
        stage.time.advance(1200);
    };
    views.push_back({QStringLiteral("pinyin_rain_out_of_lives"),
                     [rainRound](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new PinyinRainControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                         rainRound(stage);
                         // The loop ends when the lives are gone, and after 40 passes (36 s of
                         // stage time) at the latest, so a change of the rules cannot hang it.
                         for (int i = 0; i < 40 && !c->rules().isOver(); ++i) {
                             // The choice after the right one is wrong for sure, and the remainder
                             // wraps it: with the right answer at 3 it taps 0. Between two
                             // characters there is nothing to answer and only time passes.
                             if (c->rules().current()) c->tapChoice((c->rules().correctIndex() + 1) % 4);
                             stage.time.advance(900);
                         }
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_rain_watching"),
                     [rainRound](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // Being the lead without a nickname is what makes this a watching view;
                         // the same round is sent as for a pupil.
                         RoundController& rounds = stage.rounds(true, std::nullopt);
                         auto* c = new PinyinRainControl(window, true, false, std::nullopt, &rounds, stage.game);
                         rainRound(stage);
                         return c;
                     }});
}

// Taps the two unpopped bubbles that spell the word.
void popWord(BubblePopControl* c, const CiData& word) {
    // Both bubbles are looked up before either is tapped, so the first tap cannot disturb the
    // search. For a word that repeats its character, the first match fills one place and the next
    // match the other, so one bubble is not used twice.
    int first = -1, second = -1;
    const QList<Bubble>& b = c->rules().bubbles();
    for (int i = 0; i < b.size(); ++i) {
        if (b[i].popped) continue;
        if (first < 0 && b[i].character == word.chars.value(0)) first = i;
        else if (second < 0 && b[i].character == word.chars.value(1)) second = i;
    }
    // With either bubble missing nothing is tapped at all; a single tap would leave a selection on
    // the board that the view did not ask for.
    if (first < 0 || second < 0) return;
    c->tapBubble(first);
    c->tapBubble(second);
}

// The lead's round of a game dealt on the stage's own source, as the relay brings it.
template <class Rules, class Deal>
Json leadRound(GalleryGameStage& stage, Deal deal) {
    // The rules that deal the round draw from the stage's source, not from one of their own, so
    // dealing moves that source on for draws made later. The caller's function turns the rules
    // into a payload, and the index is added last.
    Rules rules(stage.random);
    Json round = deal(rules);
    round["round_index"] = 0;
    return round;
}

// Bubble pop: a solo board with two words found and a bubble selected, a
// pupil waiting for the room's round, and the toast of another player's find
// (blue in the found list).
void addBubblePop(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("bubble_pop_found"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new BubblePopControl(window, true, false, std::nullopt, nullptr, stage.game);
                         // Each of the first two words gets 520 ms to finish its pop before the
                         // next is tapped. With the third tapped below, the view relies on a board
                         // of three or more target words.
                         for (int w = 0; w < 2; ++w) {
                             popWord(c, c->rules().targets()[w]);
                             stage.time.advance(520);
                         }
                         // The third word is tapped in full but gets only 200 ms, which is why its
                         // bubbles are caught in the middle of popping while the first two words
                         // are done.
                         popWord(c, c->rules().targets()[2]);
                         stage.time.advance(200);  // the pop and its label under way
                         return c;
                     }});
    views.push_back({QStringLiteral("bubble_pop_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new BubblePopControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                     }});
    views.push_back({QStringLiteral("bubble_pop_toast"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new BubblePopControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                         // The targets are chosen once and handed to both the bubbles and the
                         // payload. Two separate choices could give a board that does not hold the
                         // words it lists.
                         const Json round = leadRound<BubblePopRules>(stage, [](BubblePopRules& r) {
                             const QList<CiData> targets = r.chooseTargets({});
                             return BubblePopRules::roundPayload(targets, r.makeBubbles(targets));
                         });
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(400);
                         // The word of the other pupil's find is read back from the payload, so it
                         // is on the board whatever the random source dealt. It is sent after the
                         // round has had 400 ms to appear.
                         const std::string word = round["targetCi"][0]["ci"].get<std::string>();
                         stage.session.fromPupil("Ann", "shared_progress",
                                                 Json{{"action", "found_pair"}, {"payload", Json{{"ci", word}}}});
                         stage.time.advance(300);
                         return c;
                     }});
}

// The character finder: a solo board with two words found and a cell
// selected, a pupil waiting for the room's round, the toast of another
// player's find (blue on the grid) and a lead who only watches; each also on
// a phone held sideways.
void addCharacterFinder(std::vector<GalleryGameView>& views) {
    const auto findTwoAndSelect = [](CharacterFinderControl* c) {
        // A copy of the list is kept, so the places stay as they were while the taps change the
        // rules.
        const QList<PlacedWord> placed = c->rules().board().placed;
        for (int i = 0; i < 2 && i < placed.size(); ++i) {
            c->tapCell(placed[i].startRow, placed[i].startCol);
            // Tapping the first two cells marks the word. The second cell lies to the right in a
            // horizontal word and below in a vertical one: from (2,3) it is (2,4) or (3,3).
            c->tapCell(placed[i].horizontal ? placed[i].startRow : placed[i].startRow + 1,
                       placed[i].horizontal ? placed[i].startCol + 1 : placed[i].startCol);
        }
        // Cells are counted row by row on a board of 6 x 6, so cell 8 is row 1, column 2. The
        // first cell not in a found word is tapped and stays selected, since no second tap
        // follows.
        for (int cell = 0; cell < 36; ++cell)
            if (!c->rules().cellFound(cell / 6, cell % 6)) {
                c->tapCell(cell / 6, cell % 6);
                break;
            }
    };
    views.push_back({QStringLiteral("character_finder_found"),
                     [findTwoAndSelect](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new CharacterFinderControl(window, std::nullopt, nullptr, stage.game);
                         findTwoAndSelect(c);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("character_finder_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new CharacterFinderControl(window, QStringLiteral("Bo"), &rounds, stage.game);
                     },
                     true});
    views.push_back({QStringLiteral("character_finder_toast"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new CharacterFinderControl(window, QStringLiteral("Bo"), &rounds, stage.game);
                         // The board is built from empty lesson lists and the built-in words, so
                         // this round does not depend on the lesson loaded in the program.
                         const Json round = leadRound<CharacterFinderRules>(stage, [](CharacterFinderRules& r) {
                             return CharacterFinderRules::roundPayload(
                                 r.buildBoard({}, {}, CharacterFinder::kBuiltInForBoard));
                         });
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(400);
                         // The first placed word of the payload is the one reported as found, so
                         // the grid has cells to colour for it.
                         const std::string word = round["placedWords"][0]["ci"].get<std::string>();
                         stage.session.fromPupil("Ann", "shared_progress",
                                                 Json{{"action", "found_word"}, {"payload", Json{{"ci", word}}}});
                         stage.time.advance(300);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("character_finder_watching"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(true, std::nullopt);
                         // The watching form gets a lead's controller, no nickname and the last
                         // argument set. The round then comes to it in the same way as to a pupil.
                         auto* c = new CharacterFinderControl(window, std::nullopt, &rounds, stage.game, nullptr, true);
                         const Json round = leadRound<CharacterFinderRules>(stage, [](CharacterFinderRules& r) {
                             return CharacterFinderRules::roundPayload(
                                 r.buildBoard({}, {}, CharacterFinder::kBuiltInForBoard));
                         });
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(400);
                         return c;
                     },
                     true});
}

// Flip memory: the pause overlay over a solo board with a pair found and a
// card turned, a pupil waiting for the room's round, and the toast of
// another player's pair on a round's board.
void addFlipMemory(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("flip_memory_pause"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new FlipGameControl(window, GameLevel::level4x4, true, false, std::nullopt, nullptr,
                                                       stage.game);
                         // This is a reference to the rules' own cards, so the matched flags read
                         // further down are those after the taps, not those of the fresh board.
                         const QList<FlipCard>& cards = c->rules().cards();
                         // Looks for the partner of card 0 by its character and taps the pair,
                         // wherever the deal has put the second card.
                         for (int j = 1; j < cards.size(); ++j)
                             if (cards.at(j).ziData.zi() == cards.at(0).ziData.zi()) {
                                 c->tapCard(0);
                                 c->tapCard(j);
                                 break;
                             }
                         stage.time.advance(700);
                         // Card 1 is turned as the single open card, unless it was the partner of
                         // card 0; then card 2 is taken. Tapping a card of the found pair would
                         // leave no card turned.
                         c->tapCard(cards.at(1).isMatched ? 2 : 1);
                         stage.time.advance(700);
                         // The pause comes last, after the single card has had its 700 ms to turn,
                         // so the overlay lies over a board at rest.
                         c->togglePause();
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("flip_memory_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new FlipGameControl(window, GameLevel::level4x4, false, true, QStringLiteral("Bo"),
                                                    &rounds, stage.game);
                     }});
    views.push_back({QStringLiteral("flip_memory_toast"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new FlipGameControl(window, GameLevel::level4x4, false, true, QStringLiteral("Bo"),
                                                       &rounds, stage.game);
                         QList<FlipCard> cards;
                         const QString chars = QStringLiteral("大小山水日月");
                         // Over twelve cards, i * 5 % 6 runs 0, 5, 4, 3, 2, 1 and then the same
                         // again. Each of the six characters is thus dealt twice, its two cards
                         // six places apart, and the same number serves as the pair's id.
                         for (int i = 0; i < 12; ++i)
                             cards.append(FlipCard{i, (i * 5) % 6, ZiDataStruct({.zi = QString(chars.at((i * 5) % 6)),
                                                                                 .pinyin = QStringLiteral("da4")})});
                         Json round = FlipGameRules::roundPayload(cards);
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(300);
                         // Pair 0 is the character at place 0 of the string, so the id and the
                         // character in this message name the same two cards, 0 and 6. A new order
                         // of the string needs a new character here.
                         stage.session.fromPupil(
                             "Ann", "shared_progress",
                             Json{{"action", "match_found"}, {"payload", Json{{"pairId", 0}, {"zi", "大"}}}});
                         stage.time.advance(700);
                         return c;
                     },
                     true});
}


// A source whose every draw is its lowest value: the daily learning task's
// draw then opens its first task, the sentence builder.
class LowestDraws : public RandomSource {
public:
    // It keeps no state, so one object can serve any number of pages without being reset.
    int nextInt(int min, int) override { return min; }
};

// The sentence builder: a solo board with two tiles placed, the same paused,
// a wrong answer with the right sentence shown (each also on a phone held
// sideways), a pupil waiting for the room's round, a round without
// sentences, and the daily learning task on its first task.
void addSentenceBuilder(std::vector<GalleryGameView>& views) {
    const auto placeTwo = [](SentenceBuilderControl* c) {
        // The words are copied in their right order before the first tap. Each is then looked up
        // in the pool anew, because its place may have changed once a tile has been placed. The
        // sentence needs two words or more.
        const QStringList words = c->rules().current()->words;
        for (int i = 0; i < 2; ++i) c->tapPool(int(c->rules().pool().indexOf(words.at(i))));
    };
    views.push_back({QStringLiteral("sentence_builder_board"),
                     [placeTwo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new SentenceBuilderControl({}, stage.game);
                         c->resize(window);
                         // The control is given its size and 400 ms of stage time before any tile
                         // is tapped; the other solo boards of this game do the same.
                         stage.time.advance(400);
                         placeTwo(c);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("sentence_builder_pause"),
                     [placeTwo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new SentenceBuilderControl({}, stage.game);
                         c->resize(window);
                         stage.time.advance(400);
                         placeTwo(c);
                         // Pausing after the two taps keeps the placed tiles in the paused board,
                         // so this view differs from the one before by the pause alone.
                         c->togglePause();
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("sentence_builder_wrong"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new SentenceBuilderControl({}, stage.game);
                         c->resize(window);
                         stage.time.advance(400);
                         QStringList words = c->rules().current()->words;
                         // Swapping the first two words gives a wrong answer that is still
                         // complete: A B C is tapped as B A C. The tiles are all placed, so the
                         // answer can be judged.
                         words.swapItemsAt(0, 1);
                         for (const QString& w : words) c->tapPool(int(c->rules().pool().indexOf(w)));
                         // 500 ms after the last tile the judgement is on screen, with the right
                         // sentence beside it.
                         stage.time.advance(500);
                         return c;
                     },
                     true});
    const auto roomArgs = [](GalleryGameStage& stage) {
        SentenceBuilderControl::Args a;
        a.hasPlayer = true;
        a.nickname = QStringLiteral("Bo");
        // The arguments carry a pointer to the stage's controller, made with the same nickname as
        // the one set above. The two have to agree, as both tell the control who its player is.
        a.roundController = &stage.rounds(false, QStringLiteral("Bo"));
        a.hostRunsCountdown = true;
        return a;
    };
    views.push_back({QStringLiteral("sentence_builder_waiting"),
                     [roomArgs](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new SentenceBuilderControl(roomArgs(stage), stage.game);
                         c->resize(window);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("sentence_builder_no_data"),
                     [roomArgs](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new SentenceBuilderControl(roomArgs(stage), stage.game);
                         c->resize(window);
                         // The round carries its index and nothing else. That is how the pupil
                         // gets past the waiting screen and into the message for a round without
                         // sentences.
                         stage.session.fromLead("round_data", Json{{"round_index", 0}});
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("daily_learning_task_sentences"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // The source is static because the page goes on using it after this
                         // closure has returned; a local one would be gone by then.
                         static LowestDraws lowest;
                         // Working on a copy of the context changes the random source for this
                         // page alone and leaves the stage's context as it was.
                         GameContext game = stage.game;
                         game.random = &lowest;
                         auto* page = new DailyLearningTaskWidget(dailyContextWith(game));
                         page->resize(window);
                         stage.time.advance(400);
                         return page;
                     }});
}

// The maze chase's control with its characters in (they come after its first frame).
PacManGameControl* pacmanOn(GalleryGameStage& stage, const PacManGameControl::Args& args, QSize window,
                            const GameContext* game = nullptr) {
    auto* c = new PacManGameControl(args, game ? *game : stage.game);
    c->resize(window);
    // Delivers the calls queued on this control at once, so that its characters are in before the
    // caller starts a game or taps. Events of other objects stay queued, which keeps the rest of
    // the program out of the building of a view.
    QCoreApplication::sendPostedEvents(c, QEvent::MetaCall);
    return c;
}

PacManGameControl::Args pacmanRoomArgs(GalleryGameStage& stage, bool lead, const QString& nickname, bool player) {
    PacManGameControl::Args a;
    // Session and round controller come from the same stage, so what a view sends through the
    // session reaches this control. The role and nickname given to the control are also those the
    // controller is made with.
    a.session = &stage.session;
    a.isLead = lead;
    a.nickname = nickname;
    a.hasPlayer = player;
    a.hostedByRoomPage = true;
    a.hostRunsCountdown = true;
    a.roundController = &stage.rounds(lead, nickname);
    return a;
}

// Standings of a full room: more than the card's eight, a long name among them.
QList<std::pair<QString, qint64>> pacmanStandings() {
    // The order is part of the data: scores fall from 2300 to 100. The ninth entry is the one that
    // goes beyond the card, and the long name sits third so that it is among those shown.
    return {{QStringLiteral("Ann"), 2300},
            {QStringLiteral("Bo"), 1900},
            {QStringLiteral("Maximilian-Alexander von Hohenberg-Schwarzenfeld"), 1500},
            {QStringLiteral("Cy"), 1200},
            {QStringLiteral("Dora"), 900},
            {QStringLiteral("Eli"), 700},
            {QStringLiteral("Fay"), 400},
            {QStringLiteral("Gus"), 300},
            {QStringLiteral("Hal"), 100}};
}

// The lead's round as the relay brings it to a pupil.
void pacmanRoundFromLead(GalleryGameStage& stage, qint64 index) {
    // A second set of rules plays the lead, with its own source of fixed seed. The maze is the
    // same in each run and dealing it takes no draw from the stage.
    MazeChaseSetup setup;
    setup.inRoom = true;
    setup.isLead = true;
    setup.hasPlayer = true;
    SeededRandomSource random(4);
    MazeChaseRules lead(setup, random, nullptr);
    lead.setCharacters({});
    // The round goes through the same writer as in a room and is read back by the control under
    // test. The index is given twice, to the generator and to the payload, and both must be the
    // same.
    Json round = writeMazeRound(lead.generateRound(index));
    round["round_index"] = index;
    stage.session.fromLead("round_data", round);
}

// The maze chase: the setup screen with the maze choice open (and the lead's
// own), the countdown, a solo round under way (a power pellet eaten, ghosts
// frightened) on the island skin of round 3, a pupil's round with the room's
// standings, a round's result, the game over with its dialog, and the room's
// waiting screen before a round (a pupil, the lead with its host button) and
// after one (with the standings card).
void addPacman(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("pacman_setup"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c = pacmanOn(stage, {}, window);
                         // The first tap opens the choice of mazes. The layout is then asked for
                         // again, so the second tap uses the places as they are with the choice
                         // open. Both go through onScreen, which turns a layout rectangle into one
                         // on the control.
                         c->tap(c->onScreen(c->setupLayout().mazeBar).center());
                         c->tap(c->onScreen(c->setupLayout().mazes[2]).center());
                         stage.time.advance(200);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_setup_teacher"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c =
                             pacmanOn(stage, pacmanRoomArgs(stage, true, QStringLiteral("Teacher"), false), window);
                         // A control hosted by a room starts on its waiting screen; this call
                         // takes the lead back to the set-up.
                         c->rules().returnToSetup();
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_countdown"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c = pacmanOn(stage, {}, window);
                         c->startGame();
                         // One second in, the countdown is still running. The views that want the
                         // game itself advance 3000 ms instead.
                         stage.time.advance(1000);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_board"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c = pacmanOn(stage, {}, window);
                         c->startGame();
                         MazeChaseRules& r = c->rules();
                         // Plays two whole rounds to get to the third: 3000 ms for the countdown,
                         // the round itself, then 2200 ms for its result.
                         for (int round = 0; round < 2; ++round) {
                             stage.time.advance(3000);
                             // Without ghosts nothing can catch the player, so the round runs on
                             // to its own end. This is done in each pass because a new round
                             // brings new ghosts.
                             r.ghostsForTest().clear();
                             // The rules are driven directly here, in steps of 0.1 s, and the
                             // stage's clock stands still. A thousand steps (100 s of play) is the
                             // limit should the round not end.
                             for (int i = 0; i < 1000 && r.phase() == MazePhase::playing; ++i) r.frame(0.1);
                             stage.time.advance(2200);
                         }
                         stage.time.advance(3000);
                         // Keeps two ghosts at most; taking the smaller number means the list is
                         // only ever shortened, not filled up with blank ghosts.
                         r.ghostsForTest().resize(std::min<size_t>(r.ghostsForTest().size(), 2));
                         // The ghosts are set roaming before the fright begins, so that both are
                         // out in the maze when it takes hold. The eight short frames that follow
                         // add 0.4 s of movement.
                         for (MazeGhost& g : r.ghostsForTest()) g.mode = GhostMode::roaming;
                         r.enterFright();
                         for (int i = 0; i < 8; ++i) r.frame(0.05);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_board_room"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c =
                             pacmanOn(stage, pacmanRoomArgs(stage, false, QStringLiteral("Bo"), true), window);
                         // The lead's round is sent once the control exists, and the countdown is
                         // waited out before the room's data below is set.
                         pacmanRoundFromLead(stage, 1);
                         stage.time.advance(3000);
                         c->rules().setLeaderboard(pacmanStandings());
                         c->rules().applyOtherPosition(QStringLiteral("Ann"), Json{{"row", 1}, {"col", 1}});
                         // Sixty frames of 0.1 s give 6 s of play, so the pupil's board is shown
                         // some way into the round and not at its start.
                         for (int i = 0; i < 60; ++i) c->rules().frame(0.1);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_round_end"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c = pacmanOn(stage, {}, window);
                         c->startGame();
                         stage.time.advance(3000);
                         MazeChaseRules& r = c->rules();
                         // With the ghosts gone the round cannot be lost, and the frames below run
                         // until it leaves the playing phase. The score is set by hand, so the
                         // result starts from a known number.
                         r.ghostsForTest().clear();
                         r.setScoreForTest(640);
                         for (int i = 0; i < 1000 && r.phase() == MazePhase::playing; ++i) r.frame(0.1);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_game_over"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // Nothing is recorded in the gallery's own progress store.
                         GameContext game = stage.game;
                         game.progress = nullptr;
                         // The dialog comes in on the app's own frames, after the view is shown.
                         game.frames = appGameContext().frames;
                         PacManGameControl* c = pacmanOn(stage, {}, window, &game);
                         c->startGame();
                         stage.time.advance(3000);
                         MazeChaseRules& r = c->rules();
                         r.setScoreForTest(1450);
                         // Each pass costs a life and the loop ends when the phase is no longer
                         // playing. The check for an empty list protects the access to the first
                         // ghost below.
                         while (r.phase() == MazePhase::playing && !r.ghostsForTest().empty()) {
                             MazeGhost& g = r.ghostsForTest()[0];
                             g.mode = GhostMode::roaming;
                             // The ghost is put on the player's own cell, so the collision check
                             // is sure to find it. The second that follows lets the rules deal
                             // with the catch before the next one.
                             g.row = r.pac().row;
                             g.col = r.pac().col;
                             r.checkGhostCollision();
                             stage.time.advance(1000);
                         }
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("pacman_waiting"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // No round is sent, so the control stays on the screen it opens with in a
                         // room.
                         return pacmanOn(stage, pacmanRoomArgs(stage, false, QStringLiteral("Bo"), true), window);
                     },
                     true});
    views.push_back({QStringLiteral("pacman_waiting_host"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return pacmanOn(stage, pacmanRoomArgs(stage, true, QStringLiteral("Teacher"), false), window);
                     },
                     true});
    views.push_back({QStringLiteral("pacman_waiting_standings"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         PacManGameControl* c = pacmanOn(
                             stage, pacmanRoomArgs(stage, false, QStringLiteral("Maximilian-Alexander von Hohenberg-Schwarzenfeld"), true),
                             window);
                         pacmanRoundFromLead(stage, 1);
                         stage.time.advance(3000);
                         // 1500 is also the score listed for this nickname in pacmanStandings, so
                         // the pupil's own score and the card agree. Change one and the other has
                         // to follow.
                         c->rules().setScoreForTest(1500);
                         c->rules().roundStopped();
                         // The standings are set after the round has stopped, so the waiting
                         // screen shows these and not what the round left behind.
                         c->rules().setLeaderboard(pacmanStandings());
                         return c;
                     },
                     true});
}

// Space shooter: the setup screen with choices made (portrait, large and
// compact landscape forms), a solo mission under way (targets, power-ups,
// bolts, the aim guide, a toast and running effects), the tuning panel open
// over a mission, its end veil, a pupil waiting for the room's round, a
// pupil's field with other players' ships (one with a long name), and a
// watching lead with its monitor panel; the play screens in the landscape
// phone's layout too.
void addSpaceShooter(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("space_shooter_setup"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SpaceShooterControl::Args args;
                         args.size = window;
                         auto* c = new SpaceShooterControl(args, stage.game);
                         // The three choices differ from one another in kind (mode, difficulty,
                         // answer rule), so each group of the set-up shows one picked.
                         c->chooseMode(QStringLiteral("pinyin"));
                         c->chooseDifficulty(QStringLiteral("hard"));
                         c->chooseAnswerRule(QStringLiteral("shoot_wrong"));
                         stage.time.advance(400);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("space_shooter_mission"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SpaceShooterControl::Args args;
                         args.size = window;
                         args.difficulty = QStringLiteral("medium");
                         args.answerRule = QStringLiteral("shoot_wrong");
                         auto* c = new SpaceShooterControl(args, stage.game);
                         c->startSoloGame();
                         // The mission gets 7 s to fill the field before the aim is turned and the
                         // effects are set; both are then fresh when the picture is taken.
                         stage.time.advance(7000);
                         c->rules().setAimAngle(-20);
                         c->rules().setEffects(0, 4.25, 2.5, 0, 0);
                         // Three shots 60 ms apart leave three bolts at different heights: at the
                         // end they have flown for 180, 120 and 60 ms.
                         for (int i = 0; i < 3; ++i) {
                             c->fireShot();
                             stage.time.advance(60);
                         }
                         // The drag is begun and not ended, which keeps the aim guide on the
                         // field.
                         c->rules().beginAimDrag(0.4, 1);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("space_shooter_tuning"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SpaceShooterControl::Args args;
                         args.size = window;
                         // The developer setting for this view only: it goes off with the control.
                         LWAppState::instance().setDevGameAdjustModeEnabled(true);
                         auto* c = new SpaceShooterControl(args, stage.game);
                         // The setting belongs to the whole program, so it must not stay on for
                         // the next view. This small object is a child of the control, and Qt
                         // deletes children with their parent; its destructor then switches the
                         // setting off.
                         struct SettingOff : QObject {
                             using QObject::QObject;
                             ~SettingOff() override { LWAppState::instance().setDevGameAdjustModeEnabled(false); }
                         };
                         new SettingOff(c);
                         // The mission is started before the panel is opened and spread out, so
                         // the panel lies over a running game. The slider is moved last, and 9 s
                         // of play follow under the new value.
                         c->startSoloGame();
                         c->toggleAdjustMode(true);
                         c->setAdjustPanelExpanded(true);
                         c->setTuningValue(TuningSlider::hitRadius, 0.1);
                         stage.time.advance(9000);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("space_shooter_end"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SpaceShooterControl::Args args;
                         args.size = window;
                         args.theme = QStringLiteral("aurora");
                         // Without the dialog of a solo game the end veil is left uncovered.
                         args.suppressSoloDialog = true;
                         auto* c = new SpaceShooterControl(args, stage.game);
                         c->startSoloGame();
                         stage.time.advance(3000);
                         // The mission is ended by a call to its rules after 3 s. No stage time
                         // follows, so the veil is taken in its first state.
                         c->rules().finish(true);
                         return c;
                     }});
    views.push_back({QStringLiteral("space_shooter_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SpaceShooterControl::Args args;
                         args.size = window;
                         args.isLead = false;
                         args.hasPlayer = true;
                         args.nickname = QStringLiteral("Bo");
                         args.hostRunsCountdown = true;
                         args.roundController = &stage.rounds(false, QStringLiteral("Bo"));
                         return new SpaceShooterControl(args, stage.game);
                     }});
    // One recipe serves both the pupil's field and the watching lead; only role, player and
    // nickname depend on the flag.
    auto roomView = [](GalleryGameStage& stage, QSize window, bool watching) -> QWidget* {
        SpaceShooterControl::Args args;
        args.size = window;
        args.isLead = watching;
        args.hasPlayer = !watching;
        // The nickname has to be set before the controller is asked for further down, because
        // args.nickname is passed on there. For a watcher it stays empty.
        if (!watching) args.nickname = QStringLiteral("Bo");
        args.theme = QStringLiteral("deep");
        args.hostRunsCountdown = true;
        args.roundController = &stage.rounds(watching, args.nickname);
        auto* c = new SpaceShooterControl(args, stage.game);
        // The round is dealt by separate rules on a source of their own, with a fixed seed. The
        // mission is therefore the same in both views and the stage's source is not touched.
        SeededRandomSource random(2);
        SpaceShooterRules lead(random);
        lead.configure(QStringLiteral("character"), QStringLiteral("easy"), {}, QStringLiteral("deep"));
        Json round = lead.buildRoundPayload({});
        round["round_index"] = 0;
        stage.session.fromLead("round_data", round);
        // The round gets 4 s to come under way before the two ships are reported. No stage time
        // passes after these messages, so the ships are drawn where they were sent.
        stage.time.advance(4000);
        stage.session.fromPupil("Ann", "space_ship_pos", Json{{"x", 0.3}, {"y", 0.82}, {"angle", -15}});
        stage.session.fromPupil("Maximilian", "space_ship_pos", Json{{"x", 0.72}, {"y", 0.8}, {"angle", 20}});
        return c;
    };
    views.push_back({QStringLiteral("space_shooter_room"),
                     [roomView](GalleryGameStage& stage, QSize window) { return roomView(stage, window, false); },
                     true});
    views.push_back({QStringLiteral("space_shooter_watching"),
                     [roomView](GalleryGameStage& stage, QSize window) { return roomView(stage, window, true); },
                     true});
}

// Flappy gates: the set-up screen with choices made, a solo round in flight
// (gates, a toast and the pop at the bird), its end card, a round waiting for
// its first flap, a pupil waiting for
// the room's round, a pupil's field with the other birds (one with a long
// name), and a watching lead with five columns of pupils; the play screens in
// the landscape phone's layout too, also at 900 x 560.
void addFlappyGates(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("flappy_gates_setup"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         FlappyBirdControl::Args args;
                         args.size = window;
                         auto* c = new FlappyBirdControl(args, stage.game);
                         // Each choice is made through the control, as a player's tap would do,
                         // and 400 ms later the picked entries have settled.
                         c->chooseMode(QStringLiteral("ci"));
                         c->chooseDifficulty(QStringLiteral("medium"));
                         c->chooseTheme(QStringLiteral("forest"));
                         stage.time.advance(400);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("flappy_gates_flight"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         FlappyBirdControl::Args args;
                         args.size = window;
                         args.suppressCompletion = true;
                         auto* c = new FlappyBirdControl(args, stage.game);
                         // Starting the round is not enough for a flight: it waits for a first
                         // flap, which the next line gives.
                         c->startSoloGame();
                         c->play().flap();
                         // Hold the bird on its line until the first gate is taken.
                         for (int i = 0; i < 480 && c->rules().score() == 0; ++i) {
                             // The bird is put back before each step of 16 ms, so it has no time
                             // to fall: on the gap of the first gate, or at 0.46 while there is no
                             // gate yet. The loop gives up after 480 steps, 7680 ms.
                             c->rules().placeBird(c->rules().pipes().empty() ? 0.46 : c->rules().pipes()[0].gapY, -0.1);
                             stage.time.advance(16);
                         }
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("flappy_gates_end"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         FlappyBirdControl::Args args;
                         args.size = window;
                         args.theme = QStringLiteral("city");
                         // Leaves out the completion, so the round's own end card stays in view.
                         args.suppressCompletion = true;
                         auto* c = new FlappyBirdControl(args, stage.game);
                         c->startSoloGame();
                         // One flap starts the flight; never flapping again, the bird falls to the ground.
                         c->play().flap();
                         stage.time.advance(2500);
                         return c;
                     }});
    views.push_back({QStringLiteral("flappy_gates_get_ready"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         FlappyBirdControl::Args args;
                         args.size = window;
                         args.suppressCompletion = true;
                         auto* c = new FlappyBirdControl(args, stage.game);
                         c->startSoloGame();
                         // No input yet: the round waits on its get-ready card.
                         stage.time.advance(2500);
                         return c;
                     }});
    views.push_back({QStringLiteral("flappy_gates_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         FlappyBirdControl::Args args;
                         args.size = window;
                         args.isLead = false;
                         args.hasPlayer = true;
                         args.nickname = QStringLiteral("Bo");
                         args.suppressCompletion = args.skipCountdown = true;
                         // No round follows, so the pupil stays on the waiting screen although the
                         // countdown is skipped.
                         args.roundController = &stage.rounds(false, QStringLiteral("Bo"));
                         return new FlappyBirdControl(args, stage.game);
                     }});
    auto roomView = [](GalleryGameStage& stage, QSize window, bool watching) -> QWidget* {
        FlappyBirdControl::Args args;
        args.size = window;
        args.isLead = watching;
        // Lead and player are opposites here: a watching lead has no bird of its own and so no
        // nickname either. The nickname is set before it is passed to the controller below.
        args.hasPlayer = !watching;
        if (!watching) args.nickname = QStringLiteral("Bo");
        args.suppressCompletion = args.skipCountdown = true;
        args.roundController = &stage.rounds(watching, args.nickname);
        auto* c = new FlappyBirdControl(args, stage.game);
        // These rules only write the lead's round; they have to be configured first, as the
        // payload is built from mode, difficulty and theme.
        FlappyGatesRules lead;
        lead.configure(QStringLiteral("pinyin"), QStringLiteral("easy"), QStringLiteral("sky"));
        Json round = lead.buildRoundPayload({});
        round["round_index"] = 0;
        stage.session.fromLead("round_data", round);
        // Holds the bird at 0.46 for 40 steps of 16 ms, 640 ms in all, so that it is still flying
        // when the others arrive. Left alone it would sink meanwhile.
        for (int i = 0; i < 40; ++i) {
            c->rules().placeBird(0.46, 0);
            stage.time.advance(16);
        }
        // The pupil's view uses the first two names, so the long one has to stay among them. The
        // lead's view takes all five at heights 0.25, 0.37, 0.49, 0.61 and 0.73, which keeps the
        // birds apart.
        const char* pupils[] = {"Ann", "Maximilian", "Cy", "Dee", "Eve"};
        for (int i = 0; i < (watching ? 5 : 2); ++i)
            stage.session.fromPupil(pupils[i], "flappy_pos", Json{{"y", 0.25 + 0.12 * i}});
        return c;
    };
    views.push_back({QStringLiteral("flappy_gates_room"),
                     [roomView](GalleryGameStage& stage, QSize window) { return roomView(stage, window, false); },
                     true});
    views.push_back({QStringLiteral("flappy_gates_watching"),
                     [roomView](GalleryGameStage& stage, QSize window) { return roomView(stage, window, true); },
                     true});
}

// Word crossword: a pupil waiting for the lead's board, the start view of a
// room whose round stopped before any board came, and a board with a word
// filled by another player (landscape phone too).
void addCiCrossword(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("ci_crossword_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // The controller gets no round in this view, so the pupil is left waiting
                         // for a board.
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new CiCrosswordControl(QSizeF(window), false, true, &rounds, true, true, stage.game);
                     }});
    views.push_back({QStringLiteral("ci_crossword_start"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new CiCrosswordControl(QSizeF(window), false, true, &rounds, true, true, stage.game);
                         // The stop is sent by hand on the controller, after the control has been
                         // built to hear it and before any board was sent.
                         emit rounds.onRoundStop();
                         return c;
                     }});
    views.push_back({QStringLiteral("ci_crossword_filled"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         // The countdown is reported done before the control is built, so the
                         // control meets a controller that is already past it and the board is not
                         // held back.
                         rounds.onCountdownDone();
                         auto* c = new CiCrosswordControl(QSizeF(window), false, true, &rounds, true, true, stage.game);
                         SeededRandomSource random(2);
                         CiCrosswordRules lead(random);
                         Json round = lead.roundPayload({}, {});
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         // The lead applies the payload it has just sent. Only then do its puzzles
                         // match the pupil's board, and the answer noted below is the right one
                         // for puzzle 0.
                         lead.applyRound(round);
                         stage.session.fromPupil(
                             "Ann", "shared_progress",
                             Json{{"action", "crossword_fill"},
                                  {"payload", CiCrosswordRules::fillNote(0, lead.puzzles().at(0).answer)}});
                         return c;
                     },
                     true});
}

// Treasure island: a solo map mid-game (also on a phone held sideways), the
// question sheet before and after a wrong answer (with the combo badge), and
// in a room the banner of another player's clear during the pull, the game
// over and the victory overlays.
void addTreasureIsland(std::vector<GalleryGameView>& views) {
    const auto solo = [](GalleryGameStage& stage, QSize window) {
        TreasureIslandControl::Args a;
        a.size = window;
        return new TreasureIslandControl(std::move(a), stage.game);
    };
    // Clears one island: opens its question, taps the right choice and lets 3300 ms pass. When no
    // sheet came up the tap is left out, but the time still passes.
    const auto clear = [](GalleryGameStage& stage, TreasureIslandControl* c) {
        c->tapGo();
        if (IslandQuestionSheet* sheet = c->sheet())
            sheet->tapChoice(int(sheet->question().choices.indexOf(sheet->question().correctAnswer)));
        stage.time.advance(800);
        stage.time.advance(2500);
    };
    // The sheet opens over the window once the control is shown in it.
    const auto later = [](TreasureIslandControl* c, std::function<void()> step) {
        // The step is queued on the control and runs when the event loop next delivers to it, by
        // which time the caller can have shown the control. Qt drops the call if the control is
        // deleted first.
        QMetaObject::invokeMethod(c, std::move(step), Qt::QueuedConnection);
    };
    views.push_back({QStringLiteral("treasure_island_mid_game"),
                     [solo, clear, later](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = solo(stage, window);
                         // The stage is captured by reference and the step runs after this closure
                         // has returned, so the stage must still exist when events are processed.
                         // The helper is copied in for the same reason.
                         later(c, [&stage, c, clear] {
                             // Four islands take 13.2 s of stage time, and 700 ms are added before
                             // the map is shown.
                             for (int i = 0; i < 4; ++i) clear(stage, c);
                             stage.time.advance(700);
                         });
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("treasure_island_sheet"),
                     [solo, clear, later](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = solo(stage, window);
                         later(c, [&stage, c, clear] {
                             // Two right answers in a row come first and the third question is
                             // then left open, so the combo badge has something to show.
                             for (int i = 0; i < 2; ++i) clear(stage, c);
                             c->tapGo();
                         });
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("treasure_island_sheet_answered"),
                     [solo, later](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = solo(stage, window);
                         later(c, [&stage, c] {
                             c->tapGo();
                             IslandQuestionSheet* sheet = c->sheet();
                             // The reference below points into the sheet, so a sheet that did not
                             // open has to end the step here.
                             if (!sheet) return;
                             const IslandQuestion& q = sheet->question();
                             // Picks a wrong choice without knowing the question: choice 1 when
                             // the right answer stands first, otherwise choice 0. It needs two
                             // choices or more.
                             sheet->tapChoice(q.choices.indexOf(q.correctAnswer) == 0 ? 1 : 0);
                             stage.time.advance(500);
                         });
                         return c;
                     },
                     true});
    const auto room = [](GalleryGameStage& stage, QSize window, bool watching = false) {
        TreasureIslandControl::Args a;
        a.size = window;
        if (!watching) a.nickname = QStringLiteral("Bo");
        a.watching = watching;
        // The controller's role and nickname are taken from the arguments, so they are read here,
        // before the arguments are moved into the control.
        a.roundController = &stage.rounds(watching, a.nickname);
        auto* c = new TreasureIslandControl(std::move(a), stage.game);
        SeededRandomSource random(4);
        TreasureIslandQuestions questions(random);
        QList<IslandQuestion> round;
        // One question is generated for each island, in the order of the islands and of the
        // island's own type. The place in the list ties a question to its island.
        for (const TreasureIslandSite& island : TreasureIslandRules::islands()) round.append(questions.generate(island.type));
        Json payload = TreasureIslandQuestions::roundPayload(round);
        payload["round_index"] = 0;
        stage.session.fromLead("round_data", payload);
        return c;
    };
    const auto cleared = [](GalleryGameStage& stage, const char* from, int island) {
        // Reports an island as cleared by another pupil; it only makes sense after room() has sent
        // the round.
        stage.session.fromPupil(from, "shared_progress",
                                Json{{"action", "island_cleared"}, {"payload", TreasureIslandQuestions::clearedPayload(island)}});
    };
    views.push_back({QStringLiteral("treasure_island_banner"),
                     [room, cleared](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = room(stage, window);
                         cleared(stage, "Ann", 2);
                         // 900 ms is short enough to catch the banner while the other player's
                         // pull is still going on.
                         stage.time.advance(900);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("treasure_island_game_over"),
                     [room, cleared](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = room(stage, window);
                         cleared(stage, "Ann", 3);
                         // The clear is given 2500 ms to run its course before the round is
                         // stopped, and the overlay 2000 ms to come in, so the two do not mix.
                         stage.time.advance(2500);
                         // This uses the controller directly, so room() must have made it first;
                         // the stage starts without one.
                         emit stage.roundController->onRoundStop();
                         stage.time.advance(2000);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("treasure_island_victory"),
                     [room, cleared](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = room(stage, window);
                         // Island 7 is the one whose clear leads to the victory overlay. No stop
                         // is sent here, in contrast to the game over view with its island 3.
                         cleared(stage, "Ann", 7);
                         stage.time.advance(2000);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("treasure_island_watching"),
                     [room, cleared](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TreasureIslandControl* c = room(stage, window, true);
                         // The same clear as in the banner view, but with 2500 ms after it, so the
                         // watching lead's map is shown once the pull is over.
                         cleared(stage, "Ann", 2);
                         stage.time.advance(2500);
                         return c;
                     },
                     true});
}

// The stroke order race on the program's lesson: a solo board with strokes
// done and a wrong tap's red stroke (also on a phone held sideways), the same
// paused, the empty lesson's message (also under the veil of the room's round
// stop), a pupil waiting for the room's round, and a lead who only watches.
void addStrokeOrderRace(std::vector<GalleryGameView>& views) {
    const auto tapSome = [](GalleryGameStage& stage, StrokeOrderRaceControl* c) {
        // Two strokes or more are left over: the one now due and the last, which is tapped as the
        // wrong one. With 10 strokes 3 are done and stroke 9 is tapped while 3 is due; with 3
        // strokes 1 is done and 2 is tapped while 1 is due.
        const int done = std::min(3, c->rules().strokeCount() - 2);
        for (int s = 0; s < done; ++s) {
            c->tapStroke(s);
            // Each right stroke has its feedback time before the next tap, so no tap falls into
            // the feedback of the one before.
            stage.time.advance(StrokeOrderRace::kRightFeedbackMs);
        }
        c->tapStroke(c->rules().strokeCount() - 1);  // wrong (a stroke still to come): red for 500 ms
        stage.time.advance(100);
    };
    views.push_back({QStringLiteral("stroke_order_board"),
                     [tapSome](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new StrokeOrderRaceControl({}, stage.game);
                         c->resize(window);
                         tapSome(stage, c);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("stroke_order_pause"),
                     [tapSome](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new StrokeOrderRaceControl({}, stage.game);
                         c->resize(window);
                         tapSome(stage, c);
                         // 1100 ms have now passed since the wrong tap, more than the 500 ms of
                         // red, so the paused board shows the finished strokes without it.
                         stage.time.advance(1000);
                         c->togglePause();
                         return c;
                     }});
    const auto roomArgs = [](GalleryGameStage& stage) {
        StrokeOrderRaceControl::Args a;
        a.nickname = QStringLiteral("Bo");
        // The same nickname goes to the arguments and to the controller. The control takes no size
        // from its arguments here, which is why each view resizes it.
        a.roundController = &stage.rounds(false, QStringLiteral("Bo"));
        a.hostRunsCountdown = true;
        return a;
    };
    views.push_back({QStringLiteral("stroke_order_no_data"),
                     [roomArgs](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new StrokeOrderRaceControl(roomArgs(stage), stage.game);
                         c->resize(window);
                         // The list of characters is there but empty: the round has come, and it
                         // is the lesson that has nothing to race with.
                         stage.session.fromLead("round_data", Json{{"round_index", 0}, {"characters", Json::array()}});
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("stroke_order_no_data_round_over"),
                     [roomArgs](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new StrokeOrderRaceControl(roomArgs(stage), stage.game);
                         c->resize(window);
                         stage.session.fromLead("round_data", Json{{"round_index", 0}, {"characters", Json::array()}});
                         // The stop follows the empty round, so the veil of the round's end comes
                         // over the message and not over the waiting screen.
                         emit stage.roundController->onRoundStop();
                         return c;
                     }});
    views.push_back({QStringLiteral("stroke_order_waiting"),
                     [roomArgs](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new StrokeOrderRaceControl(roomArgs(stage), stage.game);
                         c->resize(window);
                         return c;
                     }});
    views.push_back({QStringLiteral("stroke_order_watching"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         StrokeOrderRaceControl::Args a;
                         a.watching = true;
                         a.roundController = &stage.rounds(true, std::nullopt);
                         a.hostRunsCountdown = true;
                         auto* c = new StrokeOrderRaceControl(a, stage.game);
                         c->resize(window);
                         // The lead's round is made from the characters of the program's current
                         // lesson, so this view changes with the lesson. The strokes' race then
                         // gets 600 ms before it is shown.
                         Json round = StrokeOrderRaceRules::roundPayload(
                             GameDataProvider::getCurrentCharacters(*stage.game.appState, true), stage.random);
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(600);
                         return c;
                     },
                     true});
}

// Whack-a-bunny: the mode select, a solo game under way (bunnies rising,
// score pops and the combo flash), a room lead who plays (the leaderboard
// strip, the toast and the code badge), a pupil's game with its feedback
// card, the pupil's waiting screen and the finalizing overlay.
int whackCorrect(WhackBunnyControl* c, GalleryGameStage& stage) {
    // Looks first and advances after, so a right bunny that is already up is found at once.
    // Otherwise the clock moves in steps of 16 ms, for 10 s at most, and it is left standing at
    // the moment the bunny appears. The answer is -1 when none came.
    for (int t = 0; t < 10000; t += 16) {
        const auto h = c->rules().currentCorrectHole();
        if (h && c->rules().holes()[size_t(*h)].isActive) return *h;
        stage.time.advance(16);
    }
    return -1;
}

WhackBunnyControl* whackRoomControl(GalleryGameStage& stage, bool lead, bool roundPath) {
    ClassroomState state = ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo"),
                                                       QStringLiteral("Christopher"), QStringLiteral("Dee"),
                                                       QStringLiteral("Eli"), QStringLiteral("Fay")});
    state.currentGame.type = QStringLiteral("whack_bunny");
    // The scores fall from 60 to 10 in the order of the six pupils, so the leaderboard has no
    // ties.
    for (int i = 0; i < state.students.size(); ++i) state.students[i].score = 60 - 10 * i;
    if (state.lead) state.lead->score = 30;
    WhackBunnyControl::Args a;
    a.session = &stage.session;
    a.isLead = lead;
    a.hasPlayer = true;
    a.nickname = lead ? QStringLiteral("Ms Chen") : QStringLiteral("Ann");
    a.roomCode = QStringLiteral("482913");
    a.hostedByRoom = true;
    // The first call of rounds() puts its own room of two pupils on the session, so the full state
    // must be set after it. Without a round path the control gets no controller and follows the
    // session alone.
    if (roundPath) a.roundController = &stage.rounds(lead, a.nickname);
    stage.session.setState(state);
    auto* c = new WhackBunnyControl(a, stage.game);
    // The state is set once more now that the control exists, so a control that listens to the
    // session receives it as an update as well.
    stage.session.setState(state);
    return c;
}

// The character snake: its set-up, a solo game under way from the hub (a
// right eat's flash and burst), paused, on hard with the hint hidden, its
// level-up and game-over screens, a pupil waiting, counting down, racing in a
// room with two others' snakes shown and at its round's end, a watching
// lead's board with every pupil's snake and the lead's round end.
void snakeLesson(SnakeRules& rules) {
    // Replaces the rules' lesson with five fixed characters, so the foods do not depend on the
    // lesson loaded. The flag passed in is ignored. It has to be done before a game starts.
    rules.lesson.characters = [](bool) {
        QList<ZiDataStruct> out;
        for (const auto& [z, py] : std::vector<std::pair<const char*, const char*>>{
                 {"上", "shang4"}, {"学", "xue2"}, {"歌", "ge1"}, {"大", "da4"}, {"小", "xiao3"}}) {
            ZiDataStruct d;
            d.setZi(QString::fromUtf8(z));
            d.setPinyin(QString::fromUtf8(py));
            out.append(d);
        }
        return out;
    };
    // Three fixed words go with the characters. Each is given whole and as a list of its
    // characters, which the split at the space produces.
    rules.lesson.words = [] {
        return QList<CiData>{{QString::fromUtf8("上学"), QString::fromUtf8("上 学").split(u' '), QStringLiteral("shang4 xue2")},
                             {QString::fromUtf8("大小"), QString::fromUtf8("大 小").split(u' '), QStringLiteral("da4 xiao3")},
                             {QString::fromUtf8("唱歌"), QString::fromUtf8("唱 歌").split(u' '), QStringLiteral("chang4 ge1")}};
    };
}

// Seven players, one with a very long nickname, highest score first.
void snakeStandings(GalleryGameStage& stage) {
    // Takes over the session's last state and exchanges only the players, so a state must have
    // been set before; snakeRoomControl sees to that.
    ClassroomState state = *stage.session.lastState();
    state.students.clear();
    const QStringList names{QStringLiteral("Ann"), QStringLiteral("Maximilian-Alexander the Third of Everywhere"),
                            QStringLiteral("Bo"), QStringLiteral("Christopher"), QStringLiteral("Dai"),
                            QStringLiteral("Eve"), QStringLiteral("Fang")};
    // The scores run from 140 down to 20 in steps of 20, which gives the seven names a clear order
    // without ties.
    for (int i = 0; i < names.size(); ++i)
        state.students.append(ClassroomStudent{names[i], QStringLiteral("fox"), std::nullopt, 140 - 20 * i});
    stage.session.setState(state);
}

SnakeGameControl* snakeSolo(GalleryGameStage& stage, QSize window) {
    auto* c = new SnakeGameControl(SnakeGameControl::Args{}, stage.game);
    c->resize(window);  // the burst is placed on the board as it will be shown
    // The lesson is in place before the caller starts a game, because the first foods are chosen
    // from it.
    snakeLesson(c->rules());
    return c;
}

SnakeGameControl* snakeRoomControl(GalleryGameStage& stage, bool lead, bool roundStarted = true, bool relay = false) {
    ClassroomState state = ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo"),
                                                       QStringLiteral("Christopher")},
                                                      !lead);
    state.currentGame.type = QStringLiteral("snake");
    stage.session.setState(state);
    SnakeGameControl::Args a;
    a.session = &stage.session;
    a.isLead = lead;
    a.hasPlayer = !lead;
    a.nickname = lead ? QStringLiteral("Ms Chen") : QStringLiteral("Ann");
    a.mode = QStringLiteral("buildCi");
    a.difficulty = QStringLiteral("easy");
    // The two ways a round can come are kept apart: with relay set there is no round controller
    // and the countdown is shown; otherwise the controller brings the round and the control's
    // countdown is skipped.
    a.skipCountdown = !relay;
    a.stayOnGameEnd = true;
    if (!relay) a.roundController = &stage.rounds(lead, a.nickname);
    auto* c = new SnakeGameControl(a, stage.game);
    snakeLesson(c->rules());
    // Returning here, before a round is sent, gives the waiting view.
    if (!roundStarted) return c;
    SnakeRound round;
    // The round asks for the missing character of one word, and of the four foods below only the
    // first completes it. The other three are marked wrong, so the flags must change together with
    // the target.
    round.targets = {QString::fromUtf8("上_"), QString::fromUtf8("学"), QStringLiteral("shàng xué")};
    round.foods = {{{2, 3}, {QString::fromUtf8("学"), true}},
                   {{5, 2}, {QString::fromUtf8("歌"), false}},
                   {{3, 7}, {QString::fromUtf8("大"), false}},
                   {{6, 6}, {QString::fromUtf8("小"), false}}};
    nlohmann::ordered_json payload = writeSnakeRound(round);
    if (relay) {
        // On this path the round goes out under the snake's own event name. One second later the
        // countdown is still on screen, and the other snakes are not sent.
        stage.session.fromLead(SnakeRoom::kRoundEvent, payload);
        stage.time.advance(1000);
        return c;
    }
    stage.session.fromLead("round_data", payload);
    // The own game is given 2300 ms to get going before the other snakes are placed on it.
    stage.time.advance(2300);
    const auto ghost = [&](const char* nick, SnakeCells cells, SnakeDir dir) {
        stage.session.fromPupil(nick, SnakeRoom::kPosEvent, writeSnakePos(QString::fromLatin1(nick), cells, dir));
    };
    // The cells are listed from the head back, as column and row: the first lies one step ahead of
    // the second in the direction given. A new snake must keep its cells adjoining and its
    // direction in line with its first two.
    ghost("Bo", {{1, 8}, {1, 7}, {1, 6}, {0, 6}}, SnakeDir::down);
    ghost("Christopher", {{6, 1}, {5, 1}, {4, 1}}, SnakeDir::right);
    // For a pupil this nickname is the own snake, which the control moves itself; only the lead
    // needs it sent as another player's.
    if (lead) ghost("Ann", {{5, 5}, {4, 5}, {3, 5}}, SnakeDir::right);
    stage.time.advance(200);
    return c;
}

void addSnake(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("snake_setup"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         // Both choices differ from a plain start, and 300 ms pass so that the
                         // picked entries have settled.
                         c->chooseMode(SnakeGameMode::pinyinMatch);
                         c->chooseEasy(false);
                         stage.time.advance(300);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_board"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         c->rules().startGame(SnakeGameMode::buildCi);
                         stage.time.advance(2300);
                         // The eat is reported by hand at the cell of the snake's head, so flash
                         // and burst appear where the snake is. The engine is there only once the
                         // game has been started above.
                         c->rules().onFlameEat(true, c->rules().engine()->body().first());
                         stage.time.advance(150);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_paused"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         c->rules().startGame(SnakeGameMode::wordPairing);
                         stage.time.advance(1200);
                         // The game runs for 1200 ms before the pause, so the board under the
                         // pause layer is one in play.
                         c->rules().togglePause();
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_hard_no_hint"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         // The difficulty is set before the start, so the game begins on hard.
                         // Three right eats follow, reported at a corner cell since the burst is
                         // not wanted in this picture.
                         c->rules().setEasy(false);
                         c->rules().startGame(SnakeGameMode::pinyinMatch);
                         for (int i = 0; i < 3; ++i) c->rules().onFlameEat(true, {0, 0});
                         stage.time.advance(1000);  // the flash is gone
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_level_up"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         c->rules().startGame(SnakeGameMode::pinyinMatch);
                         // From a score of 20 a single right eat is enough to bring up the
                         // level-up screen, so the view does not have to play its way there.
                         c->rules().setScoreForTest(20);
                         c->rules().onFlameEat(true, {0, 0});
                         stage.time.advance(700);  // popped in
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_game_over"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         SnakeGameControl* c = snakeSolo(stage, window);
                         c->rules().startGame(SnakeGameMode::pinyinMatch);
                         c->setAwardingForTest(false);  // the screen alone, without the completion dialog over it
                         // The score is fixed first; the line below then reports collisions until
                         // the game is no longer being played, however many lives there are.
                         c->rules().setScoreForTest(135);
                         while (c->rules().phase() == SnakePhase::playing) c->rules().onFlameCollision();
                         GameReward reward;
                         reward.xp = 25;
                         reward.coins = 6;
                         reward.newHighScore = true;
                         reward.newAchievements = {QStringLiteral("first_win"), QStringLiteral("no_such_badge"),
                                                   QStringLiteral("level_5")};
                         // With awarding switched off above, the reward shown is the one built
                         // here, and so it does not depend on the progress store.
                         c->setRewardForTest(reward);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_room_waiting"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* { return snakeRoomControl(stage, false, false); }});
    views.push_back({QStringLiteral("snake_room_countdown"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* { return snakeRoomControl(stage, false, true, true); },
                     true});
    views.push_back({QStringLiteral("snake_room_pupil"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* { return snakeRoomControl(stage, false); }, true});
    views.push_back({QStringLiteral("snake_room_pupil_round_end"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         SnakeGameControl* c = snakeRoomControl(stage, false);
                         snakeStandings(stage);
                         // With the 2500 ms spent in snakeRoomControl, 63.5 s have passed since
                         // the round was sent, which is past its end. The standings are set before
                         // that, so they are known when the round ends.
                         stage.time.advance(61'000);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_room_watching_lead"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         SnakeGameControl* c = snakeRoomControl(stage, true);
                         snakeStandings(stage);
                         // Here 54.5 s have passed since the round was sent: late enough for the
                         // red chip, and still before the end that the 61 s of the next views
                         // reach.
                         stage.time.advance(52'000);  // the time chip turns red
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("snake_room_lead_results"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         SnakeGameControl* c = snakeRoomControl(stage, true);
                         snakeStandings(stage);
                         stage.time.advance(61'000);
                         // "Scores": the results screen, with the game kept under it.
                         QWidget* results = c->buildResults();
                         // The results screen becomes the parent of the game, so the one widget
                         // handed back owns both. The hide() below keeps the game from appearing
                         // when its new parent is shown.
                         c->setParent(results);
                         c->hide();
                         return results;
                     }});
    views.push_back({QStringLiteral("snake_room_lead_round_end"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         SnakeGameControl* c = snakeRoomControl(stage, true);
                         snakeStandings(stage);
                         // The same point in time as in the results view, but the game itself is
                         // returned, with the round's end on it.
                         stage.time.advance(61'000);
                         return c;
                     },
                     true});
}

void addWhackBunny(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("whack_bunny_mode_select"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         auto* c = new WhackBunnyControl(WhackBunnyControl::Args{}, stage.game);
                         // Mode and difficulty are set on the rules while no game runs, so the
                         // control stays on its mode select with these two picked.
                         c->rules().setMode(WhackMode::pinyin);
                         c->rules().setDifficulty(WhackDifficulty::medium);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("whack_bunny_playing"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         auto* c = new WhackBunnyControl(WhackBunnyControl::Args{}, stage.game);
                         c->rules().startGame();
                         // Three right taps in a row build the combo. The first two wait out the
                         // whole flash, while the third is followed by only 200 ms.
                         for (int i = 0; i < 3; ++i) {
                             c->rules().tapHole(whackCorrect(c, stage));
                             stage.time.advance(i < 2 ? Whack::kCorrectFlashMs : 200);
                         }
                         stage.time.advance(1500);
                         // A fourth right tap comes 1500 ms later, and 200 ms after it the pop and
                         // the flash are fresh, with other bunnies on the way up.
                         c->rules().tapHole(whackCorrect(c, stage));
                         stage.time.advance(200);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("whack_bunny_lead"),
                     [](GalleryGameStage& stage, QSize) -> QWidget* {
                         WhackBunnyControl* c = whackRoomControl(stage, true, true);
                         c->rules().onRoundStart();
                         // The answer is not used: the call only runs the clock until a right
                         // bunny is up, so that the pupil's tap below falls into a round in play.
                         whackCorrect(c, stage);
                         stage.time.advance(900);
                         // The tap comes from a pupil of the room whRoomControl set up, marked as
                         // right, and is what brings the toast.
                         stage.session.fromPupil("Ann", "bunny_tap",
                                                 writeWhackTap(WhackTap{QStringLiteral("Ann"), true, 0, std::nullopt}));
                         stage.time.advance(200);
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("whack_bunny_pupil"), [](GalleryGameStage& stage, QSize) -> QWidget* {
                         WhackBunnyControl* c = whackRoomControl(stage, false, true);
                         WhackRound round;
                         // Three bunnies are up and only the one in hole 4 is right; its character
                         // and pinyin are those of the prompt below. The holes, the prompt and the
                         // tap must be changed together.
                         round.holes[4] = {true, true, QStringLiteral("学"), QStringLiteral("xué")};
                         round.holes[0] = {true, false, QStringLiteral("大"), QStringLiteral("dà")};
                         round.holes[8] = {true, false, QStringLiteral("师"), QStringLiteral("shī")};
                         round.promptMain = QStringLiteral("xué");
                         round.promptSub = QStringLiteral("学");
                         round.roundIndex = 1;
                         stage.session.fromLead("bunny_round", writeWhackRound(round));
                         stage.time.advance(400);
                         // The bunnies get 400 ms to rise before the pupil taps the right hole,
                         // and 200 ms later the feedback card is up.
                         c->rules().tapHoleStudent(4);
                         stage.time.advance(200);
                         return c;
                     }});
    views.push_back({QStringLiteral("whack_bunny_waiting"), [](GalleryGameStage& stage, QSize) -> QWidget* {
                         WhackBunnyControl* c = whackRoomControl(stage, false, true);
                         // The stop without a round sent leaves the pupil on the waiting screen.
                         // The controller exists because whackRoomControl was asked for the round
                         // path.
                         emit stage.roundController->onRoundStop();
                         return c;
                     }});
    views.push_back({QStringLiteral("whack_bunny_finalizing"), [](GalleryGameStage& stage, QSize) -> QWidget* {
                         // Built without a round controller, so the end can only come through the
                         // room's state.
                         WhackBunnyControl* c = whackRoomControl(stage, false, false);
                         // A copy of the last state is changed and set again, so players and
                         // scores stay as they were and the status alone tells the control that
                         // the game is over.
                         ClassroomState ended = *stage.session.lastState();
                         ended.currentGame.status = QStringLiteral("ended");
                         stage.session.setState(ended);
                         return c;
                     }});
}

// A source whose first draw is the value given and whose others are seeded:
// the daily learning task's draw then opens that task.
class FirstDraw : public RandomSource {
public:
    // Prepares the source for the next page. Without it the first draw would be used up by the
    // page before, and the seeded draws would go on from wherever that page left them.
    void reset(int first) {
        first_ = first;
        drawn_ = false;
        rest_ = SeededRandomSource(5);
    }
    int nextInt(int min, int max) override {
        if (drawn_) return rest_.nextInt(min, max);
        drawn_ = true;
        // The wanted value is kept within the range asked for: a 2 asked from 0 to 1 answers 1.
        return std::clamp(first_, min, max);
    }

private:
    int first_ = 0;
    bool drawn_ = false;
    SeededRandomSource rest_{5};
};

// The reading page as the hub opens it: loading, reading (with the quiet
// line of a content server not set up), a question answered, the passage
// sheet over the questions; a pupil's room round with another's finish in
// the banner; fill in the blanks after submitting with a wrong word; and
// the daily learning task on its second and third tasks.
void addReadingAndBlanks(std::vector<GalleryGameView>& views) {
    // Both sources are static because pages keep using them after this function and the closures
    // have returned. The first holds its passages back, which keeps a page in its loading state.
    static FakePassageSource held;
    held.hold = true;
    static FakePassageSource builtIn;
    const auto readingPage = [](GalleryGameStage& stage, QSize window, ReadingPassageSource& source) {
        // The source is put into the stage's context before the page is built from it; set later,
        // the page could have started on another source.
        stage.game.readingPassages = &source;
        QWidget* page = buildGamePage(QStringLiteral("reading_comprehension"), stage.game);
        page->resize(window);
        return page;
    };
    const auto readerOf = [](QWidget* page) {
        // The page comes from buildGamePage as a plain widget and is taken to be a game page. The
        // second cast is checked, and answers null when the page holds another control.
        return qobject_cast<ReadingComprehensionControl*>(static_cast<GamePage*>(page)->control());
    };
    views.push_back({QStringLiteral("reading_comprehension_loading"),
                     [readingPage](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return readingPage(stage, window, held);
                     }});
    views.push_back({QStringLiteral("reading_comprehension_reading"),
                     [readingPage](GalleryGameStage& stage, QSize window) -> QWidget* {
                         QWidget* page = readingPage(stage, window, builtIn);
                         // The built-in source answers, and 3 s later the passage is being read
                         // with the quiet line in place.
                         stage.time.advance(3000);
                         return page;
                     },
                     true});
    views.push_back({QStringLiteral("reading_comprehension_questions"),
                     [readingPage, readerOf](GalleryGameStage& stage, QSize window) -> QWidget* {
                         QWidget* page = readingPage(stage, window, builtIn);
                         ReadingComprehensionControl* c = readerOf(page);
                         c->readyForQuestions();
                         // The first question is answered right by asking the rules for the index.
                         // After moving on, the second gets choice 0 whatever it is, so an
                         // answered question is on screen.
                         c->chooseAnswer(c->rules().question().correctIndex);
                         c->nextQuestion();
                         // The loop below leaves 42 s on the clock, whatever the grade's total:
                         // from 300 s it would take 258 steps of one second.
                         c->chooseAnswer(0);
                         // Under a minute left: the clock turns red.
                         for (int i = 0; i < c->rules().totalSeconds() - 42; ++i) stage.time.advance(1000);
                         return page;
                     },
                     true});
    views.push_back({QStringLiteral("reading_comprehension_sheet"),
                     [readingPage, readerOf](GalleryGameStage& stage, QSize window) -> QWidget* {
                         QWidget* page = readingPage(stage, window, builtIn);
                         ReadingComprehensionControl* c = readerOf(page);
                         c->readyForQuestions();
                         // The sheet is opened after the step to the questions, so that it lies
                         // over them and not over the reading view.
                         c->showPassageSheet();
                         return page;
                     },
                     false, true});
    views.push_back({QStringLiteral("reading_comprehension_room_banner"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         // The source goes in before the control is built. The control stands
                         // alone here, without the hub's page around it, as in a room.
                         stage.game.readingPassages = &builtIn;
                         ReadingComprehensionControl::Args a;
                         a.size = window;
                         a.gradeLevel = 3;
                         a.nickname = QStringLiteral("Bo");
                         a.roundController = &stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new ReadingComprehensionControl(a, stage.game);
                         // The round names its passage by grade and index and does not carry the
                         // text. The grade is the one given to the control above.
                         stage.session.fromLead("round_data", Json{{"round_index", 0}, {"gradeLevel", 3}, {"passageIndex", 1}});
                         stage.time.advance(1000);
                         // The other pupil's result arrives one second into the round, and no
                         // stage time follows, so the banner is still up.
                         stage.session.fromPupil(
                             "Ann", "shared_progress",
                             Json{{"action", "submitted"}, {"payload", Json{{"correctCount", 2}, {"elapsedSeconds", 95}}}});
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("fill_in_blank_submitted"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new FillInBlankControl(window, true, [] {}, stage.game);
                         // A reference, so the choices read in the loop are those left after the
                         // taps before.
                         const FillInBlankRules& r = c->rules();
                         for (int j = 0; j < r.blankCount(); ++j) {
                             // The last blank takes a wrong word.
                             int place = -1;
                             // Takes the first unused choice that is right for this blank, or, at
                             // the last blank, the first that is wrong. With four blanks, 0 to 2
                             // get their answers and 3 a wrong word. Choices left empty are passed
                             // over.
                             for (int i = 0; i < r.choices().size() && place < 0; ++i)
                                 if (!r.choices().at(i).isEmpty() &&
                                     (r.choices().at(i) == r.paragraph().answers.at(j)) == (j < r.blankCount() - 1))
                                     place = i;
                             // The word is chosen first and then put into the blank, and submit()
                             // follows only when all blanks have been through this.
                             c->tapChoice(place);
                             c->tapBlank(j);
                         }
                         c->submit();
                         return c;
                     }});
    // The number is the value of the first draw: 1 opens the blanks and 2 the reading. The
    // sentences, at 0, have their view in addSentenceBuilder.
    for (const auto& [name, task] : {std::pair{"daily_learning_task_blanks", 1}, std::pair{"daily_learning_task_reading", 2}})
        views.push_back({QString::fromLatin1(name), [task](GalleryGameStage& stage, QSize window) -> QWidget* {
                             // Both passes of the loop make closures of the same type, so they
                             // share this one source. It has to be reset before each page is
                             // built.
                             static FirstDraw draw;
                             draw.reset(task);
                             // The copy takes both the fixed draw and the built-in passages, and
                             // the stage's own context stays as it was.
                             GameContext game = stage.game;
                             game.random = &draw;
                             game.readingPassages = &builtIn;
                             auto* page = new DailyLearningTaskWidget(dailyContextWith(game));
                             page->resize(window);
                             stage.time.advance(400);
                             return page;
                         }});
}

// Character falling blocks: a game under way (a stack of lesson characters,
// a word just formed, a row clearing with its pinyin rising, the ghost of a
// piece), the same paused, and the end with its completion dialog; each also
// on landscape phones, the game under way at 900x560 as well. In a room: a
// pupil waiting for the round, a pupil's round under way, a pupil whose
// field filled up waiting for the round's end, and a lead who only watches.
TetrisGameControl* fallingBlocksUnderWay(GalleryGameStage& stage, QSize window) {
    auto* c = new TetrisGameControl(QSizeF(window), stage.game);
    // One step of the clock comes before the engine is used; the lines below reach into its grid.
    stage.time.step();
    TetrisFlameGame& g = *c->engine();
    const QStringList& pool = c->characters();
    // The two characters of the word to come: the first two of the lesson, or the same one twice
    // when the lesson has only one.
    const QString a = pool.value(0), b = pool.value(1 % std::max<qsizetype>(1, pool.size()));
    // The pair is entered as a word by hand, so that it counts as one whatever words the lesson
    // has.
    g.validCi.insert(a + b);
    for (int r = 9; r < Tetris::kRows; ++r)
        for (int k = 0; k < Tetris::kCols; ++k) {
            // Rows 9 and 10 get a gap in each third column, so they look played and cannot clear:
            // row 9 is open at 0, 3, 6 and 9, row 10 at 2, 5 and 8.
            if (r < 11 && (k + r) % 3 == 0) continue;
            // Row 13 stays one cell short in the last column.
            if (r == 13 && k == 9) continue;
            // The type only decides the colour. Stepping by 3 from row to row and by 1 along a row
            // keeps neighbouring blocks in different colours.
            const PieceType type = PieceType((r * 3 + k) % 7);
            g.gridForTests()[size_t(r)][size_t(k)] = GridCell{pool.value((r + k) % pool.size()), pieceColor(type)};
        }
    // Column 9 is prepared for the drop: the word's second character lies in row 12 and the cells
    // above it are cleared. The piece carrying the first character then comes to rest on it, and
    // the two read as the word from top to bottom.
    g.gridForTests()[12][9] = GridCell{b, pieceColor(PieceType::J)};
    g.gridForTests()[11][9].reset();
    g.gridForTests()[10][9].reset();
    g.gridForTests()[9][9].reset();
    g.activePieceForTests() = pieceOf(PieceType::I, a, BlockSpecial::normal, 0, 9, 1);
    g.hardDrop();  // a word with the block below, and the bottom row full
    // 200 ms after the drop the word and the row are still being shown; the paused and game over
    // views wait a further 1600 ms for this to pass.
    stage.time.advance(200);
    return c;
}

TetrisGameControl* fallingBlocksInRoom(GalleryGameStage& stage, QSize window, bool started, bool watching = false) {
    TetrisRoomArgs room;
    // Left out for a watcher, and set before the controller is asked for, since the controller
    // takes the same nickname.
    if (!watching) room.nickname = QStringLiteral("Bo");
    room.watching = watching;
    room.roundController = &stage.rounds(watching, room.nickname);
    auto* c = new TetrisGameControl(QSizeF(window), stage.game, nullptr, room);
    if (started) {
        // A round with a fixed seed, four characters and one word made of two of them, so the
        // pieces are the same in each run. The characters carry no pinyin.
        TetrisRound round;
        round.seed = 7;
        for (const QString& zi : {QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("人"), QStringLiteral("口")})
            round.chars.append(TetrisRoundChar{zi, QString()});
        round.words = {QStringLiteral("大人")};
        // The round passes through the room's own writer and gets its index before it is sent;
        // 1500 ms later it is under way.
        Json payload = writeTetrisRound(round);
        payload["round_index"] = 0;
        stage.session.fromLead("round_data", payload);
        stage.time.advance(1500);
    }
    return c;
}

void addFallingBlocks(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("falling_blocks_room_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return fallingBlocksInRoom(stage, window, false);
                     }});
    views.push_back({QStringLiteral("falling_blocks_room_playing"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return fallingBlocksInRoom(stage, window, true);
                     },
                     true});
    views.push_back({QStringLiteral("falling_blocks_room_game_over"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TetrisGameControl* c = fallingBlocksInRoom(stage, window, true);
                         TetrisFlameGame& g = *c->engine();
                         // A column of blocks from row 1 down fills the middle of the field, and
                         // only the top row stays free. Once the present piece has been dropped,
                         // the next has no room to come in and the field counts as full.
                         for (int r = 1; r < Tetris::kRows; ++r)
                             g.gridForTests()[size_t(r)][4] = GridCell{c->characters().value(0), pieceColor(PieceType::T)};
                         g.hardDrop();
                         stage.time.advance(200);
                         return c;
                     }});
    views.push_back({QStringLiteral("falling_blocks_room_watching"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return fallingBlocksInRoom(stage, window, true, true);
                     },
                     true});
    views.push_back({QStringLiteral("falling_blocks_playing"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return fallingBlocksUnderWay(stage, window);
                     },
                     true});
    views.push_back({QStringLiteral("falling_blocks_paused"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TetrisGameControl* c = fallingBlocksUnderWay(stage, window);
                         // The effects of the drop are over by now, so the pause is taken over a
                         // quiet field.
                         stage.time.advance(1600);
                         c->togglePause();
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("falling_blocks_game_over"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         TetrisGameControl* c = fallingBlocksUnderWay(stage, window);
                         stage.time.advance(1600);
                         TetrisFlameGame& g = *c->engine();
                         // The same full column as in the room view, set after the effects of the
                         // drop have passed so that they do not clear it again.
                         for (int r = 1; r < Tetris::kRows; ++r)
                             g.gridForTests()[size_t(r)][4] = GridCell{c->characters().value(0), pieceColor(PieceType::T)};
                         g.hardDrop();
                         // The award and the dialog's 800 ms come once the control is on its page.
                         QTimer::singleShot(0, c, [&stage] {
                             // Twelve steps of 100 ms make 1200 ms, past the dialog's 800. Events
                             // are processed between the steps, so that calls queued by one step
                             // are done before the clock moves on. The stage is captured by
                             // reference and must still exist then.
                             for (int i = 0; i < 12; ++i) {
                                 QCoreApplication::processEvents();
                                 stage.time.advance(100);
                             }
                         });
                         return c;
                     },
                     true, true});
}

// Egg catch: a pupil waiting for the host, a solo game with eggs falling
// and a combo after two right eggs, a room round under way (both also on a
// phone held sideways), the complete overlay of a round the room stopped,
// a pupil's game over after the last life, and a lead who only watches.
EggCatchGameControl* eggRoomControl(GalleryGameStage& stage, QSize window, bool started, bool watching = false) {
    EggCatchGameControl::Args a;
    a.width = window.width();
    a.height = window.height();
    // The nickname stays empty for a watcher and is set before it is handed to the controller two
    // lines on.
    if (!watching) a.nickname = QStringLiteral("Bo");
    a.watching = watching;
    a.roundController = &stage.rounds(watching, a.nickname);
    a.suppressCompletion = a.skipCountdown = true;
    auto* c = new EggCatchGameControl(a, stage.game);
    if (started) {
        // The lead deals from its own source with a fixed seed, so the eggs' characters are the
        // same in each run and the stage's draws are left alone.
        SeededRandomSource random(4);
        EggCatchRules lead(random);
        Json round = lead.roundPayload(lead.availableCharacters({}));
        round["round_index"] = 0;
        stage.session.fromLead("round_data", round);
        // 1900 ms in all after the round was sent, enough for eggs to be falling.
        stage.time.advance(400 + 1500);
    }
    return c;
}

void addEggCatch(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("egg_catch_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return eggRoomControl(stage, window, false);
                     }});
    views.push_back({QStringLiteral("egg_catch_playing"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         EggCatchGameControl::Args a;
                         a.width = window.width();
                         a.height = window.height();
                         auto* c = new EggCatchGameControl(a, stage.game);
                         // Catches are reported by hand, so the view does not depend on where an
                         // egg and the basket are. After the second right egg 3800 ms pass, which
                         // brings new eggs into the field beside the combo.
                         for (int i = 0; i < 2; ++i) {
                             stage.time.advance(900);
                             c->onCatch(true, 0);
                             stage.time.advance(i == 0 ? 1800 : 1800 + 400 + 1600);
                         }
                         return c;
                     },
                     true});
    views.push_back({QStringLiteral("egg_catch_room_playing"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return eggRoomControl(stage, window, true);
                     },
                     true});
    views.push_back({QStringLiteral("egg_catch_watching"),
                     [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return eggRoomControl(stage, window, true, true);
                     },
                     true});
    views.push_back({QStringLiteral("egg_catch_complete"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         EggCatchGameControl* c = eggRoomControl(stage, window, true);
                         // Returns the controller made in eggRoomControl; the arguments have no
                         // effect on one that exists. The stop ends a round that is already under
                         // way.
                         emit stage.rounds(false, QStringLiteral("Bo")).onRoundStop();
                         return c;
                     }});
    views.push_back({QStringLiteral("egg_catch_game_over"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         EggCatchGameControl* c = eggRoomControl(stage, window, true);
                         // Three wrong catches, one for each life, with 2200 ms after each so that
                         // the next is not lost in the feedback of the one before.
                         for (int i = 0; i < 3; ++i) {
                             c->onCatch(false, 0);
                             stage.time.advance(1800 + 400);
                         }
                         return c;
                     }});
}

// The bird control of a lead who only watches, in the room's first round.
BirdGameControl* birdWatching(GalleryGameStage& stage, QSize window, GameMode mode) {
    BirdGameControl::Args args;
    args.size = window;
    args.mode = mode;
    args.isLead = true;
    args.watching = true;
    args.roundController = &stage.rounds(true, std::nullopt);
    auto* c = new BirdGameControl(args, stage.game);
    QList<BirdRoundEntry> entries;
    // Each character gets three nests with its own pinyin in the middle, and the 1 at the end is
    // the place of that right one. Moving the right pinyin means changing this number too.
    for (const ZiDataStruct& z : BirdGameRules::fallbackCharacters())
        entries.append({z, {QStringLiteral("ma1"), z.pinyin(), QStringLiteral("ge4")}, 1});
    Json round = birdRoundPayload(entries);
    round["round_index"] = 0;
    stage.session.fromLead("round_data", round);
    // The round has 400 ms to appear; the mode passed in decides whether it is shown as nests or
    // as the pinyin builder.
    stage.time.advance(400);
    return c;
}

// Bird nest: the egg dragged over a nest, the right nest celebrating, the
// pause layer, a pupil waiting for the room's round, the banner of another
// player's right drop, and a lead who only watches (portrait or landscape by
// the window).
void addBirdNest(std::vector<GalleryGameView>& views) {
    const auto solo = [](GalleryGameStage& stage, QSize window) {
        // The characters already used are remembered outside the control, shared by all of them.
        // Clearing the list first keeps a view's question from depending on the views built before
        // it.
        BirdGameRules::usedCharacters().clear();
        BirdGameControl::Args args;
        args.size = window;
        auto* c = new BirdGameControl(args, stage.game);
        stage.time.advance(400);
        return c;
    };
    views.push_back({QStringLiteral("bird_nest_feedback"), [solo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         // Drops the egg on the right nest through the rules, wherever the deal
                         // has put it; 150 ms later the celebration is under way.
                         c->rules()._onDragToNest(c->rules().correctNestIndex());
                         stage.time.advance(150);
                         return c;
                     }});
    views.push_back({QStringLiteral("bird_nest_wrong"), [solo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         // The nest after the right one is wrong, and the remainder brings the
                         // last back to the first. Only 60 ms follow, so the answer to the drop is
                         // just beginning.
                         c->rules()._onDragToNest((c->rules().correctNestIndex() + 1) % BirdNest::kNests);
                         stage.time.advance(60);
                         return c;
                     }});
    views.push_back({QStringLiteral("bird_nest_paused"), [solo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         c->rules().togglePause();
                         return c;
                     }});
    views.push_back({QStringLiteral("bird_nest_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl::Args args;
                         args.size = window;
                         args.isLead = false;
                         args.nickname = QStringLiteral("Bo");
                         args.roundController = &stage.rounds(false, QStringLiteral("Bo"));
                         // The pupil has a controller but no round is sent, so the control shows
                         // its waiting screen.
                         return new BirdGameControl(args, stage.game);
                     }});
    views.push_back({QStringLiteral("bird_nest_banner"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl::Args args;
                         args.size = window;
                         args.isLead = false;
                         args.nickname = QStringLiteral("Bo");
                         args.roundController = &stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new BirdGameControl(args, stage.game);
                         // Builds the same entries as birdWatching, for a pupil with a nickname
                         // instead of a lead.
                         QList<BirdRoundEntry> entries;
                         for (const ZiDataStruct& z : BirdGameRules::fallbackCharacters())
                             entries.append({z, {QStringLiteral("ma1"), z.pinyin(), QStringLiteral("ge4")}, 1});
                         Json round = birdRoundPayload(entries);
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(400);
                         // Another pupil's right drop, sent 400 ms after the round so that there
                         // is a board under the banner. The message names the character just
                         // placed and the one that follows.
                         stage.session.fromPupil("Ann", "shared_progress",
                                                 Json{{"action", "correct_nest"},
                                                      {"payload", Json{{"zi", "中"}, {"nextZi", "国"}, {"nextPinyin", "guo2"}}},
                                                      {"from", "Ann"}});
                         stage.time.advance(300);
                         return c;
                     }});
    views.push_back({QStringLiteral("bird_nest_watching"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return birdWatching(stage, window, GameMode::birdNest);
                     }});
}

// The pinyin builder (the bird control's other mode): a question with an
// initial chosen, a wrong answer's feedback with the answer shown in red,
// the floating score of a second right answer in a row, the level-up card,
// and a room lead who only watches (portrait or landscape by the window).
void addPinyinBuilder(std::vector<GalleryGameView>& views) {
    const auto solo = [](GalleryGameStage& stage, QSize window) {
        // The same clearing as for the nests, since both modes belong to the same control and
        // share the list of used characters.
        BirdGameRules::usedCharacters().clear();
        BirdGameControl::Args args;
        args.size = window;
        args.mode = GameMode::pinyinSelection;
        auto* c = new BirdGameControl(args, stage.game);
        stage.time.advance(400);
        return c;
    };
    const auto wrongOnce = [](BirdGameControl* c) {
        // No syllable is made of this initial and this final, so the answer is wrong whatever
        // character is asked. It is submitted by hand, without a tone.
        c->rules()._onInitialSelected(QStringLiteral("zh"));
        c->rules()._onFinalSelected(QStringLiteral("ü"));
        c->rules()._onPinyinSubmit();
    };
    views.push_back({QStringLiteral("pinyin_builder_question"), [solo](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         c->rules()._onInitialSelected(QStringLiteral("zh"));
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_builder_wrong"), [solo, wrongOnce](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         wrongOnce(c);
                         // The first wrong answer's feedback is given 1100 ms to pass; the second
                         // attempt is then taken as a new one.
                         stage.time.advance(1100);
                         wrongOnce(c);  // the second wrong attempt shows the answer
                         stage.time.advance(60);
                         return c;
                     }});
    // Right answers in a row: each chosen in full is submitted on its own 200 ms later and moves on 1.2 s after.
    const auto answerRight = [](GalleryGameStage& stage, BirdGameControl* c, int times, int lastMs) {
        for (int i = 0; i < times; ++i) {
            // The right answer is asked for in each pass, since the question has changed by then.
            // It is split into the three parts that are chosen one by one: guo2 has the initial g,
            // the final uo and the tone 2.
            const PinyinChoices right = splitPinyin(c->rules().targetPinyin().value_or(QString()));
            c->rules()._onInitialSelected(right.initial);
            c->rules()._onFinalSelected(right.final);
            c->rules()._onToneSelected(right.tone);
            // 1500 ms covers the 200 ms and the 1.2 s, so the next question is there before it is
            // answered. After the last answer the caller decides how far the effect has run: 500
            // ms is 300 ms after the submission.
            stage.time.advance(i + 1 < times ? 1500 : lastMs);
        }
    };
    views.push_back({QStringLiteral("pinyin_builder_right"), [solo, answerRight](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         answerRight(stage, c, 2, 500);  // the floating score halfway up
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_builder_level_up"), [solo, answerRight](GalleryGameStage& stage, QSize window) -> QWidget* {
                         BirdGameControl* c = solo(stage, window);
                         // As many right answers as make up a level, with the last one given its
                         // full 1500 ms so that the card has come in.
                         answerRight(stage, c, PinyinBuilder::kLevelEvery, 1500);
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_builder_watching"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         return birdWatching(stage, window, GameMode::pinyinSelection);
                     }});
}

}  // namespace

// The list is built at the first call and kept for the rest of the program, so the reference stays
// valid. Only closures are collected here; no control is made until one of them is run. The order
// of the calls is the order of the views.
const std::vector<GalleryGameView>& galleryGameViews() {
    static const std::vector<GalleryGameView> views = [] {
        std::vector<GalleryGameView> v;
        addPinyinRain(v);
        addBubblePop(v);
        addCharacterFinder(v);
        addFlipMemory(v);
        addSentenceBuilder(v);
        addPacman(v);
        addSpaceShooter(v);
        addFlappyGates(v);
        addCiCrossword(v);
        addTreasureIsland(v);
        addStrokeOrderRace(v);
        addWhackBunny(v);
        addFallingBlocks(v);
        addSnake(v);
        addEggCatch(v);
        addReadingAndBlanks(v);
        addBirdNest(v);
        addPinyinBuilder(v);
        return v;
    }();
    return views;
}

QList<QSize> galleryGameViewAlsoAt(const QString& name) {
    // A second landscape phone, wider than high by less.
    static const QStringList at900x560 = {QStringLiteral("falling_blocks_playing"), QStringLiteral("flappy_gates_setup"),
                                          QStringLiteral("flappy_gates_flight"), QStringLiteral("flappy_gates_room")};
    // The name must match an entry exactly, so renaming a view above means renaming it here as
    // well; otherwise it loses its extra size without a word.
    if (at900x560.contains(name)) return {QSize(900, 560)};
    // The smallest phone on its side that the character snake lays out for.
    static const QStringList notSideways = {QStringLiteral("snake_room_waiting"), QStringLiteral("snake_room_lead_results")};
    // The snake's views go by prefix, so a new one gets the small size unless it is listed as an
    // exception: snake_board is also shown at 700 x 360, snake_room_waiting is not.
    if (name.startsWith(QLatin1String("snake_")) && !notSideways.contains(name)) return {QSize(700, 360)};
    return {};
}

}  // namespace quillon::test
