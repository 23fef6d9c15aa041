#pragma once
// The lesson catalogues shipped under "book_resources/catalog/": for each
// syllabus edition (2015, 2024) a lesson catalogue ("p1-p6-<year>.json", the
// words to read and to write per lesson) and a range catalogue
// ("search-books-<year>.json", the lists the range checker measures against),
// and the book path map ("book_path_map.json", book name to series folder).
//
// The 2024 catalogues need not cover every level: under the 2024 syllabus
// each 2024 book is completed with the lessons of its 2015 namesake that it
// lacks, and the lessons are sorted by lesson order. 2015 alone is used as
// stored. Loaders read the assets on every call and throw std::exception on a
// missing asset, malformed JSON or a value of the wrong type.

#include "app/backend/schema/structs/book_struct.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <utility>

namespace quillon {

namespace catalog {
inline const QString kLessons2015 = QStringLiteral("book_resources/catalog/p1-p6-2015.json");
inline const QString kLessons2024 = QStringLiteral("book_resources/catalog/p1-p6-2024.json");
inline const QString kRange2015 = QStringLiteral("book_resources/catalog/search-books-2015.json");
inline const QString kRange2024 = QStringLiteral("book_resources/catalog/search-books-2024.json");
inline const QString kBookPathMap = QStringLiteral("book_resources/catalog/book_path_map.json");
}  // namespace catalog

// A catalogue file's books: the top level must be an array of objects, each
// read with BookStruct::fromMap.
QList<BookStruct> parseBooks(const QByteArray& json);
QCoro::Task<QList<BookStruct>> loadBooksFromAsset(QString asset);

// The 2024 books completed from the 2015 ones (typed catalogues): the 2024
// books in their order, each with its lessons (a later duplicate lesson
// string replacing the earlier) and the 2015 namesake's lessons it lacks,
// sorted; hasWord falls back to the 2015 book's, titles never do.
QList<BookStruct> merge2024With2015Fallback(const QList<BookStruct>& books2024, const QList<BookStruct>& books2015);
// The same on decoded objects (the reader's catalogue): each 2024 book object
// is kept with all its keys, only "data" replaced by the merged lessons.
nlohmann::ordered_json merge2024With2015Fallback(const nlohmann::ordered_json& books2024,
                                                 const nlohmann::ordered_json& books2015);

// The reader's catalogue as JSON text: "2024" merges the two lesson
// catalogues, any other value gives the 2015 file as stored.
QCoro::Task<QByteArray> loadBooksAssetJsonBySyllabus(QString syllabus);

// The range checker's catalogues: "2015" alone for "2015", 2024 merged with
// 2015 for any other value.
QCoro::Task<QList<BookStruct>> getEffectiveBooksForSyllabus(QString syllabus);
QCoro::Task<QList<BookStruct>> getEffectiveCiBooksForSyllabus(QString syllabus);

// The range checker's choice of book and lesson: the remembered ones when the
// catalogue has them, else its first book and that book's first lesson
// (empty texts when there are none).
std::pair<QString, QString> selectBookAndLesson(const QList<BookStruct>& books, const QString& rememberedBook,
                                                const QString& rememberedLesson);

// The book path map: the decoded object when the asset holds one; false (and
// the map untouched) on any failure, which is logged.
bool loadBookPathMap(QMap<QString, nlohmann::ordered_json>& map);
// The series folder code of a book: the map entry's "code" text when there is
// one, else "phigh" for 小学高级华文, "pbase" for 小学基础华文 and "p" for any other.
QString bookCodeByName(const QMap<QString, nlohmann::ordered_json>& map, const QString& book);

}  // namespace quillon
