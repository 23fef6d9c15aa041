#pragma once
// What the e-book reader shows of a lesson, kept apart from any widget: the
// books of the selected syllabus and book, the lessons of the selected
// level, and for the shown lesson its text and timings (from the installed
// content pack of its grade), the pinyin and English of its characters,
// words and character pairs (from the word database), its vocabulary (the
// reading list, longest first) and its theme picture.
//
// Every lesson load takes a token; a load that a later one has replaced
// stops at its next step and writes nothing more, so a lesson's text never
// shows with another lesson's timings or recording. Every file of a lesson
// (text, timings, recording) comes from the packs of the one series code of
// the catalogue book it belongs to.
//
// The pinyin and translation maps only grow while the reader lives: what
// was found for one lesson serves the next. UI thread only.

#include "app/backend/content/character_timing.h"
#include "app/custom_code/actions/reader/reader_word_lookup.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace quillon {

class BookContentManager;

// The app state's selection the reader follows.
struct ReaderSelection {
    QString syllabus = QStringLiteral("2024");
    QString bookName;
    QString lesson;
    QString level;
};

class ReaderLessonContent : public QObject {
    Q_OBJECT
public:
    using CatalogueLoader = std::function<QCoro::Task<QByteArray>(QString syllabus)>;
    using PathMapLoader = std::function<bool(QMap<QString, nlohmann::ordered_json>&)>;

    struct Services {
        BookContentManager* content = nullptr;    // not owned; none: no lesson has a text
        std::shared_ptr<ReaderWordLookup> words;  // none: no pinyin, no translations
        CatalogueLoader loadCatalogue;            // empty: the shipped lesson catalogues
        PathMapLoader loadPathMap;                // empty: the shipped book path map
    };

    static inline const QString kDefaultTheme = QStringLiteral("assets/images/reading_themes/theme_default.png");
    static inline const QString kDefaultBook = QStringLiteral("小学华文");

    explicit ReaderLessonContent(Services services, QObject* parent = nullptr);
    ~ReaderLessonContent() override;

    // Loads the catalogue for the selection, picks the start lesson and
    // starts loading it (not awaited). A failure sets errorMessage().
    QCoro::Task<void> loadBookData(ReaderSelection selection);
    // The lessons of the book (an array; empty for none) of the selected level.
    nlohmann::ordered_json lessonsForActiveLevel(const nlohmann::ordered_json* book) const;
    // The lessons of the first book for the level; empty without books.
    nlohmann::ordered_json activeLessons() const;
    // Loads the lesson at the index of activeLessons(); true when it completed
    // as the current lesson, false when it was out of range, failed, or a
    // later load replaced it.
    QCoro::Task<bool> loadLesson(int index);
    // A token that changes with every lesson load (the audio load checks it).
    int loadToken() const { return loadToken_; }
    QStringList syllabusCandidatesForCurrentSelection() const;

    // The shown state.
    const nlohmann::ordered_json& catalogBooks() const { return _catalogBooks; }
    int currentLessonIndex() const { return _currentLessonIndex; }
    const QString& currentLesson() const { return _currentLesson; }
    QString currentLessonCode() const;
    const QString& lessonText() const { return _lessonText; }
    const QList<CharacterTiming>& timings() const { return _timings; }
    bool hasTimings() const { return _hasTimings; }
    // Set when the shown lesson has a text but its timings could not be used.
    const QString& timingNotice() const { return timingNotice_; }
    bool awaitingPack() const { return _awaitingPack; }
    void setAwaitingPack(bool awaiting) { _awaitingPack = awaiting; }
    bool isLoading() const { return _isLoading; }
    const QString& errorMessage() const { return _errorMessage; }
    const QHash<QString, QString>& pinyinMap() const { return _pinyinMap; }
    const QHash<QString, QString>& translations() const { return _translations; }
    const QStringList& lessonVocab() const { return _lessonVocab; }
    const QString& themeAsset() const { return _themeAsset; }
    const QString& bookCode() const { return _bookCode; }
    const QStringList& syllabusCandidates() const { return _syllabusCandidates; }
    BookContentManager* contentManager() const { return services_.content; }

    // Pure steps, public for the tests and the screen.
    static QString detectThemeAsset(const QString& lesson);
    static QStringList parseLessonVocab(const nlohmann::ordered_json& lesson);
    // The timings of a timing file for a text; throws std::runtime_error for a
    // file the reader cannot use (malformed, a wrong member, a negative time).
    static QList<CharacterTiming> timingsForText(const QByteArray& timingFile);

signals:
    // Any shown field changed.
    void changed();
    // A new lesson's text shows: playback of the previous one must stop.
    void lessonShown();
    // The current lesson's timings, pinyin, vocabulary and translations are in.
    void lessonReady();

private:
    bool current(int token) const { return token == loadToken_; }
    QString bookNameOfFirstBook() const;
    void loadTimingData(const QString& lessonCode);
    QCoro::Task<void> loadPinyinForText(QString text, int token);
    QCoro::Task<void> loadTranslationsForText(QString text, int token);
    QCoro::Task<std::optional<ReaderWordEntry>> lookup(const QString& key);

    Services services_;
    ReaderSelection selection_;
    QMap<QString, nlohmann::ordered_json> _bookPathMap;
    nlohmann::ordered_json _catalogBooks = nlohmann::ordered_json::array();
    int _currentLessonIndex = 0;
    QString _currentLesson;
    QString _lessonText;
    QList<CharacterTiming> _timings;
    bool _hasTimings = false;
    QString timingNotice_;
    bool _awaitingPack = false;
    bool _isLoading = true;
    QString _errorMessage;
    QHash<QString, QString> _pinyinMap;
    QHash<QString, QString> _translations;
    QStringList _lessonVocab;
    QString _themeAsset = kDefaultTheme;
    QString _bookCode;
    QStringList _syllabusCandidates;
    int loadToken_ = 0;
    // Coroutines that outlive the object check it after every await.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
