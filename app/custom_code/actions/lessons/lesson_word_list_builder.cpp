#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"

#include "app/backend/content/book_content_manager.h"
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

// The rows read for one build, and the record of a card character made from them.
class BuildRows {
public:
    explicit BuildRows(WordRows rows) : rows_(std::move(rows)) {}

    QString pinyinOf(const QString& key) const {
        const auto it = rows_.words.constFind(key);
        return it == rows_.words.constEnd() ? QString() : it->pinYin();
    }
    // A seed token's reading: from the readings read alone, else from a word row.
    QString readingOf(const QString& key) const {
        const auto it = rows_.pinyin.constFind(key);
        return it == rows_.pinyin.constEnd() ? pinyinOf(key) : *it;
    }
    QString translationOf(const QString& key) const {
        const auto it = rows_.words.constFind(key);
        return it == rows_.words.constEnd() ? QString() : it->translation();
    }
    // The looked-up record of a character, as the character lookup gives it.
    ZiDataStruct lookedUp(const QString& zi) const {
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
    const quint64 build = ++generation_;
    const std::weak_ptr<int> alive = life_;
    LWAppState& state = state_;

    // 1. The selection.
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    const std::optional<LessonStruct> lesson = getSelectedLesson(book, state.selectedLesson());
    const bool isReadOnly = state.bookCategory() == QStringLiteral("识读字");
    log(QStringLiteral("🔄 updateCiList() called:"));
    log(QStringLiteral("   - selectedLesson: ") + state.selectedLesson());
    log(QStringLiteral("   - selectedGroup: ") + state.bookCategory());
    log(QStringLiteral("   - isReadOnly: ") + yesNo(isReadOnly));
    log(QStringLiteral("   - lesson is null: ") + yesNo(!lesson));

    // 2. and 3. The word list's source and the lesson code.
    const QStringList ciList = getReadList(lesson, isReadOnly).value_or(QStringList());
    log(QStringLiteral("   - ciList length: ") + QString::number(ciList.size()));
    if (!ciList.isEmpty()) log(QStringLiteral("   - first 5 ci items: ") + ciList.mid(0, 5).join(QStringLiteral(", ")));
    const QString code = lesson ? lessonCodeOf(lesson->lesson()) : QString();

    // What the build will look up, collected first so that it is read in one
    // go; of the seed's tokens only the reading is read.
    QStringList wordKeys, strokeKeys, seedKeys;

    // 4. The pinyin seed: the current lesson's tokens win over earlier lessons', earlier over later.
    QList<std::pair<QString, QString>> seedTokens;  // (lesson code, token)
    for (const QString& token : lessonTokens(lesson)) seedTokens.append({code, token});
    if (book && lesson) {
        for (const LessonStruct& earlier : book->data()) {
            if (earlier.lesson() == lesson->lesson()) break;
            const QString earlierCode = lessonCodeOf(earlier.lesson());
            for (const QString& token : lessonTokens(earlier)) seedTokens.append({earlierCode, token});
        }
    }
    QList<std::pair<QString, std::optional<QString>>> seedPlan;  // a token and its reading, when known already
    QSet<QString> seeded;
    seeded.reserve(seedTokens.size());
    for (const auto& [tokenCode, token] : seedTokens) {
        if (token.isEmpty() || seeded.contains(token)) continue;
        seeded.insert(token);
        std::optional<QString> reading = lessonPinyinOverride(tokenCode, token);
        if (reading && reading->isEmpty()) reading.reset();
        if (!reading) {
            const auto known = seedReadings_.constFind(token);
            if (known != seedReadings_.constEnd())
                reading = *known;
            else
                seedKeys.append(token);
        }
        seedPlan.append({token, reading});
    }

    // 5. Word info of every entry.
    for (const QString& entry : ciList) wordKeys.append(stripParens(entry));

    // 6. The cards' characters, by mode.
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
            if (shown.isEmpty()) continue;
            WordCard card{shown, word, entry, {}};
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
            if (length == 1 && isCjkCharacter(word)) {
                if (!characters.contains(word)) characters.append(word);
                singles.insert(word);
                continue;
            }
            if (length < 2) continue;
            for (const EntryCharacter& c : cardCharactersOf(entry)) {
                if (!characters.contains(c.character)) characters.append(c.character);
                if (!wordOfCharacter.contains(c.character)) wordOfCharacter.insert(c.character, word);
            }
        }
        wordList = characters;
        strokeKeys += characters;
        wordKeys += characters;
    }

    const BuildRows rows(co_await database_.getWordRows(strokeKeys, wordKeys, seedKeys));
    // Each co_return copies: QCoro moves a returned lvalue out of its owner.
    if (alive.expired() || build != generation_) co_return QStringList(state.wordList());

    GameDataProvider::PinyinSeed seed;
    seed.reserve(seedPlan.size());
    for (const auto& [token, reading] : seedPlan) {
        if (reading) {
            seed.append({token, *reading});
        } else {
            const QString read = rows.readingOf(token);
            seedReadings_.insert(token, read);
            seed.append({token, read});
        }
    }
    GameDataProvider::seedLessonPinyinCache(seed);

    QList<ZiCardStruct> cards;
    if (state.isCiMode()) {
        for (const WordCard& card : wordCards) {
            const QString wordPinyin = rows.pinyinOf(card.word);
            const QString wordTranslation = rows.translationOf(card.word);
            QList<ZiDataStruct> records;
            if (card.characters.isEmpty() && codePointCount(card.word) == 1) {
                const ZiDataStruct looked = rows.lookedUp(card.word);
                ZiDataStruct record = BuildRows::cardRecord(looked);
                record.setPinyin(lessonPinyinOverride(code, card.word).value_or(looked.pinyin()));
                record.setTranslation(looked.translation());
                record.setCi(QString());
                record.setCiPinyin(QString());
                records.append(record);
            } else {
                for (const EntryCharacter& c : card.characters) {
                    const ZiDataStruct looked = rows.lookedUp(c.character);
                    ZiDataStruct record = BuildRows::cardRecord(looked);
                    QString pinyin = pinyinForChar(card.word, wordPinyin, card.word.indexOf(c.character));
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
            if (!singles.contains(c)) {
                const QString word = wordOfCharacter.value(c);
                const QString wordPinyin = rows.pinyinOf(word);
                record.setCi(word);
                record.setCiPinyin(wordPinyin);
                record.setTranslation(rows.translationOf(word));
                if (word.contains(c) && !wordPinyin.isEmpty()) {
                    const QString syllable = pinyinForChar(word, wordPinyin, word.indexOf(c));
                    if (!syllable.isEmpty()) record.setPinyin(syllable);
                }
            }
            cards.append(ZiCardStruct({.word = c, .ziData = QList<ZiDataStruct>{record}}));
        }
    }

    // 7. and 8. The placeholder card; both lists published together.
    if (cards.isEmpty()) cards.append(ZiCardStruct({.word = QString(), .ziData = QList<ZiDataStruct>()}));
    state.setWordList(wordList);
    state.setZiCardList(cards);

    // 9. Context from the lesson's content pack.
    const QString year = state.selectedSyllabus();
    const QString series = bookNameToLevel(state.selectedBookName());
    const QString lessonKey = lesson ? lesson->lesson().section(QLatin1Char(' '), 0, 0) : QString();
    if (content_ && !lessonKey.isEmpty() && !series.isEmpty()) {
        try {
            const bool ready = co_await content_->waitForGradeReady(year, series, lessonKey, kPackWait);
            if (alive.expired()) co_return QStringList();
            if (build != generation_) co_return QStringList(state.wordList());  // overtaken: the newer build publishes
            if (!ready)
                log(QStringLiteral("[updateCiList] ⚠️ Grade content not ready after 30s for ") + year +
                    QLatin1Char('/') + series + QLatin1Char('/') + lessonKey);
            const int attached = co_await attachContextSegments(cards, year, series, lessonKey);
            if (!ready || attached == 0) retryAttachContextInBackground(cards, year, series, lessonKey, build);
        } catch (const std::exception& e) {
            log(QStringLiteral("   ⚠️ Context attachment error: ") + QString::fromUtf8(e.what()));
        }
        if (alive.expired()) co_return QStringList();
    }

    // 10. and 11.
    if (build == generation_) state.setZiCardList(cards);
    log(QStringLiteral("✅ updateCiList() completed:"));
    log(QStringLiteral("   - ziCardList length: ") + QString::number(state.ziCardList().size()));
    if (!state.ziCardList().isEmpty())
        log(QStringLiteral("   - first card word: ") + state.ziCardList().front().word());
    co_return QStringList(state.wordList());
}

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
        if (alive.expired() || build != generation_) co_return;  // a newer build owns the lists now
        if (!ready) {
            log(QStringLiteral("   ⚠️ Background retry: grade content still not ready after 120s"));
            co_return;
        }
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
