#pragma once
// The reading passages of the content server, as records: the index's
// entries, the passage files and their questions, read from decoded JSON by
// one set of reading rules, with what makes each valid. The texts are shown
// as plain text only.
//
// Reading rules: a text is the value's text form (a number's digits, a
// boolean's word, a list or object as compact JSON), trimmed; absent or
// null gives the empty text. A whole number is an integer value unchanged,
// else the value's text parsed as an integer, else the default. Of a pair
// of keys ("gradeLevel", else "grade_level"), the second is read only when
// the first is absent or null.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct ReadingPassageIndexEntry {
    QString id;
    QString itemPath;
    QString updatedAt;
    QString contentHash;

    static ReadingPassageIndexEntry fromJson(const nlohmann::json& object);
    bool isValid() const { return !id.isEmpty() && !itemPath.isEmpty(); }
    // The stored copy's version: the content hash, else the update stamp, else "latest".
    QString version() const;
    bool operator==(const ReadingPassageIndexEntry&) const = default;
};

struct ReadingQuestionData {
    QString question;
    QString questionEn;
    QStringList choices;  // trimmed, empty ones dropped
    int correctIndex = 0;
    QString type;

    static ReadingQuestionData fromJson(const nlohmann::json& object);
    // A question, at least two choices and a right index that names one of them.
    bool isValid() const;
    bool operator==(const ReadingQuestionData&) const = default;
};

struct ReadingPassageData {
    QString title;
    QString titleEn;
    QString text;
    int gradeLevel = 1;
    QList<ReadingQuestionData> questions;  // the valid ones only

    static constexpr int kMinQuestions = 3;
    static ReadingPassageData fromJson(const nlohmann::json& object);
    bool isValid() const { return !title.isEmpty() && !text.isEmpty() && questions.size() >= kMinQuestions; }
    bool operator==(const ReadingPassageData&) const = default;
};

// The valid entries of an index body, in order; none when the body is not a
// JSON object. Throws std::runtime_error when the body is not JSON (or nests
// past the cap) or when its "passages" is neither absent, null nor an array.
QList<ReadingPassageIndexEntry> readPassageIndex(const QByteArray& body);
// The passage of a passage file's body when it is a JSON object and a valid
// passage; none otherwise (never throws). A body that is not JSON at all
// (or nests past the cap) also sets *notJson to the reason when given.
std::optional<ReadingPassageData> readPassageFile(const QByteArray& body, QString* notJson = nullptr);

}  // namespace quillon
