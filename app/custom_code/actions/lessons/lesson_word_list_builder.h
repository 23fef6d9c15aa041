#pragma once
// The lesson word list builder: turns the app state's selection (book,
// lesson, word group, card mode) into the lesson's word list and card list,
// seeds the games' lesson pinyin cache, and attaches each card character's
// context sentence and words from the lesson's content pack.
//
// The cards' rows are read in one transaction on the UI thread; the pinyin
// seed, thousands of tokens for a lesson late in its book, is planned and
// read meanwhile on the word database's reading thread (one statement). The
// cards take nothing from the seed: the lists are published as soon as the
// rows are in, and the build sets the games' cache and completes once the
// seed is. Each build has a generation number: the word list and the card
// list are published together and only by the newest build, so a build that
// is overtaken (while it waits for the seed or the content pack, or in its
// background retry up to 120 s later) publishes nothing more, and one whose
// rows fail on a database error publishes nothing; a seed that fails leaves
// the games' cache as it was and ends the build with its error.
// Characters are counted by code point. UI thread only.

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/zi_card_struct.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace quillon {

class BookContentManager;
class SQLiteManager;

class LessonWordListBuilder {
public:
    static constexpr std::chrono::milliseconds kPackWait{30000};
    static constexpr std::chrono::milliseconds kRetryWait{120000};

    // The process's builder for start-up's wiring (defined there).
    static LessonWordListBuilder& instance();

    // `content` may be null: the cards then get no context.
    LessonWordListBuilder(LWAppState& state, SQLiteManager& database, BookContentManager* content);
    ~LessonWordListBuilder();
    LessonWordListBuilder(const LessonWordListBuilder&) = delete;
    LessonWordListBuilder& operator=(const LessonWordListBuilder&) = delete;

    // Rebuilds LWAppState::wordList and ziCardList; completes after the
    // context step (which may wait up to 30 s for the pack) with the state's
    // word list. A database error ends it with that error.
    QCoro::Task<QStringList> updateCiList();

    LWAppState& state() const { return state_; }
    // The number of the newest build.
    quint64 generation() const { return generation_; }

private:
    QCoro::Task<int> attachContextSegments(QList<ZiCardStruct> cards, QString year, QString series, QString key);
    void retryAttachContextInBackground(QList<ZiCardStruct> cards, QString year, QString series, QString key,
                                        quint64 build);
    QCoro::Task<void> retryAttachContext(QList<ZiCardStruct> cards, QString year, QString series, QString key,
                                         quint64 build);

    LWAppState& state_;
    SQLiteManager& database_;
    BookContentManager* content_;
    quint64 generation_ = 0;
    // The table reading of every seed token read so far (null when the table
    // has none): the word database does not change while the app runs, and
    // the lessons of one book share the seed of the lessons before them, so
    // a later build reads only tokens it has not seen.
    QHash<QString, QString> seedReadings_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace quillon
