// The room-game registry's rules, and what a runtime reads of the room
// client: its room code by the rule, and the last state at the moment of
// the call.

#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "tests/room/room_client_fixture.h"

#include <QSet>
#include <QWidget>

namespace quillon::test {
namespace {

class NamedGame : public MultiplayerGame {
public:
    NamedGame(QString id, int rounds) : id_(std::move(id)), rounds_(rounds) {}
    QString id() const override { return id_; }
    int totalRounds() const override { return rounds_; }
    QWidget* buildPlay(const GameRuntime&, QWidget* parent) const override { return new QWidget(parent); }

private:
    QString id_;
    int rounds_;
};

TEST(GameRegistry, KeepsTheFirstDescriptorOfAnIdAndComparesIdsExactly) {
    GameRegistry::clearForTests();
    GameRegistry::registerGame(std::make_shared<NamedGame>(QStringLiteral("pacman"), 5));
    GameRegistry::registerGame(std::make_shared<NamedGame>(QStringLiteral("pacman"), 2));
    GameRegistry::registerGame(nullptr);
    GameRegistry::registerGame(std::make_shared<NamedGame>(QStringLiteral("snake"), 1));
    ASSERT_EQ(GameRegistry::games().size(), 2u);
    EXPECT_EQ(GameRegistry::byId(QStringLiteral("pacman"))->totalRounds(), 5);
    EXPECT_EQ(GameRegistry::byId(QStringLiteral("Pacman")), nullptr);
    EXPECT_EQ(GameRegistry::byId(QStringLiteral("pacman ")), nullptr);
    EXPECT_EQ(GameRegistry::byId(QString()), nullptr);
    GameRegistry::clearForTests();
}

TEST(GameCatalog, EachOfAGamesThreeNamesFindsItAndNoOtherGame) {
    const auto& games = GameCatalog::all();
    ASSERT_FALSE(games.empty());
    QSet<QString> hubKeys, roomIds;
    for (const GameDescriptor* game : games) {
        SCOPED_TRACE(game->hubKey.toStdString());
        EXPECT_FALSE(game->hubKey.isEmpty());
        EXPECT_FALSE(game->roomId.isEmpty());
        EXPECT_FALSE(hubKeys.contains(game->hubKey));
        EXPECT_FALSE(roomIds.contains(game->roomId));
        hubKeys.insert(game->hubKey);
        roomIds.insert(game->roomId);
        EXPECT_EQ(GameCatalog::byHubKey(game->hubKey), game);
        EXPECT_EQ(GameCatalog::byRoomId(game->roomId), game);
        // Two games may record under one key (the pinyin builder under the bird nest's): the first is found.
        if (!game->rewardKey.isEmpty()) {
            EXPECT_EQ(GameCatalog::byRewardKey(game->rewardKey)->rewardKey, game->rewardKey);
        }
        EXPECT_FALSE(game->name.en.isEmpty() || game->name.zh.isEmpty());
        EXPECT_FALSE(game->title.en.isEmpty() || game->title.zh.isEmpty());
        EXPECT_FALSE(game->emoji.isEmpty() || game->exit.emoji.isEmpty() || game->chip.emoji.isEmpty());
        EXPECT_GE(game->totalRounds, 1);
    }
    // Names are compared exactly; a key of another space finds nothing.
    EXPECT_EQ(GameCatalog::byHubKey(QStringLiteral("Snake")), nullptr);
    EXPECT_EQ(GameCatalog::byHubKey(QStringLiteral("flip_game")), nullptr);
    EXPECT_EQ(GameCatalog::byRoomId(QStringLiteral("flip")), nullptr);
    EXPECT_EQ(GameCatalog::byRewardKey(QString()), nullptr);
}

class GameRuntimeTest : public RoomClientTest {};

TEST_F(GameRuntimeTest, ReadsTheClientsLastStateAtTheCallAndTheRoomCodeByTheRule) {
    GameRuntime none;
    EXPECT_EQ(none.state(), nullptr);
    EXPECT_EQ(none.config(), Json::object());
    EXPECT_EQ(GameRuntime::roomCodeOf(nullptr), QString());

    startRelay();
    RoomDevice lead(deployment), ann(deployment);
    // Before the first state: no state, an empty config, no room code.
    const GameRuntime early = GameRuntime::make(ann.room.get(), GameRole::student, std::nullopt, nullptr);
    EXPECT_EQ(early.state(), nullptr);
    EXPECT_EQ(early.config(), Json::object());
    EXPECT_EQ(early.roomCode, QString());

    auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, true, QStringLiteral("panda"),
                                              QStringLiteral("free"));
    const auto keys = finish(created);
    ASSERT_TRUE(keys && keys->ok());
    const QString code = keys->value->classroomCode;
    // A refused join keeps the room code asked for: without a state that is the runtime's.
    auto refused = ann.room->joinClassroom(std::nullopt, QStringLiteral("000000"), QStringLiteral("Ann"),
                                           QStringLiteral("fox"));
    ASSERT_TRUE(finish(refused));
    ASSERT_FALSE(ann.room->lastState());
    EXPECT_EQ(GameRuntime::roomCodeOf(ann.room.get()), QStringLiteral("000000"));
    auto joined = ann.room->joinClassroom(std::nullopt, code, QStringLiteral("Ann"), QStringLiteral("fox"));
    ASSERT_TRUE(finish(joined));
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState().has_value(); }));
    EXPECT_EQ(GameRuntime::roomCodeOf(ann.room.get()), code);

    Json config = {{"hostLesson", {{"lesson", "1A01 这个"}}}};
    ASSERT_TRUE(lead.room->startGame(config, QStringLiteral("pinyin_rain")));
    ASSERT_TRUE(waitUntil([&] { return early.state() && early.state()->currentGame.isActive(); }));
    // The runtime made before the game sees it: it reads at the call.
    EXPECT_EQ(early.config(), config);
    EXPECT_EQ(early.state(), &*ann.room->lastState());
}

}  // namespace
}  // namespace quillon::test
