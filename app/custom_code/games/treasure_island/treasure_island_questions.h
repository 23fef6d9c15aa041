#pragma once
// The treasure island's questions, without widgets: one multiple-choice
// question per island about the current lesson, in four kinds (the pinyin of
// a character, the rest of a word, a character's radical, the missing
// character of a word), each built from the lesson's characters and words on
// the game's random source, so a seeded source fixes them. A lesson with
// fewer than 4 characters (or words) plays with the built-in six characters
// (or four words); radical questions fill up from twelve common radicals and
// pinyin questions from made-up syllables.
//
// A question's choices never show one text twice: a pinyin distractor that,
// tone-marked, equals the answer or one already taken is skipped.
//
// The room lead sends a round's eight questions in their map form
// {"prompt", "promptZh", "correctAnswer", "choices", "type"}. A round comes
// from another device, so it is read with care: at most 8 questions of at
// most 6 choices, every text cut to a sane length, a kind outside 0 to 3
// held to that span. A question read that cannot be answered (no choices, or
// its answer not among them) is not kept: the device asks one of its own.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

enum class IslandQuestionType { pinyinChoice = 0, wordMatch = 1, radicalQuiz = 2, sentenceFill = 3 };

struct IslandQuestion {
    QString prompt;         // the card's large text: a character, or a word with a gap
    QString promptZh;       // the instruction line
    QString correctAnswer;  // compared with a choice as exact text
    QStringList choices;    // in display order
    IslandQuestionType type = IslandQuestionType::pinyinChoice;
    bool operator==(const IslandQuestion&) const = default;
};

struct TreasureIsland {
    static constexpr int kIslandCount = 8;
    static constexpr int kLastIsland = kIslandCount - 1;
    static constexpr int kFewestFromLesson = 4;
    static constexpr int kMostQuestionsRead = 8;
    static constexpr int kMostChoicesRead = 6;
    static constexpr qsizetype kMostPromptUnits = 40;
    static constexpr qsizetype kMostInstructionUnits = 60;
    static constexpr qsizetype kMostChoiceUnits = 24;
    static constexpr const char* kClearedAction = "island_cleared";
};

class TreasureIslandQuestions {
public:
    // The source must outlive the object.
    explicit TreasureIslandQuestions(RandomSource& random);

    // The lesson's characters (with pinyin) and words; each list shorter than 4 gives way to its fallback.
    void setLesson(QList<ZiDataStruct> characters, QList<CiData> words);
    const QList<ZiDataStruct>& characters() const { return characters_; }
    const QList<CiData>& words() const { return words_; }

    static QList<ZiDataStruct> fallbackCharacters();
    static QList<CiData> fallbackWords();
    static QStringList fallbackRadicals();
    static QStringList syllableInitials();
    static QStringList syllableFinals();

    IslandQuestion generate(IslandQuestionType type);
    IslandQuestion pinyinChoice();
    IslandQuestion wordMatch();
    IslandQuestion radicalQuiz();
    IslandQuestion sentenceFill();
    // An initial and a final joined ("zhang").
    QString fakePinyin();

    // Whether a tap can answer it: it has choices and its answer is among them.
    static bool answerable(const IslandQuestion& q);

    static nlohmann::ordered_json toMap(const IslandQuestion& q);
    // Missing texts are empty, missing choices none, a missing kind 0; a kind outside 0..3 is held to it.
    static IslandQuestion fromMap(const nlohmann::ordered_json& map);
    // {"questions": [the eight maps in island order]}.
    static nlohmann::ordered_json roundPayload(const QList<IslandQuestion>& questions);
    // The questions of a round by island (at most 8); none at an island whose question cannot be answered.
    static QList<std::optional<IslandQuestion>> readRound(const nlohmann::ordered_json& round);
    // {"island": index} of another player's "island_cleared".
    static nlohmann::ordered_json clearedPayload(int island);
    // The island of such a note: only a whole number 0 to 7, none otherwise.
    static std::optional<int> readClearedIsland(const nlohmann::ordered_json& payload);

private:
    // The correct answer first, then the distractors, shuffled together.
    QStringList shuffledChoices(const QString& answer, const QStringList& distractors);

    RandomSource& random_;
    QList<ZiDataStruct> characters_;
    QList<CiData> words_;
};

}  // namespace quillon
