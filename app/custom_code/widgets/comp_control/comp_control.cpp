#include "app/custom_code/widgets/comp_control/comp_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/evaluate_action.h"
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/widgets/comp_control/comp_action_chip.h"
#include "app/loomwork/controls/flip_card.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload/uploaded_files.h"

#include <QDebug>
#include <QLineEdit>
#include <QPlainTextEdit>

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

CompControl::CompControl(double width, double height, std::function<void()> onHome, CompControlServices services,
                         QWidget* parent)
    : QWidget(parent), services_(services.withDefaults()), onHome_(std::move(onHome)) {
    setFixedSize(static_cast<int>(width), static_cast<int>(height));
    _speechData = emptySpeechData();
    _result = emptyResult();
    wide_ = services_.screenShortSide() >= 600;
    buildUi();
    connect(_compositionController, &QPlainTextEdit::textChanged, this, [this] {
        _charCount = static_cast<int>(_compositionController->toPlainText().size());
        refresh();
    });
    QPointer<CompControl> self(this);
    appStateListener_ = services_.appState->addListener([self] {
        if (self) self->refresh();
    });
    refresh();
}

CompControl::~CompControl() {
    services_.appState->removeListener(appStateListener_);
    _resultCache.clear();
}

bool CompControl::hasResults() const { return _result.scoreOverall() > 0; }

bool CompControl::isChinese() const { return services_.languageCode().startsWith(QStringLiteral("zh")); }

QString CompControl::languageForFunctions() const {
    return isChinese() ? QStringLiteral("中文") : QStringLiteral("English");
}

QString CompControl::t(const QString& english, const QString& chinese) const {
    return LWLocalizations(createLocale(services_.languageCode())).getVariableText(english, chinese);
}

QString CompControl::levelFullLabel(int index) const {
    return isChinese() ? QStringLiteral("小学 %1 年级").arg(index + 1) : QStringLiteral("Primary %1").arg(index + 1);
}

StudentLevel CompControl::currentLevel() const {
    return services_.appState->student().value_or(StudentLevel::Primary3);
}

void CompControl::setStatus(const QString& message) {
    _statusMessage = message;
    refresh();
}

void CompControl::runFlow(QCoro::Task<> (CompControl::*flow)()) {
    // The task runs on by itself; the control's guard below keeps the
    // flow from touching a control that is gone.
    [](QPointer<CompControl> self, QCoro::Task<> (CompControl::*f)()) -> QCoro::Task<> {
        if (self) co_await (self.data()->*f)();
    }(QPointer<CompControl>(this), flow);
}

QCoro::Task<> CompControl::evaluateComposition() {
    QPointer<CompControl> self(this);
    if (_isProcessing) co_return;
    const bool accepted = co_await services_.consent(this);
    if (!self || !accepted) co_return;

    const QString text = _compositionController->toPlainText();
    if (text.trimmed().isEmpty()) {
        services_.notify(
            this,
            t(QStringLiteral("Please enter or upload a composition first."), QStringLiteral("请先输入或上传作文。")),
            noticeColor());
        co_return;
    }
    _isProcessing = true;
    setStatus(t(QStringLiteral("Evaluating..."), QStringLiteral("正在评估...")));
    const StudentLevel level = currentLevel();

    if (const auto cached = _resultCache.find(text, level); cached && cached->scoreOverall() > 0) {
        _result = *cached;
        scale_ = rubricScaleFor(false, gradeIndex(level));
        _isProcessing = false;
        setStatus(t(QStringLiteral("Evaluation complete (cached)!"), QStringLiteral("评估完成（缓存）！")));
        flipToResults();
        co_return;
    }

    const QString title = _titleController->text();
    const QString keyContent = _keyContentController->toPlainText();
    _speechData = SpeechDataStruct({.textInput = text, .title = title, .keyContent = keyContent, .isAudio = false});

    AiActionsEnvironment env = services_.ai;
    env.studentLevel = [level]() -> std::optional<int> { return gradeIndex(level); };
    AiActionResult<StudentResultStruct> outcome;
    try {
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
            const QString why = failureText(outcome, isChinese());
            if (!why.isEmpty()) message += QLatin1Char(' ') + why;
        }
        _isProcessing = false;
        setStatus(message);
        services_.notify(this, message, failureColor());
        co_return;
    }
    _result = *outcome.value;
    scale_ = rubricScaleFor(false, gradeIndex(level));
    _resultCache.store(text, level, _result);
    services_.appState->studentResultList().append(_result);
    _isProcessing = false;
    setStatus(t(QStringLiteral("Evaluation complete!"), QStringLiteral("评估完成！")));
    if (hasResults()) flipToResults();
}

QCoro::Task<> CompControl::uploadFiles() {
    QPointer<CompControl> self(this);
    if (_isProcessing) co_return;
    const bool accepted = co_await services_.consent(this);
    if (!self || !accepted) co_return;

    std::optional<QList<SelectedFile>> picked;
    try {
        picked = co_await services_.pickFiles();
    } catch (const std::exception& e) {
        qWarning() << "File selection failed:" << e.what();
        if (self)
            services_.notify(this, t(QStringLiteral("Failed to upload file"), QStringLiteral("上传文件失败")),
                             failureColor());
        co_return;
    }
    if (!self || !picked || picked->isEmpty()) co_return;
    const QList<LWUploadedFile> files = toUploadedFiles(*picked);

    _isProcessing = true;
    refresh();
    try {
        for (const LWUploadedFile& file : files) {
            // The file's own name: it is what the workbook row shows, so the
            // row can be matched to the pupil who handed the file in.
            const QString name =
                !file.originalFilename.isEmpty() ? file.originalFilename : file.name.value_or(QString());
            const QString shown = name.isEmpty() ? t(QStringLiteral("file"), QStringLiteral("文件")) : name;
            setStatus(t(QStringLiteral("Processing: "), QStringLiteral("正在处理: ")) + shown + QStringLiteral("..."));
            const bool audio = isAudioFile(&file);
            _speechData = SpeechDataStruct({.audioFilePath = name,
                                            .title = _titleController->text(),
                                            .keyContent = _keyContentController->toPlainText(),
                                            .isAudio = audio});

            const auto extracted = co_await processFileBytes(file.name.value_or(name), file.bytes, services_.ai);
            if (!self) co_return;
            // A service that is not set up is said once: every later file would fail the same way.
            if (extracted.failure == AiActionFailure::NotConfigured) {
                setStatus(failureText(extracted, isChinese()));
                services_.notify(this, _statusMessage, failureColor());
                break;
            }
            if (!extracted.ok() || extracted.value->isEmpty()) {
                QString message = QStringLiteral("Could not extract text from file.");
                const QString why = failureText(extracted, isChinese());
                if (!extracted.ok() && !why.isEmpty()) message += QLatin1Char(' ') + why;
                setStatus(message);
                continue;
            }

            setStatus(t(QStringLiteral("Improving text..."), QStringLiteral("正在优化文本...")));
            const auto improved = co_await improveTextAction(audio, *extracted.value, services_.ai);
            if (!self) co_return;
            // An empty or unreadable correction keeps the text as it was read.
            const QString corrected = improved && !improved->trimmed().isEmpty() ? *improved : *extracted.value;

            const QString title = _titleController->text();
            const QString keyContent = _keyContentController->toPlainText();
            _speechData = SpeechDataStruct({.audioFilePath = name,
                                            .textInput = corrected,
                                            .title = title,
                                            .keyContent = keyContent,
                                            .isAudio = audio});
            _compositionController->setPlainText(corrected);

            setStatus(t(QStringLiteral("Evaluating composition..."), QStringLiteral("正在评估作文...")));
            const AiActionResult<StudentResultStruct> outcome =
                co_await evaluateAnswer(audio, title, keyContent, name, corrected, services_.ai);
            if (!self) co_return;
            if (outcome.failure == AiActionFailure::NotConfigured) {
                setStatus(failureText(outcome, isChinese()));
                services_.notify(this, _statusMessage, failureColor());
                break;
            }
            if (outcome.ok()) {
                _result = *outcome.value;
                // An audio file is scored with the oral rubric, the others with the composition one.
                scale_ = rubricScaleFor(audio, services_.ai.levelIndex());
                services_.appState->studentResultList().append(_result);
                setStatus(t(QStringLiteral("Completed: "), QStringLiteral("完成: ")) + shown);
            } else {
                QString message = t(QStringLiteral("Evaluation failed: "), QStringLiteral("评估失败: ")) + shown;
                const QString why = failureText(outcome, isChinese());
                if (!why.isEmpty()) message += QLatin1Char(' ') + why;
                setStatus(message);
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "Composition upload run failed:" << e.what();
    }
    if (!self) co_return;
    _isProcessing = false;
    refresh();
    if (hasResults()) flipToResults();
}

QCoro::Task<> CompControl::downloadReport() {
    QPointer<CompControl> self(this);
    const QList<StudentResultStruct> results = services_.appState->studentResultList();
    if (results.isEmpty()) {
        services_.notify(this, t(QStringLiteral("No results to export yet."), QStringLiteral("暂无结果可导出。")),
                         noticeColor());
        co_return;
    }
    try {
        const auto workbook = co_await services_.createReport(results);
        if (!self || !workbook) co_return;
        const QString name =
            workbook->name.value_or(QString()).isEmpty() ? QStringLiteral("composition_results.xlsx") : *workbook->name;
        co_await services_.saveFile(name, *workbook);
    } catch (const std::exception& e) {
        qWarning() << "Saving the composition report failed:" << e.what();
        if (self)
            services_.notify(this,
                             t(QStringLiteral("The report could not be saved."), QStringLiteral("报告无法保存。")),
                             failureColor());
    }
}

void CompControl::flipToResults() {
    if (_showingResults || !_flipCardKey) return;
    _flipCardKey->toggleCard();
    _showingResults = true;
}

void CompControl::flipToInput() {
    if (!_showingResults || !_flipCardKey) return;
    _flipCardKey->toggleCard();
    _showingResults = false;
}

void CompControl::clearAll() {
    flipToInput();
    _speechData = emptySpeechData();
    _result = emptyResult();
    scale_ = RubricScale();
    const QSignalBlocker blocker(_compositionController);
    _titleController->clear();
    _keyContentController->clear();
    _compositionController->clear();
    _charCount = 0;
    _statusMessage.clear();
    refresh();
}

void CompControl::toggleLanguage() {
    LWAppState* state = services_.appState;
    if (isChinese()) {
        services_.setLanguage(this, QStringLiteral("en"));
        state->setLanguage(QStringLiteral("English"));
    } else {
        services_.setLanguage(this, QStringLiteral("zh_Hans"));
        state->setLanguage(QStringLiteral("中文"));
    }
    state->update();
    refresh();
}

void CompControl::chooseLevel(StudentLevel level) {
    services_.appState->setStudent(level);
    services_.appState->update();
    refresh();
}

}  // namespace quillon
