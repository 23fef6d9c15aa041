#include "app/pages/quill/composition2/composition2_model.h"

namespace quillon {

namespace {
QString textOf(const std::unique_ptr<QTextDocument>& document) {
    return document ? document->toPlainText() : QString();
}
}  // namespace

void Composition2Model::initState(QWidget* context) {
    levelLanguageComponentModel = createModel<LevelLanguageComponentModel>(context);
}

void Composition2Model::dispose() {
    titleTextController.reset();
    keyContentTextController.reset();
    compositionTextController.reset();
    scoreTextController.reset();
    remarkTextController.reset();
    if (levelLanguageComponentModel) levelLanguageComponentModel->dispose();
    levelLanguageComponentModel.reset();
}

void Composition2Model::updateSpeechDataCompositionStruct(const std::function<void(SpeechDataStruct&)>& update) {
    if (!speechDataComposition) speechDataComposition = SpeechDataStruct();
    update(*speechDataComposition);
}

QString Composition2Model::titleText() const { return textOf(titleTextController); }
QString Composition2Model::keyContentText() const { return textOf(keyContentTextController); }
QString Composition2Model::compositionText() const { return textOf(compositionTextController); }
QString Composition2Model::scoreText() const { return textOf(scoreTextController); }
QString Composition2Model::remarkText() const { return textOf(remarkTextController); }

}  // namespace quillon
