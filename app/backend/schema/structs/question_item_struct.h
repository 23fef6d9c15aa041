#pragma once
// One oral question with its model answer, as the oral answer board edits them.
// fromSerializableMap reads "Question" and "Answer" as texts.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class QuestionItemStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> question = std::nullopt;
        std::optional<QString> answer = std::nullopt;
    };

    QuestionItemStruct() = default;
    // Any subset of the fields by name: QuestionItemStruct({.question = ...}).
    explicit QuestionItemStruct(Fields fields) : d_(std::move(fields)) {}

    QString question() const { return d_->question.value_or(QString()); }
    void setQuestion(const QString& value) { d_->question = value; }
    bool hasQuestion() const { return d_->question.has_value(); }
    QString answer() const { return d_->answer.value_or(QString()); }
    void setAnswer(const QString& value) { d_->answer = value; }
    bool hasAnswer() const { return d_->answer.has_value(); }

    static QuestionItemStruct fromSerializableMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("QuestionItemStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const QuestionItemStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const QuestionItemStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
