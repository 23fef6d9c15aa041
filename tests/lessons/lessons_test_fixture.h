#pragma once
// What the lesson word list tests share: the shipped word database and
// catalogues, a fresh app state with its store in a folder of its own, books
// and lessons made in the test, and the log lines.

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "tests/support/log_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace quillon::test {

class LessonsTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static SQLiteManager& database();
    LWAppState& state() { return LWAppState::instance(); }

    static LessonStruct lesson(const QString& name, const QString& toRead, const QString& toWrite = {});
    // Puts one book with the lessons into the book list and selects the lesson.
    void select(const QList<LessonStruct>& lessons, const QString& lessonName, bool wordCards,
                const QString& group = {});
    // Builds without content packs.
    QStringList build();

    // The records of every card, and the card words.
    QList<ZiDataStruct> records();
    QStringList cardWords();

    // The log lines written since the test set up (or since clearLog).
    QStringList logLines() const { return log_->lines(); }
    void clearLog() { log_->clear(); }
    // The folder of the state's store.
    QString storeFolder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::optional<LogCapture> log_;
};

}  // namespace quillon::test
