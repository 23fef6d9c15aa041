#pragma once
// The pinyin builder's texts, without a widget: the pickers' initials,
// finals and tones in their coloured groups, the ü rule both the built
// answer and the stored target go through before they are compared, tone
// marks on a tone-numbered syllable, the split of a target into what the
// auto-fill chooses, the live preview of the choices, the hints by level
// and the floating score's text.

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

namespace PinyinBuilder {
inline constexpr int kQuestions = 15;
inline constexpr int kTopLevel = 3;
inline constexpr int kLevelEvery = 5;
inline constexpr int kAutoSubmitMs = 200;
inline constexpr int kAutoFillMs = 800;
inline constexpr int kAutoFillSubmitMs = 500;
inline constexpr int kLevelUpMs = 1700;
inline constexpr int kFloatMs = 900;
}  // namespace PinyinBuilder

// One picker group: its values in display order and its colour.
struct PinyinPickerGroup {
    QStringList values;
    QRgb colour;
};

// The initials' seven groups; the last group's third entry is the empty initial (shown as "无").
const QList<PinyinPickerGroup>& pinyinInitialGroups();
const QList<PinyinPickerGroup>& pinyinFinalGroups();
// "1" to "5", each its own group.
const QList<PinyinPickerGroup>& pinyinToneGroups();
// What a tone button shows: "ā", "á", "ǎ", "à", "·".
QString toneButtonText(const QString& tone);

// yü, jü, qü, xü to yu, ju, qu, xu; lü, nü to lv, nv.
QString normalizePinyin(const QString& pinyin);
// Whether the built answer is the target: both normalised by the same rule, then compared exactly.
bool samePinyin(const QString& answer, const QString& target);
// "lv4" to "lǜ", "hao3" to "hǎo", "de5" to "de"; a text without a trailing tone digit is returned unchanged.
QString convertToToneMarks(const QString& syllable);

// The auto-fill's choices for a target: the longest initial it begins with
// (none: the empty initial), the rest as the final, and its trailing tone
// digit (empty when it has none).
struct PinyinChoices {
    QString initial;
    QString final;
    QString tone;
    bool operator==(const PinyinChoices&) const = default;
};
PinyinChoices splitPinyin(const QString& target);

// The line under the answer boxes once an initial or a final is chosen (a missing choice: none).
QString livePreview(const std::optional<QString>& initial, const std::optional<QString>& final,
                    const std::optional<QString>& tone);

// The wrong attempts that reveal the answer (none at the top level: 0) and that fill it in.
int revealAtAttempt(int level);
int fillAtAttempt(int level);
// Whether a full selection is submitted on its own at this level.
bool autoSubmitsAt(int level);
// "+100" for a first right answer, 25 more for each further one in a row (the streak before the answer).
QString floatScoreText(int streakBefore);
// The floating score at t (0 to 1) of its run: its rise (0 to -70, easing out) and its opacity
// (1 for the first 40 %, then falling to 0).
double floatScoreDy(double t);
double floatScoreOpacity(double t);

}  // namespace quillon
