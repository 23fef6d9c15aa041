/*
 * Builds the word list and cards of the selected lesson, along with the pinyin cache of the games.
 * updateCiList() first collects the keys the cards need, reads their rows in one call, then makes
 * and publishes the cards in word or character mode; the pinyin seed and the context from the
 * content pack come in afterwards. Each build takes a new generation number. After a wait, that
 * number and the life token decide whether the build may go on, so one overtaken by a newer build
 * does not publish over it. Records are shared handles, which lets context reach cards that are
 * already out.
 */
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"

#include "app/backend/content/book_content_manager.h"
#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/chardata/get_zi_data_action.h"
#include "app/custom_code/actions/lessons/lesson_text_ops.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <qcoro/qcorofuture.h>

#include <functional>
#include <utility>

namespace quillon {

namespace {

void log(const QString& line) { qDebug().noquote() << line; }

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A CJK character of the entry as written, outside ASCII parentheses, with its position.
struct EntryCharacter {
    QString character;
    qsizetype position;
};

// Walks by code point, so a character of two UTF-16 units is not cut in half. The entry "花(儿)朵"
// gives 花 at 0 and 朵 at 4; the bracketed 儿 gets no record of its own.
QList<EntryCharacter> cardCharactersOf(const QString& entry) {
    QList<EntryCharacter> characters;
    for (qsizetype j = 0; j < entry.size();) {
        const qsizetype n = codePointLength(entry, j);
        const QString c = entry.mid(j, n);
        if (isCjkCharacter(c) && !isInsideParens(entry, j)) characters.append({c, j});
        j += n;
    }
    return characters;
}

// A lesson's code and its two token lists, as texts: what the seed's plan
// reads on the reading thread, where no lesson record may be touched.
struct SeedLesson {
    QString code, toRead, toWrite;
};

// Written on the reading thread and taken over by the build once that read has ended. The maps are
// kept apart because only the second is remembered for later builds: a reading that the polyphone
// table gives for one lesson must not become the known reading in another.
struct Seed {
    QHash<QString, QString> byToken;  // the games' lesson pinyin cache
    QHash<QString, QString> read;     // the readings read from the table for it (empty when it has none)
};

// On the reading thread: the seed of the lessons, the first one's tokens
// winning over the second's and so on; a lesson's own reading from the
// polyphone table, else one known already, else the table's (read in one go).
Seed planSeed(SqliteDatabase& db, const QList<SeedLesson>& lessons, const QHash<QString, QString>& known) {
    Seed seed;
    QStringList unknown;
    for (const SeedLesson& lesson : lessons)
        for (const QString& token : lessonTokens(lesson.toRead, lesson.toWrite)) {
            // The first lesson to name a token settles it. As the selected lesson comes first in
            // the list, an earlier lesson's own reading cannot displace the one chosen for it.
            if (seed.byToken.contains(token)) continue;
            std::optional<QString> reading = lessonPinyinOverride(lesson.code, token);
            if (reading && reading->isEmpty()) reading.reset();
            if (!reading) {
                const auto it = known.constFind(token);
                if (it == known.constEnd()) {
                    unknown.append(token);
                    // The empty text holds the token's place until the table has been read. The
                    // check above then skips the token when another lesson repeats it, so it is
                    // asked for once.
                    seed.byToken.insert(token, QString());
                    continue;
                }
                reading = *it;
            }
            seed.byToken.insert(token, *reading);
        }
    if (unknown.isEmpty()) return seed;
    const QHash<QString, QString> readings = performGetReadings(&db, unknown);  // one statement
    for (const QString& token : unknown) {
        const QString reading = readings.value(token);
        // A token the table has no reading for is recorded too, as an empty text. The next build
        // finds it among the known ones and does not ask again.
        seed.read.insert(token, reading);
        seed.byToken.insert(token, reading);
    }
    return seed;
}

// The rows read for one build, and the record of a card character made from them.
class BuildRows {
public:
    explicit BuildRows(WordRows rows) : rows_(std::move(rows)) {}

    // A word without a row gives an empty text, which the callers take as a sign to fall back on
    // the character's own reading.
    QString pinyinOf(const QString& key) const {
        const auto it = rows_.words.constFind(key);
        return it == rows_.words.constEnd() ? QString() : it->pinYin();
    }
    QString translationOf(const QString& key) const {
        const auto it = rows_.words.constFind(key);
        return it == rows_.words.constEnd() ? QString() : it->translation();
    }
    // The looked-up record of a character, as the character lookup gives it.
    ZiDataStruct lookedUp(const QString& zi) const {
        // Strokes and word info are separate rows and either may be absent; a null pointer then
        // stands for the missing one. The pointers lead into rows_, which this object owns and
        // does not change.
        const auto strokes = rows_.strokes.constFind(zi);
        const auto words = rows_.words.constFind(zi);
        return makeZiData(zi, strokes == rows_.strokes.constEnd() ? nullptr : &*strokes,
                          words == rows_.words.constEnd() ? nullptr : &*words);
    }
    // A new card record: the stroke fields of the looked-up record (absent ones empty).
    static ZiDataStruct cardRecord(const ZiDataStruct& looked) {
        return ZiDataStruct({.zi = looked.zi(),
                             .strokes = looked.strokes(),
                             .radical = looked.radical(),
                             .medians = looked.medians(),
                             .radicalStrokes = looked.radicalStrokes(),
                             .isAnimationEnabled = looked.isAnimationEnabled(),
                             .strokeNames = looked.strokeNames()});
    }

private:
    WordRows rows_;
};

}  // namespace

LessonWordListBuilder::LessonWordListBuilder(LWAppState& state, SQLiteManager& database, BookContentManager* content)
    : state_(state), database_(database), content_(content) {}

LessonWordListBuilder::~LessonWordListBuilder() = default;

QCoro::Task<QStringList> LessonWordListBuilder::updateCiList() {
    // Taken before the first wait, so that a call made while this one is suspended raises the
    // number and this one can tell that it was overtaken.
    const quint64 build = ++generation_;
    const std::weak_ptr<int> alive = life_;
    // Bound to a local name so that a return after a wait can read the state without going through
    // a builder that may be gone. The state itself has to outlive the build.
    LWAppState& state = state_;

    // The selection.
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    const std::optional<LessonStruct> lesson = getSelectedLesson(book, state.selectedLesson());
    const bool isReadOnly = state.bookCategory() == QStringLiteral("识读字");
    log(QStringLiteral("🔄 updateCiList() called:"));
    log(QStringLiteral("   - selectedLesson: ") + state.selectedLesson());
    log(QStringLiteral("   - selectedGroup: ") + state.bookCategory());
    log(QStringLiteral("   - isReadOnly: ") + yesNo(isReadOnly));
    log(QStringLiteral("   - lesson is null: ") + yesNo(!lesson));

    // The word list's source and the lesson code.
    const QStringList ciList = getReadList(lesson, isReadOnly).value_or(QStringList());
    log(QStringLiteral("   - ciList length: ") + QString::number(ciList.size()));
    if (!ciList.isEmpty()) log(QStringLiteral("   - first 5 ci items: ") + ciList.mid(0, 5).join(QStringLiteral(", ")));
    const QString code = lesson ? lessonCodeOf(lesson->lesson()) : QString();

    // The pinyin seed: the current lesson's tokens win over earlier lessons', earlier over later.
    // Planned and read on the database's reading thread while the cards are
    // built here: a book's seed is thousands of tokens.
    QList<SeedLesson> seedLessons;
    if (lesson) {
        seedLessons.append({code, lesson->data1(), lesson->data2()});
        if (book)
            for (const LessonStruct& earlier : book->data()) {
                // The walk stops at the selected lesson, so later lessons add nothing. With the
                // third lesson of a book selected, the order of the seed is third, first, second.
                if (earlier.lesson() == lesson->lesson()) break;
                seedLessons.append({lessonCodeOf(earlier.lesson()), earlier.data1(), earlier.data2()});
            }
    }
    // Owned by the reading job and this coroutine together, so the job still has somewhere to
    // write when the build has been given up. It must not be read here before seedRead has
    // finished.
    const auto seeding = std::make_shared<Seed>();
    // The job works on its own copy, because seedReadings_ can grow on this side while the other
    // thread is still reading.
    const QHash<QString, QString> known = seedReadings_;
    std::function<void(SqliteDatabase&)> readSeed = [seeding, seedLessons, known](SqliteDatabase& db) {
        *seeding = planSeed(db, seedLessons, known);
    };
    QFuture<QString> seedRead = database_.readInBackground(std::move(readSeed));

    // What the cards will look up, collected first so that it is read in one go.
    QStringList wordKeys, strokeKeys;

    // Word info of every entry.
    for (const QString& entry : ciList) wordKeys.append(stripParens(entry));

    // The cards' characters, by mode.
    struct WordCard {
        QString shown, word, entry;
        QList<EntryCharacter> characters;  // empty for a one-character word
    };
    QList<WordCard> wordCards;
    QStringList characters;                   // character mode, in order
    QSet<QString> singles;                    // characters that are tokens of their own
    QHash<QString, QString> wordOfCharacter;  // the first word each came from
    QStringList wordList;
    if (state.isCiMode()) {
        for (const QString& entry : ciList) {
            wordList.append(displayForm(entry));
            const QString word = stripParens(entry);
            const QString shown = displayForm(entry);
            // An entry that is bracketed as a whole has nothing to show. It stays in the word list
            // as an empty text but gets no card, so the two lists can differ in length.
            if (shown.isEmpty()) continue;
            WordCard card{shown, word, entry, {}};
            // The length is taken with the brackets' content included: "(儿)花" counts as a word of
            // two characters, although only 花 is shown and gets a record.
            if (codePointCount(word) == 1) {
                strokeKeys.append(word);
                wordKeys.append(word);
            } else {
                card.characters = cardCharactersOf(entry);
                for (const EntryCharacter& c : card.characters) {
                    strokeKeys.append(c.character);
                    wordKeys.append(c.character);
                }
            }
            wordCards.append(card);
        }
    } else {
        for (const QString& entry : ciList) {
            const QString word = stripParens(entry);
            const qsizetype length = codePointCount(word);
            // A single character that is not CJK fails this test and is then dropped by the length
            // check below.
            if (length == 1 && isCjkCharacter(word)) {
                if (!characters.contains(word)) characters.append(word);
                // Noted even when a word has already brought the character in: a token of its own
                // outranks the word, whatever their order in the lesson.
                singles.insert(word);
                continue;
            }
            if (length < 2) continue;
            for (const EntryCharacter& c : cardCharactersOf(entry)) {
                if (!characters.contains(c.character)) characters.append(c.character);
                // A later word with the same character changes nothing; the card takes its word,
                // pinyin and translation from the first one.
                if (!wordOfCharacter.contains(c.character)) wordOfCharacter.insert(c.character, word);
            }
        }
        // In this mode the word list is the characters themselves, in the order they first appear
        // and without duplicates.
        wordList = characters;
        strokeKeys += characters;
        wordKeys += characters;
    }

    const QStringList noReadings;  // the seed's are read apart
    // Other work runs on this thread during the wait, including a newer call of this method, hence
    // the check that follows.
    const BuildRows rows(co_await database_.getWordRows(strokeKeys, wordKeys, noReadings));
    // Each co_return copies: QCoro moves a returned lvalue out of its owner.
    if (alive.expired() || build != generation_) co_return QStringList(state.wordList());

    QList<ZiCardStruct> cards;
    if (state.isCiMode()) {
        for (const WordCard& card : wordCards) {
            const QString wordPinyin = rows.pinyinOf(card.word);
            const QString wordTranslation = rows.translationOf(card.word);
            QList<ZiDataStruct> records;
            // Both conditions are needed: a longer word with no CJK character outside brackets
            // also has an empty list, and it gets a card without records instead.
            if (card.characters.isEmpty() && codePointCount(card.word) == 1) {
                const ZiDataStruct looked = rows.lookedUp(card.word);
                ZiDataStruct record = BuildRows::cardRecord(looked);
                // The lesson's own reading goes before the table's: 弹 in 3A03 is shown as "tan2"
                // whatever its row says.
                record.setPinyin(lessonPinyinOverride(code, card.word).value_or(looked.pinyin()));
                record.setTranslation(looked.translation());
                record.setCi(QString());
                record.setCiPinyin(QString());
                records.append(record);
            } else {
                for (const EntryCharacter& c : card.characters) {
                    const ZiDataStruct looked = rows.lookedUp(c.character);
                    ZiDataStruct record = BuildRows::cardRecord(looked);
                    // The index is taken in the bracket-free word, since that is the text its
                    // pinyin is counted over. For 花 in "(儿)花" it is 1, which picks the second
                    // syllable.
                    QString pinyin = pinyinForChar(card.word, wordPinyin, card.word.indexOf(c.character));
                    // With no pinyin for the word, or too few syllables in it, the character's own
                    // reading is used.
                    record.setPinyin(pinyin.isEmpty() ? looked.pinyin() : pinyin);
                    record.setTranslation(wordTranslation);
                    record.setCi(card.word);
                    record.setCiPinyin(wordPinyin);
                    records.append(record);
                }
            }
            cards.append(ZiCardStruct({.word = card.shown, .ziData = records}));
        }
    } else {
        for (const QString& c : characters) {
            const ZiDataStruct looked = rows.lookedUp(c);
            ZiDataStruct record = BuildRows::cardRecord(looked);
            record.setPinyin(lessonPinyinOverride(code, c).value_or(looked.pinyin()));
            record.setTranslation(looked.translation());
            record.setCi(QString());
            record.setCiPinyin(QString());
            // A character that is a token of its own keeps its own translation and an empty word.
            // The others are shown as part of the word they came from.
            if (!singles.contains(c)) {
                const QString word = wordOfCharacter.value(c);
                const QString wordPinyin = rows.pinyinOf(word);
                record.setCi(word);
                record.setCiPinyin(wordPinyin);
                record.setTranslation(rows.translationOf(word));
                if (word.contains(c) && !wordPinyin.isEmpty()) {
                    const QString syllable = pinyinForChar(word, wordPinyin, word.indexOf(c));
                    // The syllable from the word replaces even the lesson's own reading set above;
                    // without one, the pinyin set earlier stays.
                    if (!syllable.isEmpty()) record.setPinyin(syllable);
                }
            }
            cards.append(ZiCardStruct({.word = c, .ziData = QList<ZiDataStruct>{record}}));
        }
    }

    // The placeholder card; both lists published together.
    if (cards.isEmpty()) cards.append(ZiCardStruct({.word = QString(), .ziData = QList<ZiDataStruct>()}));
    state.setWordList(wordList);
    // From here on the cards can be on screen. The local list still holds handles to the same
    // records, through which the context is added below.
    state.setZiCardList(cards);

    // The games' pinyin seed: the cards take nothing from it, so they are
    // out before it is in; the build completes once it is.
    const QString seedError = co_await seedRead;
    if (alive.expired() || build != generation_) co_return QStringList(state.wordList());
    // The cards are already out when a failed read is raised; what is lost is the games' cache and
    // the context step.
    if (!seedError.isEmpty()) throw SqliteError(seedError.toStdString());
    // Only readings that came from the table are remembered. An overtaken build has returned
    // before this point, so what it read is not kept.
    for (auto it = seeding->read.cbegin(); it != seeding->read.cend(); ++it) seedReadings_.insert(it.key(), it.value());
    GameDataProvider::setLessonPinyinCache(seeding->byToken);

    // Context from the lesson's content pack.
    const QString year = state.selectedSyllabus();
    const QString series = bookNameToLevel(state.selectedBookName());
    // The part of the lesson's name before the first space, "3A05" for a name that starts with
    // "3A05 ". Without a lesson it is empty and the context step is left out.
    const QString lessonKey = lesson ? lesson->lesson().section(QLatin1Char(' '), 0, 0) : QString();
    if (content_ && !lessonKey.isEmpty() && !series.isEmpty()) {
        try {
            const bool ready = co_await content_->waitForGradeReady(year, series, lessonKey, kPackWait);
            if (alive.expired()) co_return QStringList();
            if (build != generation_) co_return QStringList(state.wordList());  // overtaken: the newer build publishes
            if (!ready)
                log(QStringLiteral("[updateCiList] ⚠️ Grade content not ready after 30s for ") + year +
                    QLatin1Char('/') + series + QLatin1Char('/') + lessonKey);
            // Tried even when the wait ran out, so that whatever segments can be read by now are
            // used.
            const int attached = co_await attachContextSegments(cards, year, series, lessonKey);
            // A pack that reports ready but yields no context is retried as well. The build number
            // goes along so that the retry can tell whether it has been overtaken.
            if (!ready || attached == 0) retryAttachContextInBackground(cards, year, series, lessonKey, build);
        } catch (const std::exception& e) {
            log(QStringLiteral("   ⚠️ Context attachment error: ") + QString::fromUtf8(e.what()));
        }
        // Repeated here because an exception out of the wait skips the checks inside the try
        // block, and the lines below use members.
        if (alive.expired()) co_return QStringList();
    }

    // Sets the list once more now that its records may carry context, unless a newer build has
    // taken over in the meantime.
    if (build == generation_) state.setZiCardList(cards);
    log(QStringLiteral("✅ updateCiList() completed:"));
    log(QStringLiteral("   - ziCardList length: ") + QString::number(state.ziCardList().size()));
    if (!state.ziCardList().isEmpty())
        log(QStringLiteral("   - first card word: ") + state.ziCardList().front().word());
    co_return QStringList(state.wordList());
}

// The arguments are taken by value so that the coroutine owns them for as long as it runs. The
// answer counts records, so a character found on two cards counts twice; 0 tells the caller that a
// retry may be worthwhile.
QCoro::Task<int> LessonWordListBuilder::attachContextSegments(QList<ZiCardStruct> cards, QString year, QString series,
                                                              QString key) {
    const auto segments = content_->readSegmentsJson(year, series);
    if (!segments) {
        log(QStringLiteral("   ⚠️ segments.json not available for ") + year + QLatin1Char('/') + series);
        co_return 0;
    }
    int count = 0;
    for (const ZiCardStruct& card : cards) {
        for (ZiDataStruct record : card.ziData()) {  // a handle: the change shows in every list
            if (record.zi().isEmpty()) continue;
            const std::optional<CharContext> context =
                BookContentManager::lookupCharContext(*segments, key, record.zi());
            // A character without context in this lesson keeps its record unchanged and is not
            // counted.
            if (!context) continue;
            record.setContextSegment(context->segment);
            record.setContextCiyu(context->ciyu.join(QStringLiteral(", ")));
            ++count;
        }
    }
    log(QStringLiteral("   📖 Attached context to ") + QString::number(count) +
        QStringLiteral(" characters from segments.json"));
    co_return count;
}

void LessonWordListBuilder::retryAttachContextInBackground(QList<ZiCardStruct> cards, QString year, QString series,
                                                           QString key, quint64 build) {
    const std::weak_ptr<int> alive = life_;
    // Queued, not called directly, so the build that asks for it finishes first and does not wait
    // for the retry. The handler holds copies of all it needs and checks the life token before it
    // touches the builder.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive, cards, year, series, key, build] {
            if (!alive.expired()) retryAttachContext(cards, year, series, key, build);  // runs on by itself
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> LessonWordListBuilder::retryAttachContext(QList<ZiCardStruct> cards, QString year, QString series,
                                                            QString key, quint64 build) {
    const std::weak_ptr<int> alive = life_;
    log(QStringLiteral("   🔄 Background retry: waiting for grade content ") + year + QLatin1Char('/') + series +
        QLatin1Char('/') + key + QStringLiteral(" ..."));
    try {
        const bool ready = co_await content_->waitForGradeReady(year, series, key, kRetryWait);
        // The life token has to be tested first, because generation_ is a member and may be read
        // only while the builder exists.
        if (alive.expired() || build != generation_) co_return;  // a newer build owns the lists now
        // There is no further attempt after this one: the cards stay without context until another
        // build is made.
        if (!ready) {
            log(QStringLiteral("   ⚠️ Background retry: grade content still not ready after 120s"));
            co_return;
        }
        // Attaching has no wait inside it, so the life check above still holds afterwards. Adding
        // one there would call for a new check here.
        const int attached = co_await attachContextSegments(cards, year, series, key);
        if (attached > 0 && build == generation_) {
            log(QStringLiteral("   ✅ Background retry: attached context to ") + QString::number(attached) +
                QStringLiteral(" characters"));
            state_.setZiCardList(cards);
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("   ⚠️ Context attachment error: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace quillon
