// A relay restart in the middle of a lesson: the relay program is stopped
// (as an operator stops it, and as a crash does) and started again on the
// same port, and the lead, the pupils and the quiz take their places back
// with their tokens, with the scores, the running game and the quiz where
// they were. The store is a file for a relay that runs alone (a damaged
// file is set aside and the relay starts empty) and Redis for relays that
// share one.

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/relay/redis_process.h"
#include "tests/relay/relay_fixture.h"
#include "tests/relay/relay_process.h"
#include "tests/relay/relay_restart_lesson.h"

namespace quillon::relay::test {
namespace {

class RelayRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        storePath = folder.filePath(QStringLiteral("relay/rooms.json"));
    }
    QStringList fileStore() const { return {QStringLiteral("--store"), storePath}; }

    QTemporaryDir folder;
    QString storePath;
    RelayProcess relay;
};

TEST_F(RelayRestartTest, ALessonGoesOnThroughARestartWithTheFileStore) {
    ASSERT_TRUE(relay.start(fileStore())) << relay.log().toStdString();
    Lesson lesson(relay.url());
    ASSERT_TRUE(lesson.begin());

    ASSERT_TRUE(relay.stop());
    EXPECT_EQ(relay.exitCode(), 0);
    EXPECT_TRUE(lesson.lead->waitClosed());
    // The file holds the rooms' tokens: the relay's user only, and no token in the log.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(lesson.secretsAbsentFrom(relay.log()));

    ASSERT_TRUE(relay.start(fileStore())) << relay.log().toStdString();
    ASSERT_TRUE(lesson.takeBack());

    // A crash a moment after a change keeps it too: the store is written each second.
    lesson.lock();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(storePath);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"sync_mode\":\"locked\"");
        },
        5000));
    relay.kill();
    ASSERT_TRUE(relay.start(fileStore())) << relay.log().toStdString();
    ASSERT_TRUE(lesson.takeBack());
    EXPECT_EQ(lesson.lastState.value("sync_mode", ""), "locked");
    EXPECT_TRUE(lesson.secretsAbsentFrom(relay.log()));
}

TEST_F(RelayRestartTest, ADamagedStoreIsSetAsideAndTheRelayStartsEmpty) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath).absolutePath()));
    {
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"format\":\"quillon-relay-store\",\"version\":1,\"items\":[{\"kind\":\"room\"");
    }
    ASSERT_TRUE(relay.start(fileStore())) << relay.log().toStdString();
    EXPECT_TRUE(relay.log().contains(QStringLiteral("cannot be read back"))) << relay.log().toStdString();
    QFile aside(storePath + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aside.readAll().startsWith("{\"format\""));
    // It serves as a new relay would.
    RelayTestClient lead(relay.url());
    lead.send(createRoomFrame("Ms Chen", false));
    EXPECT_EQ(lead.reply("classroom_created").value("ok", false), true);

    // A stored room that does not hold a sound room is left out; the others come back.
    ASSERT_TRUE(relay.stop());
    QFile file(storePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray bad = R"({"kind":"room","code":"999999","snapshot":{"code":"999999"}},)";
    text.replace("\"items\":[", "\"items\":[" + bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_TRUE(relay.start(fileStore())) << relay.log().toStdString();
    EXPECT_TRUE(relay.log().contains(QStringLiteral("restored 1 of the 2 stored rooms and quizzes")))
        << relay.log().toStdString();
    EXPECT_TRUE(QFile::exists(storePath + QStringLiteral(".damaged")));
}

TEST_F(RelayRestartTest, ALessonGoesOnThroughARestartWithTheRoomsKeptInRedis) {
    RedisProcess redis;
    std::string error;
    ASSERT_TRUE(redis.start(&error)) << error;
    const QStringList withRedis = {QStringLiteral("--redis"), QStringLiteral("127.0.0.1:%1").arg(redis.port()),
                                   QStringLiteral("--instance-id"), QStringLiteral("relay-1"),
                                   QStringLiteral("--registry-expiry"), QStringLiteral("2"),
                                   QStringLiteral("--registry-refresh"), QStringLiteral("1")};
    ASSERT_TRUE(relay.start(withRedis)) << relay.log().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.log().count(QStringLiteral("connected to Redis")) >= 2; }, 5000));
    Lesson lesson(relay.url());
    ASSERT_TRUE(lesson.begin());
    ASSERT_TRUE(relay.stop());
    EXPECT_EQ(redis.run({"HGET", "quillon:store:room:" + lesson.code, "relay"}), "relay-1");
    // Down longer than the registry's expiry: its codes are free meanwhile, and claimed back at start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redis.run({"EXISTS", "quillon:room:" + lesson.code}) == "0"; }, 5000));
    ASSERT_TRUE(relay.start(withRedis)) << relay.log().toStdString();
    EXPECT_EQ(redis.run({"GET", "quillon:room:" + lesson.code}), "relay-1");
    ASSERT_TRUE(lesson.takeBack());

    lesson.lock();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return redis.run({"HGET", "quillon:store:room:" + lesson.code, "snapshot"}).find("\"sync_mode\":\"locked\"") !=
                   std::string::npos;
        },
        5000));
    relay.kill();
    ASSERT_TRUE(relay.start(withRedis)) << relay.log().toStdString();
    ASSERT_TRUE(lesson.takeBack());
    EXPECT_EQ(lesson.lastState.value("sync_mode", ""), "locked");
    EXPECT_TRUE(lesson.secretsAbsentFrom(relay.log()));

    // A closed room leaves the store.
    lesson.lead->send({{"action", "close_classroom"}, {"classroom_code", lesson.code}, {"host_token", lesson.hostToken}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return redis.run({"EXISTS", "quillon:store:room:" + lesson.code}) == "0"; }, 5000));
    EXPECT_EQ(redis.run({"SISMEMBER", "quillon:stored:relay-1", "room:" + lesson.code}), "0");
}

// Two relay programs on one Redis: the room lives on the first, a pupil
// ("Bo") is linked to it through the second.
class RelayPairTest : public ::testing::Test {
protected:
    static constexpr int kExpiryMs = 2000, kRefreshMs = 1000;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(redis.start(&error)) << error;
        ASSERT_TRUE(start(owner, "relay-1"));
        ASSERT_TRUE(start(other, "relay-2"));
    }
    bool start(RelayProcess& relay, const QString& id) {
        const int before = relay.log().count(QStringLiteral("connected to Redis (subscription)"));
        const bool started = relay.start({QStringLiteral("--redis"), QStringLiteral("127.0.0.1:%1").arg(redis.port()),
                                          QStringLiteral("--instance-id"), id, QStringLiteral("--registry-expiry"),
                                          QString::number(kExpiryMs / 1000), QStringLiteral("--registry-refresh"),
                                          QString::number(kRefreshMs / 1000)});
        EXPECT_TRUE(started) << relay.log().toStdString();
        return started && QTest::qWaitFor(
                              [&] {
                                  return relay.log().count(QStringLiteral("connected to Redis (subscription)")) > before;
                              },
                              5000);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- the first relay's log\n" << owner.log().toStdString() << "--- the second relay's log\n"
                      << other.log().toStdString();
        }
    }
    // Bo joins through the second relay, or takes the seat back with its token.
    Json joinBo(const std::string& token = {}) {
        bo = std::make_unique<RelayTestClient>(other.url());
        EXPECT_TRUE(bo->connected());
        return joinRoom(*bo, lesson->code, "Bo", token.empty() ? Json::object() : Json{{"seat_token", token}});
    }

    RedisProcess redis;
    RelayProcess owner, other;
    std::unique_ptr<Lesson> lesson;
    std::unique_ptr<RelayTestClient> bo;
};

TEST_F(RelayPairTest, APupilLinkedThroughAnotherRelayConnectsAgainWhenTheRoomsRelayRestarts) {
    lesson = std::make_unique<Lesson>(owner.url());
    ASSERT_TRUE(lesson->begin());
    const std::string token = joinBo().value("seat_token", "");
    ASSERT_FALSE(token.empty());
    // Back within the registry's expiry: the second relay sees another process in its heartbeat,
    // and the link to the one that is gone is closed so that Bo's device connects again.
    ASSERT_TRUE(owner.stop());
    ASSERT_TRUE(start(owner, "relay-1"));
    EXPECT_TRUE(bo->waitClosed(kExpiryMs + 2 * kRefreshMs));
    EXPECT_TRUE(bo->all("classroom_closed").empty());
    ASSERT_TRUE(lesson->takeBack());
    const Json back = joinBo(token);
    ASSERT_TRUE(back.is_object()) << "no reply to Bo's join";
    EXPECT_EQ(back.value("rejoined", false), true) << back.dump();
    EXPECT_TRUE(bo->waitFor("classroom_state", [](const Json& s) {
        return s["student_names"] == Json::array({"Lin", "Mei", "Bo"}) && s["student_scores"].value("Lin", 0) == 10;
    }));
}

TEST_F(RelayPairTest, ARoomWhoseRelayIsGoneIsTakenOverByAnotherRelayFromTheStore) {
    lesson = std::make_unique<Lesson>(owner.url());
    ASSERT_TRUE(lesson->begin());
    const std::string token = joinBo().value("seat_token", "");
    ASSERT_FALSE(token.empty());
    // Killed once the store has what the second relay needs (it is written each second).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return redis.run({"HGET", "quillon:store:room:" + lesson->code, "snapshot"}).find("\"Bo\"") !=
                       std::string::npos &&
                   redis.run({"EXISTS", "quillon:store:quiz:" + lesson->quizCode}) == "1";
        },
        5000));
    owner.kill();
    // Once its heartbeat has expired, the second relay takes the room over and closes Bo's link:
    // Bo is not told the room closed, it connects again.
    EXPECT_TRUE(bo->waitClosed(kExpiryMs + 2 * kRefreshMs + 2000));
    EXPECT_TRUE(bo->all("classroom_closed").empty());
    EXPECT_EQ(redis.run({"HGET", "quillon:store:room:" + lesson->code, "relay"}), "relay-2");
    EXPECT_EQ(redis.run({"GET", "quillon:room:" + lesson->code}), "relay-2");
    const Json back = joinBo(token);
    ASSERT_TRUE(back.is_object()) << "no reply to Bo's join";
    EXPECT_EQ(back.value("rejoined", false), true) << back.dump();
    // The lead, the other pupils and the quiz come through the second relay, with everything kept.
    ASSERT_TRUE(lesson->takeBack(other.url())) << other.log().toStdString();
    EXPECT_EQ(redis.run({"GET", "quillon:quiz:" + lesson->quizCode}), "relay-2");
    EXPECT_TRUE(other.log().contains(QStringLiteral("took over room ")));
    EXPECT_TRUE(lesson->secretsAbsentFrom(other.log()));
    // Written by its new relay from now on.
    lesson->lock();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return redis.run({"HGET", "quillon:store:room:" + lesson->code, "snapshot"}).find("\"locked\"") !=
                   std::string::npos;
        },
        5000));
}

TEST_F(RelayRestartTest, WithoutAStoreOptionTheRoomsAreKeptInTheRelaysDataFolder) {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    const QString path = data + QStringLiteral("/quillon-relay/rooms-%1.json").arg(relay.port());
    ASSERT_TRUE(relay.start({})) << relay.log().toStdString();
    RelayTestClient lead(relay.url());
    lead.send(createRoomFrame("Ms Chen", false));
    const std::string code = lead.reply("classroom_created").value("classroom_code", "");
    ASSERT_TRUE(relay.stop());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(file.readAll().contains(QByteArray::fromStdString("\"code\":\"" + code + "\"")));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    file.remove();

    // --no-store keeps nothing.
    ASSERT_TRUE(relay.start({QStringLiteral("--no-store")})) << relay.log().toStdString();
    RelayTestClient again(relay.url());
    again.send(createRoomFrame("Ms Chen", false));
    ASSERT_EQ(again.reply("classroom_created").value("ok", false), true);
    ASSERT_TRUE(relay.stop());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace quillon::relay::test
