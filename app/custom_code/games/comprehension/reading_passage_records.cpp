/*
 * Turns downloaded JSON bodies into index entries and passage records. Both body readers parse
 * with a nesting cap, then walk the tree through field(), textOf() and wholeNumberOf(), which turn
 * absent, null and oddly typed values into defaults instead of exceptions. Validity works from the
 * inside out: bad questions are dropped first, and the passage is then judged by the ones left.
 * The two readers differ on a broken body: the index reader throws, while the passage reader
 * returns nothing and can report the reason.
 */
#include "app/custom_code/games/comprehension/reading_passage_records.h"

#include "common/json/json_nesting.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace quillon {

namespace {
using JsonValue = nlohmann::json;
}  // namespace

namespace {

// The pointer leads into the caller's tree, so it must not outlive the parsed document.
// Non-object, absent key and JSON null all give nullptr, which leaves callers a single case to
// test.
const JsonValue* field(const JsonValue& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// The camel-case key, else the snake-case one.
const JsonValue* field(const JsonValue& object, const char* key, const char* otherKey) {
    const JsonValue* v = field(object, key);
    return v ? v : field(object, otherKey);
}

QString textOf(const JsonValue* v) {
    if (!v) return {};
    QString text;
    if (v->is_string()) {
        text = QString::fromStdString(v->get_ref<const std::string&>());
    } else if (v->is_number_unsigned()) {
        text = QString::number(v->get<quint64>());
    } else if (v->is_number_integer()) {
        text = QString::number(v->get<qint64>());
    } else if (v->is_number_float()) {
        // A whole double keeps its fraction mark, so 3.0 becomes "3.0"; the 1e15 bound keeps the
        // cast to qint64 in range. Since "3.0" does not parse as an integer, wholeNumberOf()
        // answers such a value with its fallback.
        const double d = v->get<double>();
        text = std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) + QStringLiteral(".0")
                                                                             : QString::number(d, 'g', QLocale::FloatingPointShortest);
    } else if (v->is_boolean()) {
        text = v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    } else {
        // The replace handler matters: with the default strict one, dump() throws on a string that
        // is not valid UTF-8.
        text = QString::fromStdString(v->dump(-1, ' ', false, JsonValue::error_handler_t::replace));
    }
    return text.trimmed();
}

int wholeNumberOf(const JsonValue* v, int fallback) {
    if (!v) return fallback;
    if (v->is_number_integer()) {
        // A value beyond an int's range is no grade or position at all.
        if (v->is_number_unsigned()) {
            const quint64 u = v->get<quint64>();
            // Compared before narrowing, since a plain cast would wrap: 4294967297 would turn into
            // 1 and pass for a real grade.
            return u <= quint64(std::numeric_limits<int>::max()) ? int(u) : fallback;
        }
        const qint64 i = v->get<qint64>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? int(i) : fallback;
    }
    // Strings end up here, so "3" gives 3, while "three", true or an empty text leave ok false and
    // give the fallback.
    bool ok = false;
    const int parsed = textOf(v).toInt(&ok, 10);
    return ok ? parsed : fallback;
}

}  // namespace

ReadingPassageIndexEntry ReadingPassageIndexEntry::fromJson(const JsonValue& object) {
    ReadingPassageIndexEntry e;
    e.id = textOf(field(object, "id"));
    e.itemPath = textOf(field(object, "itemPath"));
    e.updatedAt = textOf(field(object, "updatedAt"));
    e.contentHash = textOf(field(object, "contentHash"));
    return e;
}

QString ReadingPassageIndexEntry::version() const {
    if (!contentHash.isEmpty()) return contentHash;
    if (!updatedAt.isEmpty()) return updatedAt;
    return QStringLiteral("latest");
}

ReadingQuestionData ReadingQuestionData::fromJson(const JsonValue& object) {
    ReadingQuestionData q;
    q.question = textOf(field(object, "question"));
    q.questionEn = textOf(field(object, "questionEn", "question_en"));
    if (const JsonValue* choices = field(object, "choices"); choices && choices->is_array())
        for (const JsonValue& c : *choices) {
            // A null item is handed over as nullptr to become empty and be dropped; textOf() would
            // otherwise dump it as the visible word "null".
            const QString text = textOf(c.is_null() ? nullptr : &c);
            if (!text.isEmpty()) q.choices << text;
        }
    q.correctIndex = wholeNumberOf(field(object, "correctIndex", "correct_index"), 0);
    const JsonValue* type = field(object, "type");
    q.type = type ? textOf(type) : QStringLiteral("literal");
    return q;
}

bool ReadingQuestionData::isValid() const {
    // An index past the choices could never be answered right.
    return !question.isEmpty() && choices.size() >= 2 && correctIndex >= 0 && correctIndex < choices.size();
}

ReadingPassageData ReadingPassageData::fromJson(const JsonValue& object) {
    ReadingPassageData p;
    p.title = textOf(field(object, "title"));
    p.titleEn = textOf(field(object, "titleEn", "title_en"));
    p.text = textOf(field(object, "text"));
    p.gradeLevel = wholeNumberOf(field(object, "gradeLevel", "grade_level"), 1);
    if (const JsonValue* questions = field(object, "questions"); questions && questions->is_array())
        for (const JsonValue& q : *questions) {
            if (!q.is_object()) continue;
            ReadingQuestionData read = ReadingQuestionData::fromJson(q);
            // Filtering here decides the passage's own validity: of four questions with two
            // invalid, two remain, which is below kMinQuestions, and isValid() then refuses the
            // passage.
            if (read.isValid()) p.questions << std::move(read);
        }
    return p;
}

QList<ReadingPassageIndexEntry> readPassageIndex(const QByteArray& body) {
    const JsonValue index = parseJsonCapped<JsonValue>(std::string_view(body.constData(), std::size_t(body.size())));
    QList<ReadingPassageIndexEntry> entries;
    if (!index.is_object()) return entries;
    const JsonValue* passages = field(index, "passages");
    if (!passages) return entries;
    // Absent or null "passages" means an empty index, but any other kind is an error, so that the
    // caller can tell a malformed index from one with nothing in it.
    if (!passages->is_array()) throw std::runtime_error("\"passages\" is not a list");
    for (const JsonValue& e : *passages) {
        if (!e.is_object()) continue;
        ReadingPassageIndexEntry entry = ReadingPassageIndexEntry::fromJson(e);
        if (entry.isValid()) entries << std::move(entry);
    }
    return entries;
}

std::optional<ReadingPassageData> readPassageFile(const QByteArray& body, QString* notJson) {
    std::string why;
    const JsonValue file =
        parseJsonCappedOrDiscarded<JsonValue>(std::string_view(body.constData(), std::size_t(body.size())), &why);
    // A discarded value is not an object either, so the next check returns none for it. JSON that
    // is merely no valid passage leaves *notJson untouched, which is how a caller tells the two
    // apart.
    if (file.is_discarded() && notJson) *notJson = QString::fromStdString(why);
    if (!file.is_object()) return std::nullopt;
    ReadingPassageData passage = ReadingPassageData::fromJson(file);
    if (!passage.isValid()) return std::nullopt;
    return passage;
}

}  // namespace quillon
