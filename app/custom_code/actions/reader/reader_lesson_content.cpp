/*
 * Loads a syllabus catalogue, chooses the book and starting lesson for the reader's selection, and
 * gathers what the reader shows of a lesson. loadBookData stores the catalogue and starts
 * loadLesson, which publishes the text first, then the timings, then pinyin and translations as
 * dictionary lookups return. The pinyin and translation maps are shared by all lessons and serve
 * as a cache. Work resumed after an await first checks that the object still exists and, within a
 * lesson, that no later loadLesson has taken a newer token.
 */
#include "app/custom_code/actions/reader/reader_lesson_content.h"

#include "app/backend/content/book_content_manager.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/reader/reader_text_cells.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include "common/json/json_nesting.h"

namespace quillon {

namespace {

using ojson = nlohmann::ordered_json;

QString toQString(const std::string& s) { return QString::fromStdString(s); }

// A JSON value as text, whatever its kind; absent and null read as empty.
QString valueAsText(const ojson& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // Strings are taken directly because dump would put quotes around them; a number such as 3
    // becomes "3" through dump below.
    if (it->is_string()) return toQString(it->get<std::string>());
    return toQString(it->dump());
}

// A member that must be text where present; absent reads as empty.
QString textMember(const ojson& object, const char* key) {
    if (!object.is_object()) throw std::runtime_error("a lesson is not an object");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // loadLesson relies on this throw to give up on a malformed lesson, whereas the catalogue
    // search reads through the lenient valueAsText.
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return toQString(it->get<std::string>());
}

// Trimming comes first so that leading blanks do not give an empty token; a text without a space
// is returned whole.
QString firstToken(const QString& s) {
    const QString t = s.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    return space < 0 ? t : t.left(space);
}

// The lesson code: the lesson string up to its first space.
QString codeOf(const QString& lesson) {
    const qsizetype space = lesson.indexOf(QLatin1Char(' '));
    return space < 0 ? lesson : lesson.left(space);
}

// Covers U+4E00 to U+9FFF. It looks at one UTF-16 unit, so characters stored as surrogate pairs do
// not match.
bool isCjkUnit(QChar c) { return c.unicode() >= 0x4E00 && c.unicode() < 0xA000; }

// The distinct CJK characters of the text in order of first appearance.
QStringList distinctCjk(const QString& text) {
    // 妈妈好 gives 妈 and 好, so a repeated character costs one lookup.
    QStringList out;
    for (QChar c : text) {
        if (!isCjkUnit(c)) continue;
        const QString s(c);
        if (!out.contains(s)) out.append(s);
    }
    return out;
}

// Each syllable is converted on its own: "ni3 hao3" is handed over as "ni3" and "hao3", then
// joined with a space again.
QString tonedSyllables(const QString& pinyin) {
    QStringList syllables = pinyin.split(QLatin1Char(' '));
    for (QString& s : syllables) s = convertPinyinTone(s);
    return syllables.join(QLatin1Char(' '));
}

struct Theme {
    const char* name;
    std::initializer_list<const char16_t*> keywords;
};

// Order decides: detectThemeAsset takes the first theme with a matching keyword, so a title with
// both 动物 and 公园 gets animals, not nature. Single characters also match inside longer words, as 学
// does in 学校, so moving a row or adding a short keyword can change the image of other lessons.
const Theme kThemes[] = {
    {"celebration", {u"生日", u"庆祝", u"新年", u"快乐", u"节", u"春节"}},
    {"animals", {u"动物", u"宠物", u"鸟", u"鱼", u"猫", u"狗"}},
    {"sports", {u"篮球", u"游戏", u"体育", u"玩", u"运动"}},
    {"food", {u"吃", u"早餐", u"西瓜", u"蔬菜", u"咖啡"}},
    {"nature", {u"晴天", u"公园", u"变化", u"花", u"树", u"山", u"雨"}},
    {"community", {u"夜市", u"新加坡", u"周围", u"侦探", u"市场"}},
    {"school", {u"学", u"课", u"老师", u"同学", u"音乐室", u"开放日", u"课室"}},
    {"family", {u"家", u"妈", u"爸", u"家人", u"客人"}},
    {"daily_life", {u"衣服", u"袜子", u"干净", u"感冒", u"几点", u"东西", u"帮手", u"水"}},
    {"growth", {u"愿望", u"伙伴", u"朋友", u"办法", u"能干", u"便条", u"难忘", u"艺术", u"世界"}},
};

}  // namespace

// Loaders the caller left empty get the app's own. The content and words services may stay null:
// lessons then have no text or timings, or no lookups, and every use checks for that.
ReaderLessonContent::ReaderLessonContent(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.loadCatalogue)
        services_.loadCatalogue = [](QString syllabus) { return loadBooksAssetJsonBySyllabus(std::move(syllabus)); };
    if (!services_.loadPathMap) services_.loadPathMap = [](QMap<QString, ojson>& map) { return loadBookPathMap(map); };
}

ReaderLessonContent::~ReaderLessonContent() = default;

QString ReaderLessonContent::currentLessonCode() const { return firstToken(_currentLesson); }

// The preferred year comes first. A 2024 selection falls back on 2015, and any other value gives
// 2015 alone.
QStringList ReaderLessonContent::syllabusCandidatesForCurrentSelection() const {
    if (selection_.syllabus == QStringLiteral("2024")) return {QStringLiteral("2024"), QStringLiteral("2015")};
    return {QStringLiteral("2015")};
}

// Failures end up in _errorMessage rather than with the caller. A failed load keeps the catalogue
// that was there before, because _catalogBooks is replaced only after everything has succeeded.
QCoro::Task<void> ReaderLessonContent::loadBookData(ReaderSelection selection) {
    const std::weak_ptr<int> alive = alive_;
    selection_ = std::move(selection);
    _isLoading = true;
    _errorMessage.clear();
    emit changed();
    int startIndex = 0;
    ojson books;
    try {
        // Has to run before loadLesson, which finds the book's series code in this map.
        services_.loadPathMap(_bookPathMap);
        const QByteArray text = co_await services_.loadCatalogue(selection_.syllabus);
        // The object may have been destroyed during the await, so no member may be touched before
        // this check.
        if (alive.expired()) co_return;
        ojson all = parseJsonCapped<ojson>(text.toStdString());
        if (!all.is_array()) throw std::runtime_error("the catalogue is not a list of books");
        const QString wanted = selection_.bookName.trimmed();
        books = ojson::array();
        if (!wanted.isEmpty()) {
            for (const ojson& book : all)
                if (valueAsText(book, "book").trimmed() == wanted) books.push_back(book);
        }
        // With no name, or one the catalogue does not have, the whole catalogue is kept and its
        // first book is the one shown.
        if (books.empty()) books = std::move(all);
        if (!books.empty()) {
            // The index must count in the same filtered list that loadLesson takes from
            // activeLessons, not in the book's full data.
            const ojson lessons = lessonsForActiveLevel(&books.at(0));
            const QString lesson = selection_.lesson.trimmed();
            if (!lesson.isEmpty() && !lessons.empty()) {
                // The full title wins over the code, and the first hit of each kind is kept. For
                // "2A 春节" in a list of "2A 动物" and "2A 春节", byCode is 0 and byName is 1, so lesson
                // 1 opens. With neither found, lesson 0 opens.
                int byName = -1, byCode = -1;
                const QString code = firstToken(lesson);
                for (int i = 0; i < int(lessons.size()); ++i) {
                    const QString s = valueAsText(lessons[i], "lesson").trimmed();
                    if (byName < 0 && s == lesson) byName = i;
                    if (byCode < 0 && firstToken(s) == code) byCode = i;
                }
                startIndex = byName >= 0 ? byName : (byCode >= 0 ? byCode : 0);
            }
        }
    } catch (const std::exception& e) {
        // The awaited loader can throw after the object is gone, so the handler needs the same
        // check.
        if (alive.expired()) co_return;
        _errorMessage = QStringLiteral("Failed to load book data: ") + QString::fromUtf8(e.what());
        _isLoading = false;
        emit changed();
        co_return;
    }
    _catalogBooks = std::move(books);
    _isLoading = false;
    emit changed();
    // The lambda takes self and index as parameters because a coroutine copies those into its
    // frame; captures would die with the temporary lambda at the first suspension.
    if (!_catalogBooks.empty()) {
        // Started, not awaited: the reader shows while the lesson loads.
        [](ReaderLessonContent* self, int index) -> QCoro::Task<void> { co_await self->loadLesson(index); }(this,
                                                                                                            startIndex);
    }
}

// Keeps the lessons whose code starts with the level, ignoring case: level "2a" keeps "2A1 ..."
// and drops "3A1 ...". A level shorter than two characters, or one that matches nothing, gives all
// lessons, so the result is empty only when the book has no usable data or an empty list.
ojson ReaderLessonContent::lessonsForActiveLevel(const ojson* book) const {
    if (!book || !book->is_object()) return ojson::array();
    const auto data = book->find("data");
    if (data == book->end() || !data->is_array()) return ojson::array();
    const QString level = selection_.level.trimmed().toUpper();
    if (level.size() < 2) return *data;
    ojson selected = ojson::array();
    for (const ojson& lesson : *data)
        if (firstToken(valueAsText(lesson, "lesson")).toUpper().startsWith(level)) selected.push_back(lesson);
    return selected.empty() ? *data : selected;
}

ojson ReaderLessonContent::activeLessons() const {
    return lessonsForActiveLevel(_catalogBooks.empty() ? nullptr : &_catalogBooks.at(0));
}

// A missing or null name falls back to the selected one. An empty result is replaced by
// kDefaultBook in loadLesson.
QString ReaderLessonContent::bookNameOfFirstBook() const {
    if (_catalogBooks.empty()) return {};
    const ojson& book = _catalogBooks.at(0);
    if (book.is_object() && book.contains("book") && !book.at("book").is_null()) return valueAsText(book, "book");
    return selection_.bookName;
}

// Gives true only when the lesson was loaded to the end; a bad index, an exception, or a newer
// load gives false. The index counts in activeLessons.
QCoro::Task<bool> ReaderLessonContent::loadLesson(int index) {
    const ojson lessons = activeLessons();
    if (_catalogBooks.empty() || index < 0 || index >= int(lessons.size())) co_return false;
    // Taken after the range check, so a call with a bad index does not cancel a load that is still
    // running.
    const int token = ++loadToken_;
    const std::weak_ptr<int> alive = alive_;
    const ojson lesson = lessons.at(index);
    QString lessonString, lessonCode;
    try {
        // Read before any member changes, so a lesson whose title is not a text leaves the
        // previous lesson on display.
        lessonString = textMember(lesson, "lesson");
        lessonCode = codeOf(lessonString);
        QString bookName = bookNameOfFirstBook();
        if (bookName.isEmpty()) bookName = kDefaultBook;
        const QStringList years = syllabusCandidatesForCurrentSelection();
        // One series code for every file of the lesson: the catalogue book's.
        _bookCode = bookCodeByName(_bookPathMap, bookName);
        _syllabusCandidates = years;

        QString text;
        if (BookContentManager* content = services_.content) {
            // Every candidate year is requested before the text is resolved; only the preferred
            // one, at i == 0, passes true.
            for (int i = 0; i < years.size(); ++i)
                content->ensureGradeForLesson(years[i], _bookCode, lessonCode, i == 0);
            text = content->resolveText(years, _bookCode, lessonCode).value_or(QString());
        }
        // A missing text is no failure: the lesson is shown empty with _awaitingPack set, the
        // lookups return at once, and lessonReady still follows.
        if (text.isEmpty()) {
            qWarning().noquote() << QStringLiteral("⚠️ Missing lesson text for ") + lessonCode +
                                        QStringLiteral(" (not yet cached — download in progress)");
            _awaitingPack = true;
        } else {
            _awaitingPack = false;
        }
        _currentLessonIndex = index;
        _currentLesson = lessonString;
        _lessonText = text;
        _themeAsset = detectThemeAsset(lessonString);
        // The previous lesson's timings never stay in force over the new text.
        _timings.clear();
        _hasTimings = false;
        timingNotice_.clear();
        // Sent before timings and lookups so the reader can show the text without waiting for the
        // dictionary.
        emit changed();
        emit lessonShown();

        // Runs without suspending and handles its own failures, so missing timings do not stop the
        // rest of the load.
        loadTimingData(lessonCode);
        emit changed();
        co_await loadPinyinForText(text, token);
        // The order matters: current(token) is a call on this object, so alive has to be tested
        // first.
        if (alive.expired() || !current(token)) co_return false;
        // Must come before the translations, which look up _lessonVocab. If data1 is not a text
        // this throws, and the load ends false with the lesson text already on display.
        _lessonVocab = parseLessonVocab(lesson);
        co_await loadTranslationsForText(text, token);
        if (alive.expired() || !current(token)) co_return false;
    } catch (const std::exception& e) {
        if (alive.expired()) co_return false;
        qWarning().noquote() << QStringLiteral("Lesson load failed for ") + lessonCode + QStringLiteral(": ") +
                                    QString::fromUtf8(e.what());
        co_return false;
    }
    emit changed();
    emit lessonReady();
    co_return true;
}

// Every failure, including a missing content service or a file not cached yet, is thrown to the
// one handler below, which leaves the lesson without timings.
void ReaderLessonContent::loadTimingData(const QString& lessonCode) {
    try {
        std::optional<QString> file;
        if (services_.content) file = services_.content->resolveTimingJson(_syllabusCandidates, _bookCode, lessonCode);
        if (!file)
            throw std::runtime_error((QStringLiteral("Timing JSON not yet cached for ") + lessonCode).toStdString());
        QList<CharacterTiming> timings = timingsForText(file->toUtf8());
        const int counted = countedCharacters(_lessonText);
        // A count that differs is only logged and the timings are used all the same, for instance
        // 118 entries for 120 characters.
        if (timings.size() != counted)
            qWarning().noquote() << QStringLiteral("Timing file of %1 has %2 entries for %3 characters")
                                        .arg(lessonCode)
                                        .arg(timings.size())
                                        .arg(counted);
        _timings = std::move(timings);
        _hasTimings = true;
        qInfo().noquote() << QStringLiteral("✅ Loaded enhanced timing data for %1 (%2 characters)")
                                 .arg(lessonCode)
                                 .arg(_timings.size());
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("Enhanced timing not available for ") + lessonCode + QStringLiteral(": ") +
                                 QString::fromUtf8(e.what());
        qInfo().noquote() << QStringLiteral("No enhanced timing data found for lesson: ") + lessonCode;
        _timings.clear();
        _hasTimings = false;
        // An empty text has nothing to highlight, so no notice is set for it.
        if (!_lessonText.isEmpty()) timingNotice_ = QStringLiteral("Highlighting is not available for this lesson.");
    }
}

// One negative start or end rejects the whole file; loadTimingData then shows its notice instead
// of using part of the entries.
QList<CharacterTiming> ReaderLessonContent::timingsForText(const QByteArray& timingFile) {
    QList<CharacterTiming> timings = parseCharacterTimings(timingFile);
    for (qsizetype i = 0; i < timings.size(); ++i)
        if (timings[i].start.count() < 0 || timings[i].end.count() < 0)
            throw std::runtime_error(QStringLiteral("timing entry %1: a negative time").arg(i).toStdString());
    return timings;
}

// Callers cannot tell a failed lookup from an unknown key. Neither is stored, so the key is asked
// for again next time. The key is held by reference across the await, so the caller must keep it
// alive until the result is there.
QCoro::Task<std::optional<ReaderWordEntry>> ReaderLessonContent::lookup(const QString& key) {
    if (!services_.words) co_return std::nullopt;
    try {
        co_return co_await services_.words->lookup(key);
    } catch (const std::exception&) {
        co_return std::nullopt;  // a failing lookup skips its key
    }
}

QCoro::Task<void> ReaderLessonContent::loadPinyinForText(QString text, int token) {
    if (text.isEmpty() || !services_.words) co_return;
    const std::weak_ptr<int> alive = alive_;
    // Entries stay in _pinyinMap between lessons, so only new characters are looked up, and a text
    // without any ends here with no signal.
    QStringList missing;
    for (const QString& c : distinctCjk(text))
        if (!_pinyinMap.contains(c)) missing.append(c);
    if (missing.isEmpty()) co_return;
    for (const QString& c : missing) {
        const auto row = co_await lookup(c);
        if (alive.expired() || !current(token)) co_return;
        // Results are stored as they arrive, so a load that is overtaken halfway still leaves its
        // finished entries for later lessons.
        if (row) _pinyinMap.insert(c, convertPinyinTone(row->pinyin));
    }
    emit changed();
}

// Splits data1 at whitespace, strips full-width and plain round brackets, and puts longer words
// first; the stable sort keeps the lesson's order among equal lengths. "鱼 （春节） 新加坡" gives 新加坡, 春节,
// 鱼. An item made only of brackets is dropped.
QStringList ReaderLessonContent::parseLessonVocab(const ojson& lesson) {
    const QString list = textMember(lesson, "data1");
    QStringList vocab;
    if (list.isEmpty()) return vocab;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (QString item : list.split(whitespace)) {
        item.remove(u'（').remove(u'）').remove(u'(').remove(u')');
        if (!item.isEmpty()) vocab.append(item);
    }
    std::stable_sort(vocab.begin(), vocab.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return vocab;
}

// Looks up single characters, then the lesson's vocabulary, then each pair of neighbouring
// characters. Vocabulary goes before pairs so that a two-character lesson word, stored even
// without a translation, is not looked up again as a pair.
QCoro::Task<void> ReaderLessonContent::loadTranslationsForText(QString text, int token) {
    if (text.isEmpty() || !services_.words) co_return;
    const std::weak_ptr<int> alive = alive_;
    for (const QString& c : distinctCjk(text)) {
        if (_translations.contains(c)) continue;
        const auto row = co_await lookup(c);
        if (alive.expired() || !current(token)) co_return;
        if (row && !row->translation.isEmpty()) _translations.insert(c, row->translation);
    }
    // A copy, because another load can replace _lessonVocab while this loop is suspended.
    const QStringList vocab = _lessonVocab;
    for (const QString& word : vocab) {
        // One-character words were covered by the first pass.
        if (word.size() < 2 || _translations.contains(word)) continue;
        const auto row = co_await lookup(word);
        if (alive.expired() || !current(token)) co_return;
        if (row) {
            // Stored also when empty, so the word tooltip still knows the word.
            _translations.insert(word, row->translation);
            _pinyinMap.insert(word, tonedSyllables(row->pinyin));
        }
    }
    // For 春节好。 the pairs are 春节 and 节好; 好。 is skipped because the full stop is outside the CJK
    // range. Text shorter than two units has no pairs.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!isCjkUnit(text.at(i)) || !isCjkUnit(text.at(i + 1))) continue;
        const QString pair = text.mid(i, 2);
        if (_translations.contains(pair)) continue;
        const auto row = co_await lookup(pair);
        if (alive.expired() || !current(token)) co_return;
        // Neighbouring characters often form no word, so a pair enters both maps only when it has
        // a translation.
        if (row && !row->translation.isEmpty()) {
            _translations.insert(pair, row->translation);
            _pinyinMap.insert(pair, tonedSyllables(row->pinyin));
        }
    }
    emit changed();
}

// Searches the whole lesson string, code included, and gives kDefaultTheme when no keyword occurs.
QString ReaderLessonContent::detectThemeAsset(const QString& lesson) {
    for (const Theme& theme : kThemes)
        for (const char16_t* keyword : theme.keywords)
            if (lesson.contains(QString::fromUtf16(keyword)))
                return QStringLiteral("assets/images/reading_themes/theme_") + QLatin1String(theme.name) +
                       QStringLiteral(".png");
    return kDefaultTheme;
}

}  // namespace quillon

#include "moc_reader_lesson_content.cpp"
