/*
 * Runs the composition screen's work: evaluating typed text, reading and evaluating uploaded
 * files, and exporting the results. The flows are coroutines that ask the view for consent, call
 * the injected services and report through setStatus(), whose changed() signal lets the screen
 * redraw. A new evaluation goes both to _result, which is the one on show, and to the result list
 * in the app state, from which the report is made. Since the object can be destroyed during a
 * wait, the flows test a QPointer to it before they use members again.
 */
#include "app/custom_code/assessment/comp_control_flows/comp_control_flows.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/evaluate_action.h"
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload/uploaded_files.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace quillon {

namespace {

SpeechDataStruct emptySpeechData() { return SpeechDataStruct({.textInput = QString(), .listeningText = QString()}); }

StudentResultStruct emptyResult() { return StudentResultStruct({.fileName = QString()}); }

// The failure text of an AI action, in the language asked for; empty when it gave none.
template <typename T>
QString failureText(const AiActionResult<T>& r, bool chinese) {
    return chinese ? r.messageChinese : r.message;
}

}  // namespace

CompControlFlows::CompControlFlows(CompFlowServices services, CompControlView& view, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      view_(view),
      _speechData(emptySpeechData()),
      _result(emptyResult()) {}

CompControlFlows::~CompControlFlows() { _resultCache.clear(); }

// Looks at the list in the app state, not at _result, so after clearAll() earlier results can
// still be exported.
bool CompControlFlows::hasExportableResults() const { return !services_.appState->studentResultList().isEmpty(); }

// An overall score of 0 counts as no result; the cache lookup in evaluateComposition() applies the
// same test.
bool CompControlFlows::hasResults() const { return _result.scoreOverall() > 0; }

// Matches by prefix, so zh and zh_Hans both count as Chinese.
bool CompControlFlows::isChinese() const { return services_.languageCode().startsWith(QStringLiteral("zh")); }

QString CompControlFlows::languageForFunctions() const {
    return isChinese() ? QStringLiteral("中文") : QStringLiteral("English");
}

// The language is looked up at each call, so a text made after a switch comes out in the new
// language.
QString CompControlFlows::t(const QString& english, const QString& chinese) const {
    return LWLocalizations(createLocale(services_.languageCode())).getVariableText(english, chinese);
}

// The index counts from 0: index 2 gives "Primary 3".
QString CompControlFlows::levelFullLabel(int index) const {
    return isChinese() ? QStringLiteral("小学 %1 年级").arg(index + 1) : QStringLiteral("Primary %1").arg(index + 1);
}

// Primary 3 stands in until a level has been chosen.
StudentLevel CompControlFlows::currentLevel() const {
    return services_.appState->student().value_or(StudentLevel::Primary3);
}

// The message is stored as finished text, so a status already on show keeps the language it was
// made in.
void CompControlFlows::setStatus(const QString& message, StatusTone tone) {
    _statusMessage = message;
    statusTone_ = tone;
    emit changed();
}

QCoro::Task<> CompControlFlows::evaluateComposition() {
    // Becomes null when the object is destroyed, which can happen while the coroutine is
    // suspended. It has to be tested after each wait, before any member is read.
    QPointer<CompControlFlows> self(this);
    if (_isProcessing) co_return;
    const bool accepted = co_await view_.askConsent();
    if (!self || !accepted) co_return;

    // Read after the consent question, so it is the text the field holds once the user has
    // answered.
    const QString text = view_.compositionText();
    if (text.trimmed().isEmpty()) {
        view_.notify(
            t(QStringLiteral("Please enter or upload a composition first."), QStringLiteral("请先输入或上传作文。")),
            noticeColor());
        co_return;
    }
    // Set before setStatus(), because that emits changed() and listeners should already find the
    // flow busy.
    _isProcessing = true;
    setStatus(t(QStringLiteral("Evaluating..."), QStringLiteral("正在评估...")));
    // Taken once and used for the lookup, the evaluation, the rubric and the stored entry, so a
    // level chosen during the wait cannot mix two levels in one result.
    const StudentLevel level = currentLevel();

    // A hit puts the earlier result back on show without appending it to the app state's list, so
    // evaluating the same text again adds no second row to the report.
    if (const auto cached = _resultCache.find(text, level); cached && cached->scoreOverall() > 0) {
        _result = *cached;
        scale_ = rubricScaleFor(false, gradeIndex(level));
        _isProcessing = false;
        setStatus(t(QStringLiteral("Evaluation complete (cached)!"), QStringLiteral("评估完成（缓存）！")), StatusTone::success);
        view_.showResultsSide();
        co_return;
    }

    const QString title = view_.titleText();
    const QString keyContent = view_.keyContentText();
    _speechData = SpeechDataStruct({.textInput = text, .title = title, .keyContent = keyContent, .isAudio = false});

    // A copy, so that the level can be fixed for this evaluation while services_.ai keeps its own
    // way of finding it.
    AiActionsEnvironment env = services_.ai;
    env.studentLevel = [level]() -> std::optional<int> { return gradeIndex(level); };
    AiActionResult<StudentResultStruct> outcome;
    try {
        // An exception is only logged; outcome then stays as declared and the ok() test below
        // decides what happens.
        outcome = co_await evaluateAnswer(false, title, keyContent, QString(), text, env);
    } catch (const std::exception& e) {
        qWarning() << "Composition evaluation failed:" << e.what();
    }
    if (!self) co_return;

    if (!outcome.ok()) {
        // A failed evaluation is reported as such: the earlier result is not
        // put back on show as if it were this text's. A service that is not
        // set up here is said as such, without inviting a retry.
        _result = emptyResult();
        QString message;
        if (outcome.failure == AiActionFailure::NotConfigured) {
            message = failureText(outcome, isChinese());
        } else {
            message = t(QStringLiteral("Evaluation failed. Please try again."), QStringLiteral("评估失败，请重试。"));
            // The service's reason is added after the general sentence, with a space between them,
            // and only when there is one.
            const QString why = failureText(outcome, isChinese());
            if (!why.isEmpty()) message += QLatin1Char(' ') + why;
        }
        // Cleared before setStatus(), so that listeners find the flow idle when they redraw.
        _isProcessing = false;
        setStatus(message, StatusTone::failure);
        view_.notify(message, failureColor());
        co_return;
    }
    _result = *outcome.value;
    scale_ = rubricScaleFor(false, gradeIndex(level));
    _resultCache.store(text, level, _result);
    services_.appState->studentResultList().append(_result);
    _isProcessing = false;
    setStatus(t(QStringLiteral("Evaluation complete!"), QStringLiteral("评估完成！")), StatusTone::success);
    // An evaluation that succeeds with an overall score of 0 leaves the input side on show.
    if (hasResults()) view_.showResultsSide();
}

QCoro::Task<> CompControlFlows::uploadFiles() {
    QPointer<CompControlFlows> self(this);
    if (_isProcessing) co_return;
    const bool accepted = co_await view_.askConsent();
    if (!self || !accepted) co_return;

    std::optional<QList<SelectedFile>> picked;
    try {
        picked = co_await services_.pickFiles();
    } catch (const std::exception& e) {
        qWarning() << "File selection failed:" << e.what();
        // The exception may arrive after the object is gone, and both t() and view_ need it.
        if (self)
            view_.notify(t(QStringLiteral("Failed to upload file"), QStringLiteral("上传文件失败")), failureColor());
        co_return;
    }
    // No selection and an empty selection both end the flow without a message.
    if (!self || !picked || picked->isEmpty()) co_return;
    const QList<LWUploadedFile> files = toUploadedFiles(*picked);
    // A composition typed on the screen is only replaced when the user says so.
    if (!view_.compositionText().trimmed().isEmpty()) {
        const DiscardQuestion question =
            replaceQuestion(isChinese(), QStringLiteral("Replace your composition?"), QStringLiteral("要替换当前作文吗？"),
                            QStringLiteral("The text read from the uploaded file will replace the composition you "
                                           "have now."),
                            QStringLiteral("上传文件中读出的文字将替换现在的作文。"));
        const bool replace = co_await view_.confirmDiscard(question);
        if (!self || !replace) co_return;
    }

    // Set only after the last question to the user, so the early returns above have no flag to put
    // back.
    _isProcessing = true;
    emit changed();
    try {
        for (const LWUploadedFile& file : files) {
            // The file's own name: it is what the workbook row shows, so the
            // row can be matched to the pupil who handed the file in.
            const QString name =
                !file.originalFilename.isEmpty() ? file.originalFilename : file.name.value_or(QString());
            // A nameless file gets a general word in the messages only; the speech data and the
            // evaluation still receive the empty name.
            const QString shown = name.isEmpty() ? t(QStringLiteral("file"), QStringLiteral("文件")) : name;
            setStatus(t(QStringLiteral("Processing: "), QStringLiteral("正在处理: ")) + shown + QStringLiteral("..."));
            const bool audio = isAudioFile(&file);
            _speechData = SpeechDataStruct({.audioFilePath = name,
                                            .title = view_.titleText(),
                                            .keyContent = view_.keyContentText(),
                                            .isAudio = audio});

            // Extraction is given the name field first, whereas the result is labelled with the
            // original file name when there is one.
            const auto extracted = co_await processFileBytes(file.name.value_or(name), file.bytes, services_.ai);
            if (!self) co_return;
            // A service that is not set up is said once: every later file would fail the same way.
            if (extracted.failure == AiActionFailure::NotConfigured) {
                setStatus(failureText(extracted, isChinese()), StatusTone::failure);
                view_.notify(_statusMessage, failureColor());
                // Leaves the loop rather than the coroutine, so that _isProcessing is still
                // cleared at the end.
                break;
            }
            // A successful read that yields no text is treated like a failed one. It has no
            // failure reason, so the reason is added only when the read itself failed.
            if (!extracted.ok() || extracted.value->isEmpty()) {
                QString message = t(QStringLiteral("Could not read text from %1.").arg(shown),
                                    QStringLiteral("无法从 %1 中读取文字。").arg(shown));
                const QString why = failureText(extracted, isChinese());
                if (!extracted.ok() && !why.isEmpty()) message += QLatin1Char(' ') + why;
                setStatus(message, StatusTone::failure);
                continue;
            }

            setStatus(t(QStringLiteral("Improving text..."), QStringLiteral("正在优化文本...")));
            const auto improved = co_await improveTextAction(audio, *extracted.value, services_.ai);
            if (!self) co_return;
            // An empty or unreadable correction keeps the text as it was read.
            const QString corrected = improved && !improved->trimmed().isEmpty() ? *improved : *extracted.value;

            // Read again here because the fields may have been edited during the two waits above.
            const QString title = view_.titleText();
            const QString keyContent = view_.keyContentText();
            _speechData = SpeechDataStruct({.audioFilePath = name,
                                            .textInput = corrected,
                                            .title = title,
                                            .keyContent = keyContent,
                                            .isAudio = audio});
            // Each file that gets this far replaces the text, so after several files the field
            // holds the last one read.
            view_.setCompositionText(corrected);

            setStatus(t(QStringLiteral("Evaluating composition..."), QStringLiteral("正在评估作文...")));
            const AiActionResult<StudentResultStruct> outcome =
                co_await evaluateAnswer(audio, title, keyContent, name, corrected, services_.ai);
            if (!self) co_return;
            if (outcome.failure == AiActionFailure::NotConfigured) {
                setStatus(failureText(outcome, isChinese()), StatusTone::failure);
                view_.notify(_statusMessage, failureColor());
                break;
            }
            if (outcome.ok()) {
                // Overwritten by each success, while the list below keeps them all: if the second
                // of three files fails, the list grows by two and the third file's result is on
                // show.
                _result = *outcome.value;
                // An audio file is scored with the oral rubric, the others with the composition one.
                scale_ = rubricScaleFor(audio, services_.ai.levelIndex());
                services_.appState->studentResultList().append(_result);
                setStatus(t(QStringLiteral("Completed: "), QStringLiteral("完成: ")) + shown, StatusTone::success);
            } else {
                QString message = t(QStringLiteral("Evaluation failed: "), QStringLiteral("评估失败: ")) + shown;
                const QString why = failureText(outcome, isChinese());
                if (!why.isEmpty()) message += QLatin1Char(' ') + why;
                setStatus(message, StatusTone::failure);
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the run for the remaining files too, but control still reaches the
        // lines that clear the busy flag.
        qWarning() << "Composition upload run failed:" << e.what();
    }
    if (!self) co_return;
    _isProcessing = false;
    emit changed();
    if (hasResults()) view_.showResultsSide();
}

QCoro::Task<> CompControlFlows::downloadReport() {
    QPointer<CompControlFlows> self(this);
    // A local copy, so the report is made from the results present at the call even if the list
    // changes during the wait.
    const QList<StudentResultStruct> results = services_.appState->studentResultList();
    if (results.isEmpty()) {
        view_.notify(t(QStringLiteral("No results to export yet."), QStringLiteral("暂无结果可导出。")), noticeColor());
        co_return;
    }
    try {
        const auto workbook = co_await services_.createReport(results);
        // When no workbook comes back the flow ends without a message.
        if (!self || !workbook) co_return;
        // The name is dereferenced only when it is not empty, which also proves that it is
        // present.
        const QString name =
            workbook->name.value_or(QString()).isEmpty() ? QStringLiteral("composition_results.xlsx") : *workbook->name;
        co_await services_.saveFile(name, *workbook);
    } catch (const std::exception& e) {
        qWarning() << "Saving the composition report failed:" << e.what();
        if (self)
            view_.notify(t(QStringLiteral("The report could not be saved."), QStringLiteral("报告无法保存。")),
                         failureColor());
    }
}

// Clears what the screen shows. The app state's result list and the cache are left as they are.
void CompControlFlows::clearAll() {
    view_.showInputSide();
    _speechData = emptySpeechData();
    _result = emptyResult();
    scale_ = RubricScale();
    view_.clearFields();
    _statusMessage.clear();
    statusTone_ = StatusTone::information;
    emit changed();
}

void CompControlFlows::toggleLanguage() {
    LWAppState* state = services_.appState;
    // Decided once, before either setting changes. The view takes a locale code and the app state
    // a language name, and the two have to be switched together.
    if (isChinese()) {
        view_.setAppLanguage(QStringLiteral("en"));
        state->setLanguage(QStringLiteral("English"));
    } else {
        view_.setAppLanguage(QStringLiteral("zh_Hans"));
        state->setLanguage(QStringLiteral("中文"));
    }
    state->update();
    emit changed();
}

// The scale on show is not recalculated, since it belongs to the result already given.
void CompControlFlows::chooseLevel(StudentLevel level) {
    services_.appState->setStudent(level);
    services_.appState->update();
    emit changed();
}

}  // namespace quillon

#include "moc_comp_control_flows.cpp"
