#pragma once
// A teaching activity that the presentation add-in pushes to a room's pupils,
// in its map form. The map comes from another device: a value of the wrong
// kind makes the whole map unreadable (fromMap answers none) and the caller
// drops it. The fields the add-in keeps for itself (the right answer, tags,
// timing and question modes) are carried and written back unchanged; the app
// acts on none of them. Every text here is shown as plain text.

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

// In this order: the order picks icons and labels.
enum class PowerPointActivityType { multipleChoice, flipCard, writePad, readLesson, gameLaunch };

// "flip_card", "write_pad", "read_lesson" and "game_launch" by exact
// comparison; every other text, unknown ones included, is multipleChoice.
PowerPointActivityType powerPointActivityTypeOf(const QString& text);
// "Multiple Choice", "Flip Card", "Write Pad", "Read Lesson", "Game Launch".
QString powerPointActivityTypeLabel(PowerPointActivityType type);

struct PowerPointActivity {
    using Json = nlohmann::ordered_json;

    std::optional<QString> id;
    qint64 schemaVersion = 2;
    QString type = QStringLiteral("multiple_choice");  // kept as sent, so an unknown type survives storage
    std::optional<QString> character;
    std::optional<QString> content;
    std::optional<QString> templateName;  // key "template"
    std::optional<bool> showStrokeOrder;
    std::optional<bool> autoPlay;
    std::optional<QString> curriculumLevel;
    std::optional<QString> lessonId;
    std::optional<QString> lessonTitle;
    QString question;  // as received; written trimmed
    QStringList options = {QString(), QString(), QString(), QString()};  // written trimmed
    qint64 correctOptionIndex = 0;
    std::optional<QStringList> tags;
    qint64 numChoices = 4;
    bool multiSelect = false;
    bool hasCorrectAnswer = true;
    bool playOnStart = true;
    bool minimizeAfterStart = false;
    bool autoClose = false;
    qint64 autoCloseSeconds = 30;
    bool autoQuestionMode = false;
    QString questionMode = QStringLiteral("hanzi_to_pinyin");

    PowerPointActivityType kind() const { return powerPointActivityTypeOf(type); }

    // None when the value is not an object or a field holds a value of the wrong kind.
    static std::optional<PowerPointActivity> fromMap(const Json& map);
    // The keys in their fixed order; optional fields only when set.
    Json toMap() const;

    bool operator==(const PowerPointActivity&) const = default;
};

// The de-duplication key of an activity event: id, schema version, type, the
// event's slide number and the question as received, joined with "|".
QString presentationActivityKey(const PowerPointActivity& activity, std::optional<qint64> slideNumber);

// What the views show of an activity.
// The trimmed character, else the trimmed question, else the type's label.
QString presentationActivityTitle(const PowerPointActivity& activity);
// The label, then template, curriculum level, lesson title and lesson id where non-empty, joined with " • ".
QString presentationActivitySubtitle(const PowerPointActivity& activity);
// Curriculum level, lesson title and lesson id where non-empty, joined with " • ".
QString presentationActivityMeta(const PowerPointActivity& activity);
// The dialog's heading and its lines for the activity's type; for a
// multiple-choice activity (and every unknown type) the lines are every
// option as "A. text", then the closing line.
struct PresentationActivityBody {
    QString heading;
    QStringList lines;
    bool optionBoxes = false;  // the first options.size() lines are option boxes
};
PresentationActivityBody presentationActivityBody(const PowerPointActivity& activity);
// "A" for the first option, "B" for the second...
QString presentationOptionLetter(int position);

// The largest activity map a pupil's device takes in (its JSON text); a
// larger one is dropped, so a stored history stays bounded.
inline constexpr std::size_t kMaxActivityBytes = 64 * 1024;

}  // namespace quillon
