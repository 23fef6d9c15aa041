/*
 * Reads and writes the text documents of the page state: a document that does not exist yet reads
 * as an empty text, and writing to it does nothing. Showing a result stores it first and then
 * derives the score and remark texts from that same value.
 */
#include "app/custom_code/assessment/composition2_flows/composition2_state.h"

#include "app/loomwork/custom_functions/parsers/score_texts.h"

namespace quillon {

namespace {
QString textOf(const std::unique_ptr<QTextDocument>& document) {
    return document ? document->toPlainText() : QString();
}
}  // namespace

void Composition2State::updateSpeechDataCompositionStruct(const std::function<void(SpeechDataStruct&)>& update) {
    if (!speechDataComposition) speechDataComposition = SpeechDataStruct();
    update(*speechDataComposition);
}

QString Composition2State::titleText() const { return textOf(titleTextController); }
QString Composition2State::keyContentText() const { return textOf(keyContentTextController); }
QString Composition2State::compositionText() const { return textOf(compositionTextController); }
QString Composition2State::scoreText() const { return textOf(scoreTextController); }
QString Composition2State::remarkText() const { return textOf(remarkTextController); }

void Composition2State::setText(const std::unique_ptr<QTextDocument>& document, const QString& text) {
    if (document) document->setPlainText(text);
}

void Composition2State::showResult(const std::optional<StudentResultStruct>& result, const QString& language) {
    // An empty result is stored as well and so takes the place of the one shown before; both texts
    // are still set, to whatever the two functions give for it.
    studentResult = result;
    setText(scoreTextController, getScoreTextFunction(result, language));
    setText(remarkTextController, getRemarkTextFunction(result, language));
}

}  // namespace quillon
