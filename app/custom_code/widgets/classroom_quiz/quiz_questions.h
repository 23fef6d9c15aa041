#pragma once
// The live room quiz's questions, made from the lesson's characters on the
// host's device, and how the quiz screens write a question's pinyin.
//
// Questions take the characters in a shuffled order and deal the types by
// position: "charToPinyin", "pinyinToChar", "toneSelect", and round again.
// A character without a pinyin is skipped and its position's type is given
// to nobody. A character whose pinyin carries no tone 1 to 4 (no digit, or
// the neutral tone 5) cannot be asked its tone: it is asked its pinyin
// ("charToPinyin") instead, and the types go on in their order.
//
// Options never say the same twice: distractors are distinct, differ from
// the answer as the screens show them (tone-marked pinyin), and for
// "pinyinToChar" no distractor is a character that reads as the answer's
// pinyin (a homophone would be a second right answer). A question with
// fewer distinct distractors than three has fewer options.
//
// What a question carries stays within the relay's limits: a long English
// meaning is cut between words (with "…"), and a character or pinyin too
// long for a question is left out.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/classroom_game/classroom_game_records.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace quillon {

class RandomSource;

inline const QString kCharToPinyin = QStringLiteral("charToPinyin");
inline const QString kPinyinToChar = QStringLiteral("pinyinToChar");
inline const QString kToneSelect = QStringLiteral("toneSelect");

// At most `count` questions from the available characters, every shuffle drawn from `random`.
std::vector<ClassroomQuestionPayload> buildRoomQuizQuestions(const QList<ZiDataStruct>& available, int count,
                                                            RandomSource& random);

// The pinyin without its tone digits 1 to 5 ("ma3" gives "ma").
QString stripTone(const QString& pinyin);
// The first tone digit 1 to 5 of a numbered pinyin; none when it has none.
std::optional<int> toneOf(const QString& pinyin);
// What an option reads as after its letter: for "toneSelect" the syllable with
// the option's tone, tone-marked; for "charToPinyin" the tone-marked pinyin;
// otherwise (characters, unknown types) the option as it stands.
QString quizOptionLabel(const QString& type, const QString& questionPinyin, const QString& option);
// The option letter: "A" for the first.
QString quizOptionLetter(int index);

}  // namespace quillon
