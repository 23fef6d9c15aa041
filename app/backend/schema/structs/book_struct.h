#pragma once
// One textbook of a lesson catalogue: its name, whether it has words, its
// lessons and its titles. fromMap skips "data" elements that are not maps and
// leaves "data" or "titles" unset when they are not lists; a title that is not
// a text fails the read.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class BookStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> book = std::nullopt;
        std::optional<bool> hasWord = std::nullopt;
        std::optional<QList<LessonStruct>> data = std::nullopt;
        std::optional<QList<QString>> titles = std::nullopt;
    };

    BookStruct() = default;
    // Any subset of the fields by name: BookStruct({.book = ...}).
    explicit BookStruct(Fields fields) : d_(std::move(fields)) {}

    QString book() const { return d_->book.value_or(QString()); }
    void setBook(const QString& value) { d_->book = value; }
    bool hasBook() const { return d_->book.has_value(); }
    bool hasWord() const { return d_->hasWord.value_or(false); }
    void setHasWord(bool value) { d_->hasWord = value; }
    bool hasHasWord() const { return d_->hasWord.has_value(); }
    QList<LessonStruct> data() const { return d_->data.value_or(QList<LessonStruct>()); }
    void setData(const QList<LessonStruct>& value) { d_->data = value; }
    bool hasData() const { return d_->data.has_value(); }
    QList<QString> titles() const { return d_->titles.value_or(QList<QString>()); }
    void setTitles(const QList<QString>& value) { d_->titles = value; }
    bool hasTitles() const { return d_->titles.has_value(); }

    static BookStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("BookStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const BookStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const BookStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
