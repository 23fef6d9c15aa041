/*
 * Loads the book catalogues for a syllabus and answers small questions about them, such as which
 * book and lesson to select. Two merge overloads follow the same plan, one on structs for the
 * getEffective functions and one on raw JSON for loadBooksAssetJsonBySyllabus: index the 2015
 * books by name, take the 2024 lessons, add the missing older ones, then sort. Read, parse and
 * shape errors travel as exceptions to the awaiting caller, except in loadBookPathMap, which
 * catches them and returns false.
 */
#include "app/custom_code/actions/chardata/lesson_catalogues.h"

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_order.h"

#include <QDebug>
#include <QHash>

#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

// A value that is not a string is taken as its JSON text, so the number 3 reads as "3"; null reads
// as empty.
QString jsonText(const json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_null()) return QString();
    return QString::fromStdString(value.dump());
}

// The reader reads "book" whatever its type; "lesson" must be a text.
QString bookNameOf(const json& book) {
    return book.is_object() && book.contains("book") ? jsonText(book["book"]) : QString();
}

// A lesson without a name gets the empty key, so within one book all such lessons count as the
// same lesson when merging.
QString lessonNameOf(const json& lesson) {
    if (!lesson.is_object() || !lesson.contains("lesson") || lesson["lesson"].is_null()) return QString();
    if (!lesson["lesson"].is_string()) throw std::runtime_error("a lesson's \"lesson\" is not a string");
    return QString::fromStdString(lesson["lesson"].get<std::string>());
}

json decodeArray(const QByteArray& bytes, const QString& asset) {
    json value = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    if (!value.is_array()) throw std::runtime_error(asset.toStdString() + " is not a list of books");
    return value;
}

}  // namespace

// Stricter than the JSON merge: one item that is not an object rejects the whole catalogue.
QList<BookStruct> parseBooks(const QByteArray& bytes) {
    const json value = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    if (!value.is_array()) throw std::runtime_error("a catalogue is not a list of books");
    QList<BookStruct> books;
    for (const json& item : value) {
        if (!item.is_object()) throw std::runtime_error("a catalogue item is not a book object");
        books.append(BookStruct::fromMap(item));
    }
    return books;
}

// Nothing here suspends; an exception from reading or parsing is kept in the task and rethrown
// where it is awaited.
QCoro::Task<QList<BookStruct>> loadBooksFromAsset(QString asset) { co_return parseBooks(AssetFiles::read(asset)); }

// The 2024 list decides which books appear and in what order; a book found only in 2015 is
// dropped. With lessons A, B in 2024 and B, C in 2015, the result holds A and B from 2024 and C
// from 2015.
QList<BookStruct> merge2024With2015Fallback(const QList<BookStruct>& books2024, const QList<BookStruct>& books2015) {
    QHash<QString, BookStruct> byName;
    for (const BookStruct& b : books2015) byName.insert(b.book(), b);

    QList<BookStruct> merged;
    for (const BookStruct& b : books2024) {
        QList<LessonStruct> lessons;
        // Maps a lesson name to its position in lessons. It holds only until the sort, so all
        // merging must come first.
        QHash<QString, qsizetype> at;
        for (const LessonStruct& l : b.data()) {
            const auto it = at.constFind(l.lesson());
            if (it != at.constEnd()) {
                // A name repeated within 2024 keeps its first position but takes the later
                // content.
                lessons[*it] = l;
            } else {
                at.insert(l.lesson(), lessons.size());
                lessons.append(l);
            }
        }
        const auto older = byName.constFind(b.book());
        if (older != byName.constEnd()) {
            for (const LessonStruct& l : older->data()) {
                // The newer lesson wins; among 2015 duplicates the first one wins, since it is
                // entered in the map at once.
                if (at.contains(l.lesson())) continue;
                at.insert(l.lesson(), lessons.size());
                lessons.append(l);
            }
        }
        sortLessons(lessons);

        BookStruct book({
            .book = b.book(),
            .titles = b.titles(),
        });
        // The flag comes from 2024 if set there, else from 2015, and otherwise stays absent rather
        // than becoming false.
        if (b.hasHasWord())
            book.setHasWord(b.hasWord());
        else if (older != byName.constEnd() && older->hasHasWord())
            book.setHasWord(older->hasWord());
        book.setData(lessons);
        merged.append(book);
    }
    return merged;
}

// Works on whole JSON values, so lesson and book fields that no struct knows survive. Apart from
// "data", a merged book carries only what its 2024 entry holds.
json merge2024With2015Fallback(const json& books2024, const json& books2015) {
    // The pointers refer into books2015, which must stay unchanged during the merge.
    QHash<QString, const json*> byName;
    for (const json& b : books2015) byName.insert(bookNameOf(b), &b);

    json merged = json::array();
    for (const json& b : books2024) {
        std::vector<json> lessons;
        // Positions rather than pointers, because push_back may move the elements.
        QHash<QString, std::size_t> at;
        // Called first for the 2024 book with replace true, so a later duplicate overwrites, then
        // for the 2015 book with replace false, so it only fills gaps. A book without a "data"
        // array adds nothing.
        const auto addFrom = [&](const json& book, bool replace) {
            if (!book.is_object() || !book.contains("data") || !book["data"].is_array()) return;
            for (const json& l : book["data"]) {
                const QString key = lessonNameOf(l);
                const auto it = at.constFind(key);
                if (it != at.constEnd()) {
                    if (replace) lessons[*it] = l;
                    continue;
                }
                at.insert(key, lessons.size());
                lessons.push_back(l);
            }
        };
        addFrom(b, true);
        if (const auto older = byName.constFind(bookNameOf(b)); older != byName.constEnd()) addFrom(**older, false);
        sortByLesson(lessons, [](const json& l) { return lessonNameOf(l); });

        // An entry that is not an object turns into a book holding only "data".
        json copy = b.is_object() ? b : json::object();
        copy["data"] = json(lessons);
        merged.push_back(std::move(copy));
    }
    return merged;
}

QCoro::Task<QByteArray> loadBooksAssetJsonBySyllabus(QString syllabus) {
    // Any value but "2024" gets the 2015 file byte for byte, without parsing, so malformed JSON
    // would not be noticed here.
    if (syllabus != QLatin1String("2024")) {
        QByteArray text = AssetFiles::read(catalog::kLessons2015);
        qDebug().noquote() << "📚 Loaded books data:" << catalog::kLessons2015;
        co_return text;
    }
    const json books2024 = decodeArray(AssetFiles::read(catalog::kLessons2024), catalog::kLessons2024);
    const json books2015 = decodeArray(AssetFiles::read(catalog::kLessons2015), catalog::kLessons2015);
    co_return QByteArray::fromStdString(merge2024With2015Fallback(books2024, books2015).dump());
}

// Any value but "2015" takes the merged path, which needs both files: an error in either one fails
// the call.
QCoro::Task<QList<BookStruct>> getEffectiveBooksForSyllabus(QString syllabus) {
    if (syllabus == QLatin1String("2015")) co_return co_await loadBooksFromAsset(catalog::kRange2015);
    const auto books2024 = co_await loadBooksFromAsset(catalog::kRange2024);
    const auto books2015 = co_await loadBooksFromAsset(catalog::kRange2015);
    co_return merge2024With2015Fallback(books2024, books2015);
}

// Same choice as getEffectiveBooksForSyllabus, but over the lesson files instead of the range
// files.
QCoro::Task<QList<BookStruct>> getEffectiveCiBooksForSyllabus(QString syllabus) {
    if (syllabus == QLatin1String("2015")) co_return co_await loadBooksFromAsset(catalog::kLessons2015);
    const auto books2024 = co_await loadBooksFromAsset(catalog::kLessons2024);
    const auto books2015 = co_await loadBooksFromAsset(catalog::kLessons2015);
    co_return merge2024With2015Fallback(books2024, books2015);
}

// Restores a remembered selection as far as the list still allows. An unknown book falls back to
// the first one, and the remembered lesson is still looked for there before its first lesson is
// taken. An empty list gives two empty strings, a book without lessons an empty lesson.
std::pair<QString, QString> selectBookAndLesson(const QList<BookStruct>& books, const QString& rememberedBook,
                                                const QString& rememberedLesson) {
    const BookStruct* chosen = nullptr;
    for (const BookStruct& b : books)
        if (b.book() == rememberedBook) {
            chosen = &b;
            break;
        }
    if (!chosen && !books.isEmpty()) chosen = &books.front();
    if (!chosen) return {QString(), QString()};

    const QList<LessonStruct> lessons = chosen->data();
    for (const LessonStruct& l : lessons)
        if (l.lesson() == rememberedLesson) return {chosen->book(), rememberedLesson};
    return {chosen->book(), lessons.isEmpty() ? QString() : lessons.front().lesson()};
}

bool loadBookPathMap(QMap<QString, json>& map) {
    try {
        const QByteArray bytes = AssetFiles::read(catalog::kBookPathMap);
        const json value = json::parse(bytes.constData(), bytes.constData() + bytes.size());
        if (!value.is_object()) return false;
        // Filled aside and moved in at the end, so on any failure the caller's map keeps its
        // former content.
        QMap<QString, json> loaded;
        for (auto it = value.begin(); it != value.end(); ++it)
            loaded.insert(QString::fromStdString(it.key()), it.value());
        map = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "⚠️ Failed to load book_path_map.json:" << e.what();
        return false;
    }
}

// A string "code" in the map takes precedence. The two fixed names cover a map that failed to load
// or lacks them, and any other book gets "p".
QString bookCodeByName(const QMap<QString, json>& map, const QString& book) {
    const auto it = map.constFind(book);
    if (it != map.constEnd() && it->is_object() && it->contains("code") && (*it)["code"].is_string())
        return QString::fromStdString((*it)["code"].get<std::string>());
    if (book == QStringLiteral("小学高级华文")) return QStringLiteral("phigh");
    if (book == QStringLiteral("小学基础华文")) return QStringLiteral("pbase");
    return QStringLiteral("p");
}

}  // namespace quillon
