#pragma once
// One lesson of a textbook: its name, the words and characters to read (data1,
// separated by blanks), the words or characters to write (data2) and its text.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class LessonStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> lesson = std::nullopt;
        std::optional<QString> data1 = std::nullopt;
        std::optional<QString> data2 = std::nullopt;
        std::optional<QString> text = std::nullopt;
    };

    LessonStruct() = default;
    // Any subset of the fields by name: LessonStruct({.lesson = ...}).
    explicit LessonStruct(Fields fields) : d_(std::move(fields)) {}

    QString lesson() const { return d_->lesson.value_or(QString()); }
    void setLesson(const QString& value) { d_->lesson = value; }
    bool hasLesson() const { return d_->lesson.has_value(); }
    QString data1() const { return d_->data1.value_or(QString()); }
    void setData1(const QString& value) { d_->data1 = value; }
    bool hasData1() const { return d_->data1.has_value(); }
    QString data2() const { return d_->data2.value_or(QString()); }
    void setData2(const QString& value) { d_->data2 = value; }
    bool hasData2() const { return d_->data2.has_value(); }
    QString text() const { return d_->text.value_or(QString()); }
    void setText(const QString& value) { d_->text = value; }
    bool hasText() const { return d_->text.has_value(); }

    static LessonStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("LessonStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const LessonStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const LessonStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
