/*
 * Reads four optional texts from a JSON object, each through the same helper, so a bad value costs
 * only its own field. The catalogue checks are separate: readLessonMap does not apply them to what
 * it returns.
 */
#include "app/custom_code/games/room/lesson_map.h"

#include <QRegularExpression>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

std::optional<QString> nonEmptyText(const Json& map, const char* key, QStringList& notTexts) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    // Null was already taken as absent and goes unnamed, but {"level": 3} leaves level without a
    // value and adds "level" to notTexts.
    if (!it->is_string()) {
        notTexts.append(QString::fromLatin1(key));
        return std::nullopt;
    }
    QString value = QString::fromStdString(it->get<std::string>());
    if (value.isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

LessonMap readLessonMap(const Json& map) {
    LessonMap out;
    if (!map.is_object()) return out;
    out.bookName = nonEmptyText(map, "bookName", out.notTexts);
    out.lesson = nonEmptyText(map, "lesson", out.notTexts);
    out.level = nonEmptyText(map, "level", out.notTexts);
    out.syllabus = nonEmptyText(map, "syllabus", out.notTexts);
    return out;
}

bool isCatalogueLevel(const QString& level) {
    // Static, so the pattern is built once; "3B" matches, "7A" and "3b" do not.
    static const QRegularExpression form(QStringLiteral("^[1-6][AB]$"));
    return form.match(level).hasMatch();
}

bool isCatalogueSyllabus(const QString& syllabus) {
    return syllabus == QLatin1String("2015") || syllabus == QLatin1String("2024");
}

}  // namespace quillon
