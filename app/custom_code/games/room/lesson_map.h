#pragma once
// The lead's lesson selection as it travels to the pupils: "hostLesson" in a
// game's start configuration and the data of a "lesson_sync" event, an
// object with the texts "bookName", "lesson", "level" and "syllabus".
//
// Reading never throws: a value that is absent, empty or not a text is none
// (and a value of another kind is named in `notTexts`, for the log).

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct LessonMap {
    std::optional<QString> bookName;
    std::optional<QString> lesson;
    std::optional<QString> level;
    std::optional<QString> syllabus;
    QStringList notTexts;
    bool operator==(const LessonMap&) const = default;
};

// Anything but an object reads as an empty map.
LessonMap readLessonMap(const nlohmann::ordered_json& map);

// The forms the lesson catalogues use: levels "1A" to "6B", syllabuses "2015" and "2024".
bool isCatalogueLevel(const QString& level);
bool isCatalogueSyllabus(const QString& syllabus);

}  // namespace quillon
