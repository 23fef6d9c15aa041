#pragma once
// The question asked before work the user typed or collected is thrown
// away: its title, its text naming what would be lost, and its two answers.
// The box that asks it is in the controls (discard_question_box.h); rules
// only build the question.

#include <QString>

namespace quillon {

struct DiscardQuestion {
    QString title;
    QString text;
    QString discardLabel;  // e.g. "Clear" / "清除"
    QString keepLabel;     // "Keep" / "保留"
};

// The question in English or in Chinese: `lostEnglish` / `lostChinese` name
// what would be lost ("The title, topic and composition"), `discard…` the
// answer that loses it ("Clear").
DiscardQuestion discardQuestion(bool chinese, const QString& lostEnglish, const QString& lostChinese,
                                const QString& discardEnglish, const QString& discardChinese);

// The question before text read from an uploaded file replaces what the
// user has: its title and text in English or Chinese, answered "Replace" or
// "Keep".
DiscardQuestion replaceQuestion(bool chinese, const QString& titleEnglish, const QString& titleChinese,
                                const QString& textEnglish, const QString& textChinese);

}  // namespace quillon
