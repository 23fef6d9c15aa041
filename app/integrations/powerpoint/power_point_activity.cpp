/*
 * Reads a PowerPointActivity from its JSON map, writes it back, and derives from it the texts the
 * views show. fromMap sends each field through one FieldReader, whose error flag is tested once at
 * the end, so a single bad field rejects the whole map. The text functions choose their wording
 * through kind(), which works out the enum from the stored type text at each call, so an unknown
 * type is shown as multiple choice while its own text is still written back. Nothing is remembered
 * between calls.
 */
#include "app/integrations/powerpoint/power_point_activity.h"

#include <algorithm>
#include <limits>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// toStdString gives UTF-8, the encoding nlohmann::json expects in its strings.
std::string std8(const QString& s) { return s.toStdString(); }

// Any value in its text form: texts as they are, everything else as written in JSON.
QString asText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // make dump throw. The number 5 comes out as "5", true as "true".
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A field read by its kind: absent or null keeps the default, a value of
// another kind makes the map unreadable.
class FieldReader {
public:
    // Holds the map by reference, so the map must outlive the reader.
    explicit FieldReader(const Json& map) : map_(map) {}
    bool ok() const { return ok_; }

    // Folds absent and null into nullptr, so the readers below need one test for both. The pointer
    // leads into the map itself.
    const Json* find(const char* key) const {
        const auto it = map_.find(key);
        return it == map_.end() || it->is_null() ? nullptr : &*it;
    }
    // Const because it cannot fail: every JSON kind has a text form, so the number 7 under "id" is
    // read as "7".
    void text(const char* key, QString& out) const {
        if (const Json* v = find(key)) out = asText(*v);
    }
    void text(const char* key, std::optional<QString>& out) const {
        if (const Json* v = find(key)) out = asText(*v);
    }
    void integer(const char* key, qint64& out) {
        const Json* v = find(key);
        if (!v) return;
        // is_number_integer is also true for unsigned numbers, so this test has to come first. A
        // number above 9223372036854775807 does not fit qint64 and is refused instead of wrapping
        // to a negative one.
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<qint64>::max())) ok_ = false;
            else out = qint64(u);
        } else if (v->is_number_integer()) {
            out = v->get<qint64>();
        } else {
            // Reached by texts, booleans and also by fractions: 2.0 is a floating-point number in
            // JSON terms and is refused.
            ok_ = false;
        }
    }
    // Takes only JSON true and false; 1 or "true" clears ok_ and leaves out as it was.
    void boolean(const char* key, bool& out) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_boolean()) out = v->get<bool>();
        else ok_ = false;
    }
    // Leaves out unset when the key is absent, which lets toMap omit the key again.
    void boolean(const char* key, std::optional<bool>& out) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_boolean()) out = v->get<bool>();
        else ok_ = false;
    }

private:
    const Json& map_;
    // Goes from true to false and is not set back, so a good field read later does not hide an
    // earlier bad one.
    bool ok_ = true;
};

// A null element becomes an empty text instead of being skipped, so the later ones keep their
// index: ["a", null, "b"] gives three texts.
QStringList textsOf(const Json& list) {
    QStringList out;
    for (const Json& e : list) out << (e.is_null() ? QString() : asText(e));
    return out;
}

// Drops empty parts first so that no separator stands alone: "Flip Card", "" and "Level 1" give
// "Flip Card • Level 1".
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(QStringLiteral(" • "));
}

QString orEmpty(const std::optional<QString>& s) { return s.value_or(QString()); }

}  // namespace

PowerPointActivityType powerPointActivityTypeOf(const QString& text) {
    if (text == QLatin1String("flip_card")) return PowerPointActivityType::flipCard;
    if (text == QLatin1String("write_pad")) return PowerPointActivityType::writePad;
    if (text == QLatin1String("read_lesson")) return PowerPointActivityType::readLesson;
    if (text == QLatin1String("game_launch")) return PowerPointActivityType::gameLaunch;
    // "multiple_choice" has no test of its own and arrives here with the unknown texts.
    return PowerPointActivityType::multipleChoice;
}

QString powerPointActivityTypeLabel(PowerPointActivityType type) {
    switch (type) {
    case PowerPointActivityType::multipleChoice: return QStringLiteral("Multiple Choice");
    case PowerPointActivityType::flipCard: return QStringLiteral("Flip Card");
    case PowerPointActivityType::writePad: return QStringLiteral("Write Pad");
    case PowerPointActivityType::readLesson: return QStringLiteral("Read Lesson");
    case PowerPointActivityType::gameLaunch: return QStringLiteral("Game Launch");
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // when a new enumerator lacks a label.
    return QStringLiteral("Multiple Choice");
}

// Starts from the struct's defaults and overwrites just the fields the map holds; keys not asked
// for here are ignored.
std::optional<PowerPointActivity> PowerPointActivity::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    PowerPointActivity a;
    FieldReader r(map);
    r.text("id", a.id);
    r.integer("schemaVersion", a.schemaVersion);
    r.text("type", a.type);
    r.text("character", a.character);
    r.text("content", a.content);
    r.text("template", a.templateName);
    r.boolean("showStrokeOrder", a.showStrokeOrder);
    r.boolean("autoPlay", a.autoPlay);
    r.text("curriculumLevel", a.curriculumLevel);
    r.text("lessonId", a.lessonId);
    r.text("lessonTitle", a.lessonTitle);
    r.text("question", a.question);
    qint64 optionCount = 4;
    // "options" and "tags" bypass the reader's error flag: a value that is not an array counts as
    // absent and does not reject the map.
    if (const Json* options = r.find("options"); options && options->is_array()) {
        optionCount = qint64(options->size());
        // A list of fewer than two leaves the four empty default options in place.
        if (options->size() >= 2) a.options = textsOf(*options);
    }
    r.integer("correctOptionIndex", a.correctOptionIndex);
    if (const Json* tags = r.find("tags"); tags && tags->is_array()) a.tags = textsOf(*tags);
    // The count derived from the options must be set before the next line, which replaces it only
    // if the map has its own "numChoices". One option gives 2, ten give 8, and without a list it
    // is 4.
    a.numChoices = std::clamp<qint64>(optionCount, 2, 8);
    r.integer("numChoices", a.numChoices);
    r.boolean("multiSelect", a.multiSelect);
    r.boolean("hasCorrectAnswer", a.hasCorrectAnswer);
    r.boolean("playOnStart", a.playOnStart);
    r.boolean("minimizeAfterStart", a.minimizeAfterStart);
    r.boolean("autoClose", a.autoClose);
    r.integer("autoCloseSeconds", a.autoCloseSeconds);
    r.boolean("autoQuestionMode", a.autoQuestionMode);
    r.text("questionMode", a.questionMode);
    // Tested after the last read, because the reader only gathers errors and does not stop at the
    // first.
    if (!r.ok()) return std::nullopt;
    return a;
}

// ordered_json keeps keys in insertion order, so the order of these statements is the order in the
// written text.
PowerPointActivity::Json PowerPointActivity::toMap() const {
    Json m = Json::object();
    if (id) m["id"] = std8(*id);
    m["schemaVersion"] = schemaVersion;
    m["type"] = std8(type);
    if (character) m["character"] = std8(*character);
    if (content) m["content"] = std8(*content);
    if (templateName) m["template"] = std8(*templateName);
    if (showStrokeOrder) m["showStrokeOrder"] = *showStrokeOrder;
    if (autoPlay) m["autoPlay"] = *autoPlay;
    if (curriculumLevel) m["curriculumLevel"] = std8(*curriculumLevel);
    if (lessonId) m["lessonId"] = std8(*lessonId);
    if (lessonTitle) m["lessonTitle"] = std8(*lessonTitle);
    m["question"] = std8(question.trimmed());
    Json opts = Json::array();
    for (const QString& o : options) opts.push_back(std8(o.trimmed()));
    m["options"] = std::move(opts);
    m["correctOptionIndex"] = correctOptionIndex;
    // A list that is set but empty is left out too, so it reads back as unset.
    if (tags && !tags->isEmpty()) {
        Json t = Json::array();
        for (const QString& tag : *tags) t.push_back(std8(tag));
        m["tags"] = std::move(t);
    }
    m["numChoices"] = numChoices;
    m["multiSelect"] = multiSelect;
    m["hasCorrectAnswer"] = hasCorrectAnswer;
    m["playOnStart"] = playOnStart;
    m["minimizeAfterStart"] = minimizeAfterStart;
    m["autoClose"] = autoClose;
    m["autoCloseSeconds"] = autoCloseSeconds;
    m["autoQuestionMode"] = autoQuestionMode;
    m["questionMode"] = std8(questionMode);
    return m;
}

// An unset id or slide number leaves an empty part, so the places stay fixed: id "a1", version 2,
// type "flip_card", no slide and question "Q" give "a1|2|flip_card||Q". Stored histories hold
// these keys, so after a change of format they would no longer match new events.
QString presentationActivityKey(const PowerPointActivity& a, std::optional<qint64> slideNumber) {
    return QStringList{orEmpty(a.id), QString::number(a.schemaVersion), a.type,
                       slideNumber ? QString::number(*slideNumber) : QString(), a.question}
        .join(QLatin1Char('|'));
}

// Trims before testing, so a character made of spaces gives way to the question.
QString presentationActivityTitle(const PowerPointActivity& a) {
    const QString character = orEmpty(a.character).trimmed();
    if (!character.isEmpty()) return character;
    const QString question = a.question.trimmed();
    if (!question.isEmpty()) return question;
    return powerPointActivityTypeLabel(a.kind());
}

// The label is not empty for any type, so the subtitle has text even when every optional field is
// unset.
QString presentationActivitySubtitle(const PowerPointActivity& a) {
    return joined({powerPointActivityTypeLabel(a.kind()), orEmpty(a.templateName), orEmpty(a.curriculumLevel),
                   orEmpty(a.lessonTitle), orEmpty(a.lessonId)});
}

// Unlike the subtitle, this is empty when all three fields are unset or empty.
QString presentationActivityMeta(const PowerPointActivity& a) {
    return joined({orEmpty(a.curriculumLevel), orEmpty(a.lessonTitle), orEmpty(a.lessonId)});
}

// The position counts from zero and 65 is the code of "A", so 3 gives "D"; positions 0 to 25 give
// letters.
QString presentationOptionLetter(int position) { return QString(QChar(char16_t(65 + position))); }

PresentationActivityBody presentationActivityBody(const PowerPointActivity& a) {
    PresentationActivityBody b;
    const QString character = orEmpty(a.character);
    const QString question = a.question;
    // Picks the first non-empty text for the two types whose heading prefers the character to the
    // question.
    auto firstOf = [](const QString& x, const QString& y, const char* fallback) {
        if (!x.isEmpty()) return x;
        if (!y.isEmpty()) return y;
        return QString::fromUtf8(fallback);
    };
    switch (a.kind()) {
    case PowerPointActivityType::multipleChoice:
        b.heading = question.isEmpty() ? QStringLiteral("Question coming soon") : question;
        b.optionBoxes = true;
        // The options must come first, since optionBoxes marks the leading options.size() lines as
        // boxes. An empty option still gets its line, so the count holds: "x" and "" give "A. x"
        // and "B. ".
        for (int i = 0; i < a.options.size(); ++i) b.lines << presentationOptionLetter(i) + QStringLiteral(". ") + a.options[i];
        b.lines << QStringLiteral("Teacher pushed this activity from PowerPoint.");
        break;
    case PowerPointActivityType::flipCard:
        b.heading = firstOf(character, question, "Flip card activity");
        b.lines << QStringLiteral("A flip card activity was pushed from the presentation.");
        if (!character.isEmpty()) b.lines << QStringLiteral("Focus character: ") + character;
        // An unset flag counts as false, so the line appears only when true was sent.
        if (a.showStrokeOrder.value_or(false)) b.lines << QStringLiteral("Stroke order guidance is enabled.");
        if (a.autoPlay.value_or(false)) b.lines << QStringLiteral("Auto-play is enabled for the teacher presentation.");
        b.lines << QStringLiteral("Look for the matching character, pinyin, or meaning from your teacher.");
        break;
    case PowerPointActivityType::writePad:
        b.heading = firstOf(character, question, "Write pad activity");
        b.lines << QStringLiteral("A writing practice activity was pushed from the presentation.");
        if (!character.isEmpty()) b.lines << QStringLiteral("Practice character: ") + character;
        // orEmpty covers unset and empty in one test, so the dereference happens only when a value
        // is held. The content of a reading lesson is handled the same way.
        if (!orEmpty(a.templateName).isEmpty()) b.lines << QStringLiteral("Grid template: ") + *a.templateName;
        b.lines << QStringLiteral("Use your teacher instructions to practice writing the target content.");
        break;
    case PowerPointActivityType::readLesson:
        b.heading = question.isEmpty() ? QStringLiteral("Read lesson activity") : question;
        b.lines << QStringLiteral("A reading lesson activity was pushed from the presentation.");
        if (!orEmpty(a.content).isEmpty()) b.lines << *a.content;
        b.lines << QStringLiteral("Follow the lesson title and teacher guidance for the reading task.");
        break;
    case PowerPointActivityType::gameLaunch:
        b.heading = question.isEmpty() ? QStringLiteral("Game launch activity") : question;
        b.lines << QStringLiteral("A game-related activity was pushed from the presentation.");
        b.lines << QStringLiteral("Stay in the classroom flow and follow the teacher for the next step.");
        break;
    }
    return b;
}

}  // namespace quillon
