// The action chains of the Composition2 page. Each chain keeps its own hold
// on the data and the services, so the steps it has begun still land in the
// data when the page goes away meanwhile; the page itself is touched only
// through a guard that is checked after every await.

#include "app/custom_code/assessment/composition2_flows/composition2_flows.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/evaluate_action.h"
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/assessment/comp_control_flows/comp_control_view.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload/uploaded_files.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace quillon {

namespace {

// Background of the per-file progress and completion messages, which sets them apart from notices,
// failures and successes.
const QColor kFileMessageColor(57, 210, 192);

// Appends the outcome's own explanation after a space, in the run's language. The message comes
// back unchanged when the outcome is ok or gives no explanation: "Evaluation failed: a.pdf" with
// the reason "Timed out" becomes "Evaluation failed: a.pdf Timed out".
template <typename T>
QString withReason(QString message, const AiActionResult<T>& outcome, bool chinese) {
    const QString why = chinese ? outcome.messageChinese : outcome.message;
    if (!outcome.ok() && !why.isEmpty()) message += QLatin1Char(' ') + why;
    return message;
}

}  // namespace

// The view is held by reference, so it must live as long as this object: the guards in the chains
// watch the flows, not the view.
Composition2Flows::Composition2Flows(std::shared_ptr<Composition2State> state, CompFlowServices services,
                                     Composition2View& view, QObject* parent)
    : QObject(parent), _state(std::move(state)), services_(std::move(services)), view_(view) {}

// A prefix test, so "zh_Hans" counts as Chinese and "en" does not.
bool Composition2Flows::isChinese() const { return services_.languageCode().startsWith(QStringLiteral("zh")); }

QString Composition2Flows::t(const QString& english, const QString& chinese) const {
    // The locale is looked up on each call, so the answer follows the language of the moment. It
    // needs services_, so a chain may call it only while this object exists.
    return LWLocalizations(createLocale(services_.languageCode())).getVariableText(english, chinese);
}

// Runs consent, selection and conversion, then takes the files strictly one after another through
// reading, correction and scoring. The guard, the model and the services are locals of the
// coroutine and stay valid when this object is deleted during an await; after the first await,
// members may be reached only through self.
QCoro::Task<> Composition2Flows::uploadFiles() {
    QPointer<Composition2Flows> self(this);
    std::shared_ptr<Composition2State> model = _state;
    const CompFlowServices services = services_;
    // Captures the guard by reference, so each call sees its present value and does nothing once
    // the flows are gone.
    auto notifyIfShown = [&self](const QString& message, const QColor& background) {
        if (self) self->view_.notify(message, background);
    };

    // One chain at a time: the chain is marked as running before anything is
    // asked; the model's busy flag (and the loading indicator) follow the
    // per-file run itself.
    if (uploading_ || evaluating_) {
        view_.notify(t(QStringLiteral("Please wait: the files in hand are still being assessed."),
                       QStringLiteral("请稍候：当前文件仍在评估中。")),
                     noticeColor());
        co_return;
    }
    uploading_ = true;
    // Fixed for the whole run, so the messages that depend on it keep one language even if the
    // user switches meanwhile.
    const bool chinese = isChinese();
    // Each co_return below calls this first; otherwise uploading_ would stay set and turn away
    // every later upload and evaluation. The shared model is reset even when the flows are gone,
    // and the flags drop before changed() so that listeners read the idle state.
    auto finish = [&self, &model] {
        model->isProcessing = false;
        if (!self) return;
        self->uploading_ = false;
        emit self->changed();
    };

    // Pupils' texts and files go to outside AI services only with consent.
    const bool accepted = co_await view_.askConsent();
    // Both cases can share one exit because finish() tests the guard itself. Files of an earlier
    // upload are not processed either.
    if (!self || !accepted) {
        finish();
        co_return;
    }

    std::optional<QList<SelectedFile>> picked;
    try {
        // A thrown error ends the chain, unlike a cancelled selection, which falls through to the
        // files already held.
        picked = co_await services.pickFiles();
    } catch (const std::exception& e) {
        qWarning() << "File selection failed:" << e.what();
        notifyIfShown(QStringLiteral("Failed to upload file"), failureColor());
        finish();
        co_return;
    }
    if (picked && !picked->isEmpty()) {
        if (self) self->view_.showUploadMessage(QStringLiteral("Uploading file..."), true);
        const QList<LWUploadedFile> converted = toUploadedFiles(*picked);
        if (self) self->view_.hideUploadMessage();
        // All or nothing: if three files were picked and two converted, the sizes differ, nothing
        // is processed and the model keeps its previous list.
        if (converted.size() != picked->size()) {
            notifyIfShown(QStringLiteral("Failed to upload file"), failureColor());
            finish();
            co_return;
        }
        model->uploadedLocalFiles = converted;
        if (self) emit self->changed();
        notifyIfShown(QStringLiteral("Success!"), successColor());
    }
    // A cancelled pick goes over the files of the previous upload again.

    if (!model->uploadedLocalFiles.isEmpty()) {
        model->isProcessing = true;
        if (self) emit self->changed();
    }
    try {
        for (qsizetype i = 0; i < model->uploadedLocalFiles.size(); ++i) {
            // A copy, so the file in hand stays valid across the awaits even if the model's list
            // changes.
            const LWUploadedFile file = model->uploadedLocalFiles.at(i);
            // The file's own name: the result and its workbook row can be matched to the pupil.
            const QString name =
                !file.originalFilename.isEmpty() ? file.originalFilename : file.name.value_or(QString());
            const bool audio = isAudioFile(&file);
            // Read afresh for each file, so an edit to either field during the run applies from
            // the next file on.
            const QString title = model->titleText();
            const QString keyContent = model->keyContentText();
            model->updateSpeechDataCompositionStruct([&](SpeechDataStruct& record) {
                // The whole record is replaced, so no text of the previous file carries over. The
                // bytes are left out of it because they go to processFileBytes straight from the
                // file.
                record = SpeechDataStruct({.audioFilePath = name,
                                           .audioBinaryData = QByteArray(),
                                           .title = title,
                                           .keyContent = keyContent,
                                           .isAudio = audio});
            });
            if (self) emit self->changed();
            notifyIfShown((chinese ? QStringLiteral("正在处理文件：") : QStringLiteral("Processing File: ")) + name,
                          kFileMessageColor);

            // Here the stored name comes first and the original name is the fallback, the reverse
            // of the order used for the name shown to the user.
            const QString storedName = file.name.value_or(name);
            const auto extracted = co_await processFileBytes(storedName, file.bytes, services.ai);
            model->extractedText = extracted.value;
            // A service that is not set up is said once: every later file would fail the same way.
            if (extracted.failure == AiActionFailure::NotConfigured) {
                notifyIfShown(messageOf(extracted, chinese), failureColor());
                break;
            }
            // ok() has to be tested first, since the value is dereferenced right after it. Text of
            // blanks only counts as nothing read, and the run moves on to the next file.
            if (!extracted.ok() || extracted.value->trimmed().isEmpty()) {
                // Nothing read: nothing is corrected or scored for this file.
                notifyIfShown(withReason((chinese ? QStringLiteral("无法从文件中读取文字。")
                                                  : QStringLiteral("Could not extract text from file.")) +
                                             QLatin1Char(' ') + name,
                                         extracted, chinese),
                              failureColor());
                continue;
            }

            model->improvedText = co_await improveTextAction(audio, *extracted.value, services.ai);
            // An empty or unreadable correction keeps the text as it was read.
            const QString corrected = model->improvedText && !model->improvedText->trimmed().isEmpty()
                                          ? *model->improvedText
                                          : *extracted.value;
            // The same string goes into the record, the text field and the evaluation below, so
            // the text on show is the text that was scored.
            model->updateSpeechDataCompositionStruct([&](SpeechDataStruct& record) { record.setTextInput(corrected); });
            Composition2State::setText(model->compositionTextController, corrected);
            if (self) emit self->changed();

            // Taken from the record rather than from the locals above, so a change made to the
            // record during the awaits counts.
            const QString fileTitle = model->speechDataComposition->title();
            const QString fileKeyContent = model->speechDataComposition->keyContent();
            const AiActionResult<StudentResultStruct> outcome =
                co_await evaluateAnswer(audio, fileTitle, fileKeyContent, name, corrected, services.ai);
            model->fileEvaluationResult = outcome.value;
            // Read after the await, so the result is shown in the app's language at this moment,
            // while the messages keep the language the run began with.
            const QString language = services.appState->language();
            if (outcome.failure == AiActionFailure::NotConfigured) {
                model->showResult(StudentResultStruct({.fileName = QString()}), language);
                if (self) emit self->changed();
                notifyIfShown(messageOf(outcome, chinese), failureColor());
                break;
            }
            if (outcome.ok()) {
                model->showResult(outcome.value, language);
                if (self) emit self->changed();
                notifyIfShown(QStringLiteral("Completed File: ") + name, kFileMessageColor);
            } else {
                // A failed evaluation leaves no result on show, so the fields
                // never hold an earlier file's scores under this file's text.
                model->showResult(StudentResultStruct({.fileName = QString()}), language);
                if (self) emit self->changed();
                notifyIfShown(
                    withReason((chinese ? QStringLiteral("评估失败: ") : QStringLiteral("Evaluation failed: ")) + name,
                               outcome, chinese),
                    failureColor());
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "Composition upload run failed:" << e.what();
    }
    finish();
}

// Scores the text as it stood at the press. The text is copied before the consent question, while
// title and key content are read after it.
QCoro::Task<> Composition2Flows::evaluate() {
    QPointer<Composition2Flows> self(this);
    std::shared_ptr<Composition2State> model = _state;
    const CompFlowServices services = services_;
    if (uploading_ || evaluating_) {
        view_.notify(t(QStringLiteral("Please wait: the files in hand are still being assessed."),
                       QStringLiteral("请稍候：当前文件仍在评估中。")),
                     noticeColor());
        // Leaves both flags alone, as they belong to the chain that is running.
        co_return;
    }
    const bool chinese = isChinese();
    const QString text = model->compositionText();
    // Trimming serves this test only; the text is recorded and sent as typed. evaluating_ is still
    // unset here, so this exit has nothing to undo.
    if (text.trimmed().isEmpty()) {
        view_.notify(
            t(QStringLiteral("Please enter or upload a composition first."), QStringLiteral("请先输入或上传作文。")),
            noticeColor());
        co_return;
    }
    evaluating_ = true;
    const bool accepted = co_await view_.askConsent();
    // Nothing to reset here: evaluating_ went away with the object, and no service has been
    // called.
    if (!self) co_return;
    if (!accepted) {
        evaluating_ = false;
        co_return;
    }

    const QString title = model->titleText();
    const QString keyContent = model->keyContentText();
    model->updateSpeechDataCompositionStruct([&](SpeechDataStruct& record) {
        record.setTextInput(text);
        record.setTitle(title);
        record.setKeyContent(keyContent);
        record.setIsAudio(false);
    });
    // The record keeps the file name of an earlier upload: after "a.pdf" was processed, evaluating
    // its edited text again still carries the name "a.pdf".
    const QString fileName = model->speechDataComposition->audioFilePath();
    const StudentLevel level = services.appState->student().value_or(StudentLevel::Primary3);

    // Every press asks the AI again: the title and key content are part of
    // the assessment, so an earlier score of the same text may not fit.
    AiActionResult<StudentResultStruct> outcome;
    AiActionsEnvironment env = services.ai;
    // Set on a copy of the environment, with the level captured by value: a level switched while
    // the evaluation runs does not affect it, and the shared services keep their own source.
    env.studentLevel = [level]() -> std::optional<int> { return gradeIndex(level); };
    try {
        outcome = co_await evaluateAnswer(false, title, keyContent, fileName, text, env);
    } catch (const std::exception& e) {
        // The exception stops here so that the steps below still run; otherwise evaluating_ would
        // stay set and block both chains.
        qWarning() << "Composition evaluation failed:" << e.what();
    }
    const std::optional<StudentResultStruct> result = outcome.value;
    // The model is updated before the guard is tested, so the outcome reaches the shared data even
    // when the page has gone.
    model->evaluationResult = result;
    const QString language = services.appState->language();
    if (result) {
        model->showResult(result, language);
    } else {
        model->showResult(StudentResultStruct({.fileName = QString()}), language);
    }
    if (!self) co_return;
    // Cleared before changed(), so listeners that ask isEvaluating() already get false.
    self->evaluating_ = false;
    emit self->changed();
    if (result) {
        self->view_.notify(QStringLiteral("Completed File: ") + fileName, kFileMessageColor);
    } else if (outcome.failure == AiActionFailure::NotConfigured) {
        // Not set up here: said as such, without inviting a retry.
        self->view_.notify(messageOf(outcome, chinese), failureColor());
    } else {
        self->view_.notify(withReason(chinese ? QStringLiteral("评估失败，请重试。")
                                              : QStringLiteral("Evaluation failed. Please try again."),
                                      outcome, chinese),
                           failureColor());
    }
}

void Composition2Flows::clear() {
    // Replacing the whole record also drops the file name it held, which evaluate() would
    // otherwise pass on with the next text.
    _state->speechDataComposition = SpeechDataStruct({.textInput = QString(), .listeningText = QString()});
    Composition2State::setText(_state->compositionTextController, QString());
    Composition2State::setText(_state->scoreTextController, QString());
    Composition2State::setText(_state->remarkTextController, QString());
    emit changed();
}

QCoro::Task<> Composition2Flows::downloadReport() {
    QPointer<Composition2Flows> self(this);
    std::shared_ptr<Composition2State> model = _state;
    const CompFlowServices services = services_;
    const bool chinese = isChinese();
    try {
        // The list is copied before the await, so results added while the workbook is built are
        // not in it.
        const QList<StudentResultStruct> results = services.appState->studentResultList();
        model->excelReportFile = co_await services.createReport(results);
        // An empty result list yields no workbook, and the save step is then skipped.
        if (model->excelReportFile) {
            QString name = model->excelReportFile->name.value_or(QString());
            // Covers a missing name as well as an empty one, since value_or has turned the first
            // into the second.
            if (name.isEmpty()) name = QStringLiteral("results.xlsx");
            const LWUploadedFile workbook = *model->excelReportFile;
            // The returned path is not used, so a cancelled save ends as quietly as a completed
            // one.
            co_await services.saveFile(name, workbook);
        }
    } catch (const std::exception& e) {
        qWarning() << "Saving the composition report failed:" << e.what();
        if (self)
            self->view_.notify(
                chinese ? QStringLiteral("报告无法保存。") : QStringLiteral("The report could not be saved."),
                failureColor());
    }
    if (self) emit self->changed();
}

// Shows the stored result again in the new language without asking an AI service. There is no
// await, so the co_return is what makes this a coroutine.
QCoro::Task<> Composition2Flows::onLanguageChanged() {
    const QString language = services_.appState->language();
    _state->showResult(_state->studentResult, language);
    co_return;
}

}  // namespace quillon

#include "moc_composition2_flows.cpp"
