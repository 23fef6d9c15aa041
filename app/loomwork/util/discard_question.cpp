/*
 * Builds the wording of confirmation questions in one of two languages, without widgets or shared
 * state. One builder sets the lost things into a fixed sentence; the other takes title and text as
 * given and fixes only the two answers.
 */
#include "app/loomwork/util/discard_question.h"

namespace quillon {

DiscardQuestion discardQuestion(bool chinese, const QString& lostEnglish, const QString& lostChinese,
                                const QString& discardEnglish, const QString& discardChinese) {
    DiscardQuestion q;
    if (chinese) {
        q.title = QStringLiteral("要清除吗？");
        q.text = QStringLiteral("%1将被清除，无法恢复。").arg(lostChinese);
        q.discardLabel = discardChinese;
        q.keepLabel = QStringLiteral("保留");
    } else {
        q.title = QStringLiteral("Discard your work?");
        // With "The title" as lostEnglish this reads "The title will be cleared and cannot be
        // brought back."
        q.text = QStringLiteral("%1 will be cleared and cannot be brought back.").arg(lostEnglish);
        q.discardLabel = discardEnglish;
        q.keepLabel = QStringLiteral("Keep");
    }
    return q;
}

DiscardQuestion replaceQuestion(bool chinese, const QString& titleEnglish, const QString& titleChinese,
                                const QString& textEnglish, const QString& textChinese) {
    DiscardQuestion q;
    q.title = chinese ? titleChinese : titleEnglish;
    q.text = chinese ? textChinese : textEnglish;
    q.discardLabel = chinese ? QStringLiteral("替换") : QStringLiteral("Replace");
    q.keepLabel = chinese ? QStringLiteral("保留") : QStringLiteral("Keep");
    return q;
}

}  // namespace quillon
