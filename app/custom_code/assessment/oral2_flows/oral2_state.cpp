/*
 * Turns a picked file into an answer text, corrects that text through DeepSeek and scores it, with
 * Azure judging the pronunciation of spoken answers. The steps meet in speechData: reading fills
 * textInput, correction replaces it and scoring reads it, so they must run in that order.
 * isAudioInput travels with the text and shapes both correction and scoring, so it has to be right
 * before either starts.
 */
#include "app/custom_code/assessment/oral2_flows/oral2_state.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/ai_service_messages.h"
#include "app/custom_code/actions/ai/assessment_reply.h"
#include "app/custom_code/actions/ai/evaluate_action.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

#include <QDebug>

namespace quillon {

namespace {

// The name a result row carries: the picked file's own name for an upload,
// the recording's file name for a recording.
QString resultFileName(const std::optional<SpeechDataStruct>& record, const std::optional<LWUploadedFile>& file) {
    const QString path = record ? record->audioFilePath() : QString();
    if (path.startsWith(QStringLiteral("file://"))) return path.section(QLatin1Char('/'), -1);
    if (file) return file->originalFilename.isEmpty() ? file->name.value_or(QString()) : file->originalFilename;
    return {};
}

}  // namespace

void Oral2State::updateSpeechDataStruct(const std::function<void(SpeechDataStruct&)>& update) {
    // Created on first use, so a recogniser text or a typed answer can arrive before any record
    // exists.
    if (!speechData) speechData = SpeechDataStruct();
    update(*speechData);
}

QString Oral2State::answerText() const { return speechData ? speechData->textInput() : QString(); }

QCoro::Task<AiActionResult<QString>> Oral2State::processUploadFile() {
    const LWUploadedFile file = currentFile.value_or(LWUploadedFile());
    const QString name = file.name.value_or(QString());
    const bool audio = isAudioFileName(name);
    if (audio) {
        updateSpeechDataStruct([&](SpeechDataStruct& s) {
            s.setAudioFilePath(name);
            // The bytes are kept beside the text because evaluatePronouce needs the sound itself
            // later.
            s.setAudioBinaryData(file.bytes);
        });
        isAudioInput = true;
    } else if (!isPdfFileName(name)) {
        // Reached by files that are neither audio nor PDF; a PDF leaves this field alone.
        updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setBase64EncodedFile(base64Text(file.bytes)); });
    }
    // The same road as the composition screens: recordings through Gemini,
    // images and each rendered PDF page through Cloud Vision.
    const AiActionResult<QString> read = co_await processFileBytes(name, file.bytes, ai);
    // Failures other than the one handled below leave the text as it was, so the caller's fresh
    // record stays empty and shows that nothing was read.
    if (read.ok() && !read.value->isEmpty()) {
        const QString text = *read.value;
        updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setTextInput(text); });
        // Turned off only once text has arrived; for audio the flag was already raised above.
        if (!audio) isAudioInput = false;
    } else if (!audio && read.failure == AiActionFailure::NoText) {
        // The service answered and found nothing: an empty answer, read from an image.
        updateSpeechDataStruct([](SpeechDataStruct& s) { s.setTextInput(QString()); });
        isAudioInput = false;
    }
    co_return read;
}

QCoro::Task<bool> Oral2State::improveText() {
    // The text is copied before the wait, and the answer in the state is replaced only at the end,
    // so each early return leaves it untouched.
    const QString text = answerText();
    // Nothing to correct: nothing is sent.
    if (text.trimmed().isEmpty()) co_return false;
    const QString prompt = buildSTTTextPrompt(text, isAudioInput);
    const QString key = ai.configValue(quillon::ai::kDeepSeekKey);
    const ApiCallResponse response = co_await DeepseekEvaluateAudioCall::call(key, prompt, ai.service);
    if (!response.succeeded()) {
        qDebug().noquote() << QStringLiteral("[Oral2] correction failed: ") + response.error;
        co_return false;
    }
    const AiActionResult<QString> read = readCorrectionReply(response);
    const QString corrected = read.value.value_or(QString());
    // An unreadable or empty correction keeps the text the pupil gave.
    if (corrected.trimmed().isEmpty()) {
        qDebug().noquote() << QStringLiteral("[Oral2] the correction gave no text; the answer is kept");
        co_return false;
    }
    updateSpeechDataStruct([&](SpeechDataStruct& s) { s.setTextInput(corrected); });
    co_return true;
}

QCoro::Task<std::optional<NBestStruct>> Oral2State::evaluatePronouce() {
    // Returns without touching pronunciationResult, so a caller that wants no old score must reset
    // it first.
    if (!isAudioInput) co_return std::nullopt;
    const QString text = answerText();
    const QByteArray audio = speechData ? speechData->audioBinaryData() : QByteArray();
    const bool mp3 = speechData && speechData->audioFilePath().endsWith(QStringLiteral("mp3"), Qt::CaseInsensitive);
    QCoro::Task<std::optional<NBestStruct>> scoring = speech::evualateAudioViaAzure(text, audio, mp3, ai.service);
    // An empty outcome is stored too and replaces an earlier score.
    pronunciationResult = co_await std::move(scoring);
    co_return pronunciationResult;
}

QCoro::Task<AiActionResult<StudentResultStruct>> Oral2State::evaluateText() {
    const QString answer = answerText();
    // Blank text counts as no answer, and nothing is sent for it.
    if (answer.trimmed().isEmpty())
        co_return AiActionResult<StudentResultStruct>::failed(AiActionFailure::MissingInput,
                                                              QStringLiteral("There is no answer to evaluate."),
                                                              QStringLiteral("没有可评估的答案。"));
    QCoro::Task<AiActionResult<StudentResultStruct>> scoring =
        evaluateAnswer(isAudioInput, QString(), QString(), resultFileName(speechData, currentFile), answer, ai);
    const AiActionResult<StudentResultStruct> result = co_await std::move(scoring);
    // Only a success is stored; after a failure the last good result stays in the state, so
    // callers must go by the returned value.
    if (result.ok()) studentResult = *result.value;
    co_return result;
}

}  // namespace quillon
