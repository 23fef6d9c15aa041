// The favourites store: the file format, the toggle rules, and the faults it
// must not have: a damaged file lost on the next toggle, a failed write
// logged as a success, and a slow load undoing a toggle.

#include "app/custom_code/actions/favorites/favorites_service.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FavoritesTest : public ::testing::Test {
protected:
    QString path() const { return dir_.path() + "/favorites.json"; }
    std::unique_ptr<FavoritesService> service() {
        return std::make_unique<FavoritesService>(std::make_shared<FavoritesFileStorage>(path()));
    }
    QTemporaryDir dir_;
};

// A storage whose read waits until the test lets it finish.
class SlowStorage : public QObject, public FavoritesStorage {
    Q_OBJECT
public:
    QByteArray content;
    QByteArray written;
    bool readPending = false;
    void finishRead() { emit readMayEnd(); }

    QCoro::Task<FavoritesFileRead> readFavoritesFile() override {
        readPending = true;
        co_await qCoro(this, &SlowStorage::readMayEnd);
        readPending = false;
        co_return FavoritesFileRead{FavoritesFileRead::Status::ok, content, {}};
    }
    QCoro::Task<bool> writeFavoritesFile(QByteArray bytes, QString*) override {
        written = bytes;
        co_return true;
    }
    QCoro::Task<std::optional<QString>> setFileAside() override { co_return std::nullopt; }
signals:
    void readMayEnd();
};

}  // namespace

TEST_F(FavoritesTest, FirstToggleCreatesTheFileAndWordsFollowTheirCharacters) {
    auto s = service();
    QCoro::waitFor(s->loadFavorites());
    EXPECT_FALSE(s->isZiFavorite("学"));
    QCoro::waitFor(s->toggleZiFavorite("学", "学校"));
    EXPECT_EQ(readAll(path()), QByteArray(R"({"zi":["学"],"ci":["学校"]})"));
    EXPECT_TRUE(s->isCiPartiallyFavorite("学校"));
    EXPECT_FALSE(s->isCiPartiallyFavorite(""));

    // 校 from its own card keeps 学校 recorded after 学 is unstarred.
    QCoro::waitFor(s->toggleZiFavorite("校", ""));
    QCoro::waitFor(s->toggleZiFavorite("学", "学校"));
    EXPECT_EQ(s->favoriteZi(), QStringList{"校"});
    EXPECT_EQ(s->favoriteCi(), QStringList{"学校"});
    EXPECT_TRUE(s->isCiPartiallyFavorite("学校"));
    QCoro::waitFor(s->toggleZiFavorite("校", "学校"));
    EXPECT_TRUE(s->favoriteCi().isEmpty());

    // A fresh service reads back what was stored.
    QCoro::waitFor(s->toggleZiFavorite("山", "山水"));
    auto again = service();
    QCoro::waitFor(again->loadFavorites());
    EXPECT_EQ(again->favoriteZi(), QStringList{"山"});
    EXPECT_EQ(again->favoriteCi(), QStringList{"山水"});
}

// A character outside the Basic Multilingual Plane (two UTF-16 units) is one
// favourite: it marks the words that hold it, and only those.
TEST_F(FavoritesTest, ACharacterBeyondTheBasicPlaneIsOneFavourite) {
    auto s = service();
    QCoro::waitFor(s->loadFavorites());
    const QString rare = QString::fromUcs4(U"\U00020000");     // 𠀀
    const QString sibling = QString::fromUcs4(U"\U00020001");  // 𠀁: the same first unit
    QCoro::waitFor(s->toggleZiFavorite(rare, rare + "家"));
    EXPECT_TRUE(s->isZiFavorite(rare));
    EXPECT_TRUE(s->isCiPartiallyFavorite(rare + "家"));
    EXPECT_TRUE(s->isCiPartiallyFavorite("大" + rare));
    EXPECT_FALSE(s->isCiPartiallyFavorite(sibling + "家"));
    EXPECT_FALSE(s->isCiPartiallyFavorite(rare.left(1)));

    auto again = service();
    QCoro::waitFor(again->loadFavorites());
    EXPECT_EQ(again->favoriteZi(), QStringList{rare});
    EXPECT_TRUE(again->isCiPartiallyFavorite(rare + "家"));
}

TEST_F(FavoritesTest, DamagedFileIsKeptAsideAndReportedOnce) {
    const QList<QByteArray> damaged = {R"({"zi":[1],"ci":[]})", "[]", "{not json", R"({"zi":"学"})"};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.path() + "/" + f);
        writeFile(path(), bytes);
        auto s = service();
        QCoro::waitFor(s->loadFavorites());
        EXPECT_TRUE(s->favoriteZi().isEmpty());
        const auto notice = s->takeDamagedNotice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_FALSE(s->takeDamagedNotice().has_value());
        EXPECT_EQ(readAll(*notice), bytes);

        QCoro::waitFor(s->toggleZiFavorite("大", ""));
        EXPECT_EQ(readAll(path()), QByteArray(R"({"zi":["大"],"ci":[]})"));
        EXPECT_EQ(readAll(*notice), bytes) << "the damaged file must survive the next save";
    }
}

TEST_F(FavoritesTest, FailedWriteIsReportedAndKeepsTheLastGoodFile) {
    // The folder cannot take the file: a plain file stands where it should be.
    writeFile(dir_.path() + "/blocked", "x");
    {
        FavoritesService s(std::make_shared<FavoritesFileStorage>(dir_.path() + "/blocked/favorites.json"));
        test::LogCapture log;
        QCoro::waitFor(s.toggleZiFavorite("火", ""));
        EXPECT_FALSE(s.lastSaveSucceeded());
        EXPECT_TRUE(log.contains("❌ Error saving favorites: "));
        EXPECT_FALSE(log.contains("✅ Favorites saved")) << "a failed write is not a success";
        EXPECT_TRUE(s.isZiFavorite("火")) << "the change stays in memory for a later save";
    }

    // A read-only folder (where permissions bind: not as root) keeps the last good file whole.
    auto s = service();
    QCoro::waitFor(s->toggleZiFavorite("水", ""));
    ASSERT_TRUE(s->lastSaveSucceeded());
    const QByteArray good = readAll(path());
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    QCoro::waitFor(s->toggleZiFavorite("火", ""));
    const bool failed = !s->lastSaveSucceeded();
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (failed) {
        EXPECT_EQ(readAll(path()), good);
    }
    EXPECT_TRUE(QCoro::waitFor(s->saveFavorites()));
    EXPECT_EQ(readAll(path()), QByteArray(R"({"zi":["水","火"],"ci":[]})"));
    EXPECT_EQ(QDir(dir_.path()).entryList({"favorites.json*"}, QDir::Files), QStringList{"favorites.json"})
        << "no temporary file is left behind";
}

TEST_F(FavoritesTest, ToggleDuringASlowLoadIsAppliedToTheLoadedSets) {
    auto storage = std::make_shared<SlowStorage>();
    storage->content = R"({"zi":["一","二"],"ci":["一二"]})";
    FavoritesService s(storage);
    auto load = s.loadFavorites();
    ASSERT_TRUE(storage->readPending);
    auto toggle = s.toggleZiFavorite("三", "");
    EXPECT_FALSE(s.isZiFavorite("三")) << "no toggle is taken while the load runs";
    storage->finishRead();
    QCoro::waitFor(std::move(load));
    QCoro::waitFor(std::move(toggle));
    EXPECT_EQ(s.favoriteZi(), (QStringList{"一", "二", "三"}));
    EXPECT_EQ(storage->written, QByteArray(R"({"zi":["一","二","三"],"ci":["一二"]})"));
}

#include "favorites_test.moc"
