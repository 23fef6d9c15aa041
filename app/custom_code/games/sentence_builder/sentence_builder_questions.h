#pragma once
// Where the sentence builder's sentences come from, without widgets: phrases
// made around the lesson's words ("我 喜欢 w"), a fixed set of sentences with
// connectives chosen by the pupil's grade, subject-verb-word sentences made
// from the lesson cards' words, and eight built-in fallback sentences. From
// these come the question list of a solo or daily game (whose count only ever
// shrinks from one game to the next) and the list of a room round (3 to 8
// sentences). Every draw comes from the random source given, so a seeded
// source fixes a game.
//
// A room round carries {"questions": [{"words": [...], "translation": "..."}]}.
// It comes from another device, so it is read with care: at most 8 sentences
// of at most 12 words, each word and translation cut to a sane length, a word
// given as a number (or true/false) shown as its text, a word of another kind
// or an empty word left out, and a sentence without words dropped (it could
// never be placed).

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RandomSource;

struct SentenceQuestion {
    QStringList words;  // in the right order; one tile each
    QString translation;
    bool operator==(const SentenceQuestion&) const = default;
};

struct SentenceBuilder {
    static constexpr int kStartCount = 8;
    static constexpr int kFewest = 3;
    static constexpr int kMostInRound = 8;
    static constexpr int kMostWordsRead = 12;
    static constexpr qsizetype kMostWordUnits = 24;
    static constexpr qsizetype kMostTranslationUnits = 160;
    static constexpr int kMostSvo = 4;
    static constexpr const char* kAdvanceAction = "sentence_advance";
};

class SentenceBuilderQuestions {
public:
    // The source must outlive the object.
    explicit SentenceBuilderQuestions(RandomSource& random);

    // Zero to two phrases of one lesson word, by its length in characters and the grade.
    static QList<SentenceQuestion> phrasesOf(const QString& word, int grade);
    // The connective sentences of the grade: 3, 6, 10 or 12 of them (none below grade 1).
    static QList<SentenceQuestion> connectiveSentences(int grade);
    // The eight built-in sentences, in their order.
    static QList<SentenceQuestion> fallbackSentences();
    // At most 4 subject-verb-word sentences, one per card record with a character and its word.
    QList<SentenceQuestion> svoSentences(const QList<ZiDataStruct>& characters);

    // A solo or daily game's questions; `count` (8 before the first game) shrinks to the number asked.
    QList<SentenceQuestion> soloQuestions(int& count, const QList<CiData>& words, const QList<ZiDataStruct>& characters,
                                          int grade);
    // A room round's questions: `count` clamped to 3 .. min(8, candidates).
    QList<SentenceQuestion> roundQuestions(int count, const QList<CiData>& words,
                                           const QList<ZiDataStruct>& characters, int grade);

    // {"questions": [...]} of the round.
    static nlohmann::ordered_json roundPayload(const QList<SentenceQuestion>& questions);
    // The sentences a round carries (an empty list when it has none readable).
    static QList<SentenceQuestion> readRound(const nlohmann::ordered_json& round);

    // {"currentQ": index, "nextQ": index + 1}.
    static nlohmann::ordered_json advancePayload(int index);
    struct Advance {
        int currentQ = -1;
        int nextQ = -1;
    };
    // The indexes of another player's "sentence_advance"; none when either is missing, of
    // another kind or negative.
    static std::optional<Advance> readAdvance(const nlohmann::ordered_json& payload);

private:
    RandomSource& random_;
};

}  // namespace quillon
