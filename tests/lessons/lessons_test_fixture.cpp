/*
 * Gives the lesson word list tests one word database per suite and a clean app state per test. The
 * suite set-up points the asset root at the source tree and initializes the database in a
 * temporary folder; the test set-up resets preferences and app state and then starts the log
 * capture. The helpers write to and read from the shared LWAppState, so a selection must be in
 * place before build() and the cards are read after it.
 */
#include "tests/lessons/lessons_test_fixture.h"

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>

#include <memory>

namespace quillon::test {

namespace {

std::unique_ptr<QTemporaryDir> databaseFolder;
std::unique_ptr<SQLiteManager> shippedDatabase;

}  // namespace

void LessonsTest::SetUpTestSuite() {
    const QString assets = QDir(sourceDir()).filePath(QStringLiteral("assets/app_assets"));
    AssetFiles::setRoot(assets);
    databaseFolder = std::make_unique<QTemporaryDir>();
    shippedDatabase = std::make_unique<SQLiteManager>(WordDatabaseLocations{
        databaseFolder->path(), QDir(assets).filePath(QStringLiteral("assets/sqlite_db_files/vrkword.db"))});
    run(shippedDatabase->initialize());
}

void LessonsTest::TearDownTestSuite() {
    // The manager goes before the folder it was given, because the QTemporaryDir deletes its files
    // when destroyed.
    shippedDatabase.reset();
    databaseFolder.reset();
    AssetFiles::setRoot(QString());
}

SQLiteManager& LessonsTest::database() { return *shippedDatabase; }

void LessonsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(dir_.path());
    LWAppState::resetForTests();
    QCoro::waitFor(state().initializePersistedState());
    // Capture starts last, so lines logged by the set-up stay out of logLines().
    log_.emplace();
}

void LessonsTest::TearDown() {
    log_.reset();
    LWAppState::resetForTests();
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder({});
}

LessonStruct LessonsTest::lesson(const QString& name, const QString& toRead, const QString& toWrite) {
    return LessonStruct({.lesson = name, .data1 = toRead, .data2 = toWrite});
}

void LessonsTest::select(const QList<LessonStruct>& lessons, const QString& lessonName, bool wordCards,
                         const QString& group) {
    state().bookList() = {BookStruct({.book = QStringLiteral("小学华文"), .data = lessons})};
    state().setSelectedBookName(QStringLiteral("小学华文"));
    state().setSelectedLesson(lessonName);
    state().setIsCiMode(wordCards);
    state().setBookCategory(group);
}

QStringList LessonsTest::build() {
    // A new builder for each call carries nothing over from an earlier build.
    LessonWordListBuilder builder(state(), database(), nullptr);
    return run(builder.updateCiList());
}

QList<ZiDataStruct> LessonsTest::records() {
    QList<ZiDataStruct> all;
    // Cards without records add nothing, so an index here need not match the card's index.
    for (const ZiCardStruct& card : state().ziCardList()) all += card.ziData();
    return all;
}

QStringList LessonsTest::cardWords() {
    QStringList words;
    for (const ZiCardStruct& card : state().ziCardList()) words << card.word();
    return words;
}

}  // namespace quillon::test
