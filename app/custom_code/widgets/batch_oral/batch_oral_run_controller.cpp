/*
 * Holds the list of recordings and takes the selected ones through transcription, correction and
 * scoring, one at a time, then exports the completed ones as a workbook. A run fixes its list of
 * ids at the start, and the stages write their results back into the student found by id. The
 * flows are coroutines on one thread, so other operations can run at each co_await. For that
 * reason they hold a QPointer to the controller and look at it, and look students up again, before
 * touching state after a wait. Service exceptions are caught close to the call and become an error
 * text, a retry or a refusal.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/assessment_reply.h"
#include "app/custom_code/widgets/batch_oral/batch_workbook.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <stdexcept>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

namespace {

// Coroutines here keep co_return out of try blocks: the compiler this is
// built with can destroy locals twice on that path.

QString lastPathSegment(const QString& path) { return path.section(u'/', -1); }

// Runs on a worker thread and uses nothing of the controller. An exception comes back as the error
// text of the result, so the awaiting side has one kind of failure to check.
EncodedWorkbook encodeRowsSafely(const QList<QStringList>& rows) {
    try {
        return encodeWorkbook(rows);
    } catch (const std::exception& e) {
        return EncodedWorkbook{{}, QString::fromUtf8(e.what())};
    }
}

}  // namespace

BatchOralRunController::BatchOralRunController(BatchOralServices& services, BatchOralClock& clock, QObject* parent)
    : QObject(parent), services_(services), clock_(clock) {
    // Without an app grade the screen starts at index 2, Primary 3; a grade outside the range is
    // pulled in, so 9 becomes 5.
    _selectedLevel = qBound(0, services_.appGradeIndex().value_or(2), 5);
}

BatchOralRunController::~BatchOralRunController() = default;

QString BatchOralRunController::t(const QString& en, const QString& zh) const {
    return services_.isChinese() ? zh : en;
}

void BatchOralRunController::notice(const QString& message, NoticeKind kind, int durationMs) {
    services_.showNotice(message, kind, durationMs);
}

void BatchOralRunController::setStatus(const QString& message) {
    _statusMessage = message;
    emit changed();
}

// The pointer leads into _students and is good only until the list next changes. Fetch it again
// after each co_await instead of keeping it, since recordings can be added during a run.
BatchStudent* BatchOralRunController::student(const QString& id) {
    const int i = indexOfStudent(id);
    return i < 0 ? nullptr : &_students[i];
}

int BatchOralRunController::indexOfStudent(const QString& id) const {
    for (int i = 0; i < _students.size(); ++i)
        if (_students[i].id == id) return i;
    return -1;
}

// ---- Derived values -------------------------------------------------------

int BatchOralRunController::completedCount() const {
    // Counts the whole list, including students completed in earlier runs; progress() counts the
    // outcomes of one run instead.
    int n = 0;
    for (const BatchStudent& s : _students) n += s.status == StudentStatus::completed;
    return n;
}

int BatchOralRunController::failedCount() const {
    int n = 0;
    for (const BatchStudent& s : _students) n += s.status == StudentStatus::failed;
    return n;
}

QList<BatchStudent> BatchOralRunController::selectedStudents() const {
    QList<BatchStudent> out;
    for (const BatchStudent& s : _students)
        if (s.isSelected) out.append(s);
    return out;
}

QList<BatchStudent> BatchOralRunController::completedStudents() const {
    QList<BatchStudent> out;
    for (const BatchStudent& s : _students)
        if (s.status == StudentStatus::completed && s.result) out.append(s);
    return out;
}

bool BatchOralRunController::hasAssessable() const {
    for (const BatchStudent& s : _students)
        if (s.isAssessable()) return true;
    return false;
}

RunProgress BatchOralRunController::progress() const {
    RunProgress p;
    p.total = int(runIds_.size());
    p.running = _isAssessing;
    p.paused = _isPaused;
    // Each finished student has one entry, so 5 entries with 4 true give completed 4, failed 1 and
    // finished 5.
    for (auto it = runOutcomes_.cbegin(); it != runOutcomes_.cend(); ++it) (it.value() ? p.completed : p.failed)++;
    p.finished = p.completed + p.failed;
    // _currentIndex is a place in the whole list, while position is the place in the run: the
    // student at index 4 may be the second one selected, giving position 2.
    if (_isAssessing && _currentIndex >= 0 && _currentIndex < _students.size()) {
        const BatchStudent& s = _students[_currentIndex];
        p.position = int(runIds_.indexOf(s.id)) + 1;
        p.currentName = s.displayName();
    }
    // Time spent paused counts as elapsed. After the run the value stands still at its end time,
    // and before the first run it stays 0.
    if (!runIds_.isEmpty()) p.elapsedMs = (_isAssessing ? clock_.steadyMs() : runEndMs_) - runStartMs_;
    return p;
}

// ---- Adding, selecting, removing ------------------------------------------

QCoro::Task<void> BatchOralRunController::uploadFiles() {
    QPointer<BatchOralRunController> self(this);
    std::optional<QList<PickedAudioFile>> picked;
    QString error;
    try {
        picked = co_await services_.pickFiles();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // The controller may have been destroyed while the picker was open; from here on its members
    // are used.
    if (!self) co_return;
    if (!error.isEmpty()) {
        qDebug().noquote() << u"BatchOral: file picking failed: "_s + error;
        notice(t(u"Could not read the selected files."_s, u"无法读取所选文件。"_s), NoticeKind::failure);
    }
    // Nothing picked ends quietly, and so does a failed picker once its notice above has been
    // shown.
    if (!picked || picked->isEmpty()) co_return;
    addPickedFiles(*picked);
}

void BatchOralRunController::addPickedFiles(const QList<PickedAudioFile>& picked) {
    QList<BatchAudioFile> audio;
    for (const PickedAudioFile& p : picked) {
        BatchAudioFile file;
        // Without an original filename the last part of the storage path serves, so a/b/rec.mp3
        // gives rec.mp3. If both are empty the name stays unset and the student is later listed as
        // unknown.
        const QString name = p.originalFilename.isEmpty() ? lastPathSegment(p.storagePath) : p.originalFilename;
        if (!name.isEmpty()) file.name = name;
        file.bytes = p.bytes;
        file.originalFilename = p.originalFilename;
        if (isAudioFile(&file)) audio.append(file);
    }
    if (audio.isEmpty()) {
        notice(t(u"Please select audio files (.mp3 / .wav)"_s, u"请选择音频文件（.mp3 或 .wav）"_s),
               NoticeKind::request);
        return;
    }
    // One timestamp serves the whole batch; the growing list size in the id tells its students
    // apart.
    const qint64 now = clock_.epochMs();
    for (const BatchAudioFile& file : audio) {
        BatchStudent s;
        s.id = u"student_%1_%2"_s.arg(now).arg(_students.size());
        // After removals a position can repeat within one millisecond; ids stay unique.
        for (int k = 1; indexOfStudent(s.id) >= 0; ++k)
            s.id = u"student_%1_%2_%3"_s.arg(now).arg(_students.size()).arg(k);
        s.fileName = file.name.value_or(QString());
        if (s.fileName.isEmpty()) s.fileName = u"unknown"_s;
        s.file = file;
        s.isSelected = _selectAll;
        _students.append(s);
    }
    emit changed();
    // Five picked files of which three are audio give 2 skipped. A pick with no audio at all has
    // already returned with its own notice.
    const int skipped = int(picked.size() - audio.size());
    if (skipped > 0)
        notice(t(u"Added %1 audio file(s). %2 non-audio file(s) skipped."_s,
                 u"已添加 %1 个音频文件。已跳过 %2 个非音频文件。"_s)
                   .arg(audio.size())
                   .arg(skipped),
               NoticeKind::information);
}

void BatchOralRunController::toggleSelectAll() {
    // The flag also decides whether recordings added later start selected. Completed and
    // processing students keep the selection they have.
    _selectAll = !_selectAll;
    for (BatchStudent& s : _students)
        if (s.isAssessable()) s.isSelected = _selectAll;
    emit changed();
}

void BatchOralRunController::toggleStudentSelection(const QString& id) {
    BatchStudent* s = student(id);
    if (!s || !s->isAssessable()) return;
    s->isSelected = !s->isSelected;
    emit changed();
}

void BatchOralRunController::removeStudent(const QString& id) {
    // The list may grow during a run but not shrink, so _currentIndex keeps pointing at the
    // student in progress.
    if (_isAssessing) return;
    const int i = indexOfStudent(id);
    if (i < 0) return;
    _students.removeAt(i);
    emit changed();
}

void BatchOralRunController::clearAll() {
    if (_isAssessing) return;
    _students.clear();
    _showReport = false;
    _statusMessage.clear();
    emit changed();
}

QCoro::Task<bool> BatchOralRunController::confirmLosingList() {
    QPointer<BatchOralRunController> self(this);
    if (_students.isEmpty()) co_return true;
    const int n = int(_students.size());
    const DiscardQuestion question =
        discardQuestion(services_.isChinese(),
                        n == 1 ? u"The list with its 1 pupil and the results"_s
                               : u"The list with its %1 pupils and their results"_s.arg(n),
                        u"列表中的 %1 名学生及其评估结果"_s.arg(n), u"Clear"_s, u"清除"_s);
    // The question and the task are locals of this coroutine, so both last until the teacher has
    // answered.
    QCoro::Task<bool> asking = services_.confirmDiscard(question);
    const bool discard = co_await std::move(asking);
    // A controller destroyed while the question was open counts as a no, so the caller does not go
    // on to clear anything.
    co_return self && discard;
}

QCoro::Task<void> BatchOralRunController::askToClearAll() {
    QPointer<BatchOralRunController> self(this);
    if (_isAssessing) co_return;
    QCoro::Task<bool> asking = confirmLosingList();
    const bool discard = co_await std::move(asking);
    if (!self || !discard) co_return;
    // clearAll() checks _isAssessing once more, which matters because a run can begin while the
    // question is open.
    clearAll();
}

QCoro::Task<bool> BatchOralRunController::askToLeave() {
    QCoro::Task<bool> asking = confirmLosingList();
    co_return co_await std::move(asking);
}

void BatchOralRunController::tapStudent(const QString& id) {
    const int i = indexOfStudent(id);
    if (i < 0) return;
    switch (_students[i].status) {
    case StudentStatus::pending:
    case StudentStatus::failed: toggleStudentSelection(id); break;
    // A second tap on the open card closes its panel by setting the index to -1.
    case StudentStatus::completed: setActiveIndex(_activeIndex == i ? -1 : i); break;
    case StudentStatus::processing: break;
    }
}

void BatchOralRunController::setActiveIndex(int index) {
    _activeIndex = index;
    emit changed();
}

void BatchOralRunController::toggleExpanded(const QString& id) {
    // One student at most is expanded: naming another id replaces the current one, and naming the
    // same id closes it.
    if (_expandedStudentId == id)
        _expandedStudentId.reset();
    else
        _expandedStudentId = id;
    emit changed();
}

void BatchOralRunController::setShowReport(bool show) {
    _showReport = show;
    emit changed();
}

void BatchOralRunController::setSelectedGradeIndex(int gradeIndex) {
    // Fixed during a run because evaluateStudent() reads the grade anew for each student; a change
    // midway would mark one class by two rubrics.
    if (_isAssessing || gradeIndex < 0 || gradeIndex > 5) return;
    _selectedLevel = gradeIndex;
    emit changed();
}

void BatchOralRunController::setTopic(const QString& topic) {
    // The topic goes into each scoring prompt, so it is locked during a run like the grade.
    if (_isAssessing) return;
    _topic = topic;
}

// ---- The run --------------------------------------------------------------

void BatchOralRunController::pauseAssessment() {
    _isPaused = true;
    emit changed();
}

void BatchOralRunController::resumeAssessment() {
    _isPaused = false;
    emit changed();
}

void BatchOralRunController::stopAssessment() {
    // The run loop sees this flag before its next student. If it is waiting in a pause, it wakes
    // at the next poll, within about 300 ms. The report is shown at once, even while a student is
    // still being finished.
    _isStopped = true;
    _isPaused = false;
    _showReport = true;
    emit changed();
}

QCoro::Task<void> BatchOralRunController::assessSelected() {
    // starting_ covers the wait for consent, when _isAssessing is not yet set; without it a second
    // press would start a second run.
    if (_isAssessing || starting_) co_return;
    QStringList runList;
    // Ids are collected instead of positions, because the list can still change before the run
    // reaches them. Students added or selected after this point are not part of the run.
    for (const BatchStudent& s : _students)
        if (s.isSelected && s.isAssessable()) runList.append(s.id);
    if (runList.isEmpty()) {
        notice(t(u"No pending students selected to assess."_s, u"没有选中待评估的学生。"_s), NoticeKind::request);
        co_return;
    }
    // A service that is not set up on this computer is said once, with what
    // to do, before any student is touched.
    if (!services_.transcriptionConfigured()) {
        // Nothing can be typed on this screen, so the text does not offer it.
        notice(config::notSetUpText(config::OnlineService::Transcription, false).pick(services_.isChinese()),
               NoticeKind::failure);
        co_return;
    }
    if (!services_.chatConfigured()) {
        notice(config::notSetUpText(config::OnlineService::AiScoring).pick(services_.isChinese()), NoticeKind::failure);
        co_return;
    }

    QPointer<BatchOralRunController> self(this);
    starting_ = true;
    const bool consent = co_await askConsent();
    // Checked before starting_ is reset, since that write would otherwise go to a destroyed
    // object.
    if (!self) co_return;
    starting_ = false;
    if (!consent) co_return;

    _isAssessing = true;
    _isPaused = false;
    _isStopped = false;
    _showReport = false;
    // The loop below walks the local runList, which lives in this coroutine; the member copy is
    // there for progress(). Outcomes of the previous run are dropped together with its ids.
    runIds_ = runList;
    runOutcomes_.clear();
    runStartMs_ = clock_.steadyMs();
    emit changed();

    for (const QString& id : runList) {
        if (_isStopped) break;
        if (_isPaused) {
            setStatus(t(u"Assessment paused by teacher."_s, u"教师已暂停评估。"_s));
            co_await waitForResume();
            if (!self) co_return;
            // Stop also ends the pause, so waking up does not by itself mean that the run goes on.
            if (_isStopped || !_isAssessing) break;
        }
        // A student can be removed while consent is being asked, before the run locks the list.
        // Its id is then skipped and gets no outcome.
        const int index = indexOfStudent(id);
        if (index < 0) continue;
        _currentIndex = index;
        emit changed();
        co_await processAndEvaluate(id);
        if (!self) co_return;
    }

    _isAssessing = false;
    _isPaused = false;
    _currentIndex = -1;
    _showReport = true;
    // Set before changed() goes out, because progress() uses the end time as soon as _isAssessing
    // is false.
    runEndMs_ = clock_.steadyMs();
    emit changed();
    setStatus(t(u"Assessment complete. %1 succeeded, %2 failed."_s, u"评估完成。%1 成功，%2 失败。"_s)
                  .arg(completedCount())
                  .arg(failedCount()));
}

// Polls instead of waiting for a signal, so resume, stop and destruction all end the wait in the
// same way, at the next look at the flags.
QCoro::Task<void> BatchOralRunController::waitForResume() {
    QPointer<BatchOralRunController> self(this);
    while (self && _isPaused && !_isStopped) co_await clock_.sleep(kPausePollMs);
}

QCoro::Task<void> BatchOralRunController::processAndEvaluate(QString id) {
    QPointer<BatchOralRunController> self(this);
    // Consent is asked for each student as well as at the start of the run. A refusal here fails
    // this student alone, and the next one asks again.
    const bool consent = co_await askConsent();
    if (!self || !student(id)) co_return;
    if (!consent) {
        student(id)->setFailed(t(u"AI consent not granted"_s, u"未获得 AI 同意"_s));
        runOutcomes_.insert(id, false);
        emit changed();
        co_return;
    }
    student(id)->setProcessing();
    emit changed();

    // Copies, so the name and the audio stay valid through the waits below even if the list
    // reallocates.
    const QString fileName = student(id)->fileName;
    const BatchAudioFile file = student(id)->file;
    // Set by whichever stage fails first; the later stages are then passed over and the block at
    // the end records the failure in one place.
    std::optional<QString> error;
    setStatus(t(u"Transcribing: %1..."_s, u"正在转录: %1..."_s).arg(fileName));
    std::optional<QString> text;
    try {
        text = co_await services_.transcribe(file.bytes, file.name.value_or(u"audio.m4a"_s));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self || !student(id)) co_return;
    // An exception text from the service takes precedence; the empty result is reported only when
    // nothing was thrown.
    if (!error && (!text || text->isEmpty()))
        error = u"Exception: "_s + t(u"Transcription returned empty"_s, u"转录结果为空"_s);

    if (!error) {
        // The raw transcript is stored before the correction, so there is text on the student
        // while the next request is running.
        student(id)->transcribedText = *text;
        setStatus(t(u"Improving text: %1..."_s, u"正在优化文本: %1..."_s).arg(fileName));
        const QString improved = co_await improveText(*text);
        if (!self || !student(id)) co_return;
        if (!improved.isEmpty()) student(id)->transcribedText = improved;

        setStatus(t(u"Evaluating: %1..."_s, u"正在评估: %1..."_s).arg(fileName));
        // Scoring reads transcribedText from the student, so it marks the corrected text whenever
        // the correction produced one.
        const std::optional<StudentResultStruct> result = co_await evaluateStudent(id);
        if (!self || !student(id)) co_return;
        if (result) {
            student(id)->setCompleted(*result);
            runOutcomes_.insert(id, true);
        } else {
            error = u"Exception: "_s + t(u"Evaluation failed"_s, u"评估失败"_s);
        }
    }
    if (error) {
        qDebug().noquote() << u"BatchOral: student %1 error: %2"_s.arg(fileName, *error);
        student(id)->setFailed(*error);
        runOutcomes_.insert(id, false);
    }
    emit changed();
}

// Correction is optional: when the attempts run out, or the reply is unreadable or empty, the
// original transcript comes back and the student is still scored.
QCoro::Task<QString> BatchOralRunController::improveText(QString transcript) {
    if (transcript.isEmpty()) co_return transcript;
    const QString prompt = buildSTTTextPrompt(transcript, true);
    const std::optional<ApiCallResponse> response = co_await callDeepSeekWithRetry(prompt);
    if (!response) co_return transcript;
    const AiActionResult<QString> corrected = readCorrectionReply(*response);
    if (corrected.ok() && !corrected.value->isEmpty()) co_return *corrected.value;
    co_return transcript;
}

QCoro::Task<std::optional<StudentResultStruct>> BatchOralRunController::evaluateStudent(QString id) {
    // The pointer is used only up to the first wait; the answer and the file name are copied out
    // for use after it.
    const BatchStudent* s = student(id);
    if (!s) co_return std::nullopt;
    const QString answer = s->transcribedText.value_or(QString());
    const QString fileName = s->fileName;
    if (answer.isEmpty()) co_return std::nullopt;

    // Rubric and calibration both follow the grade picked on this screen.
    const int gradeIndex = _selectedLevel;
    // A grade without a rubric is scored with an empty rubric text instead of failing the student.
    const QString rubric = services_.oralRubric(gradeIndex).value_or(QString());
    const QString prompt = buildEvaluationPrompt(answer, true, _topic, QString(), rubric, gradeIndex);

    const std::optional<ApiCallResponse> response = co_await callDeepSeekWithRetry(prompt);
    // No response means that the attempts ran out or the controller is gone. This path therefore
    // returns without touching a member.
    if (!response) co_return std::nullopt;
    // The one reader every screen uses: a reply without its scores is no assessment.
    const AiActionResult<StudentResultStruct> scored = readAssessmentReply(*response, fileName, answer);
    if (!scored.ok()) qDebug().noquote() << u"BatchOral: the scoring reply for %1 is no assessment"_s.arg(fileName);
    co_return scored.value;
}

// An exception and an unsuccessful response both use up an attempt. With 3 attempts and a 1000 ms
// delay, a request that keeps failing adds two seconds of waiting, and the caller gets no response
// rather than the last failed one.
QCoro::Task<std::optional<ApiCallResponse>> BatchOralRunController::callDeepSeekWithRetry(QString prompt) {
    QPointer<BatchOralRunController> self(this);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::optional<ApiCallResponse> response;
        QString raised;
        try {
            response = co_await services_.chatCompletion(prompt);
        } catch (const std::exception& e) {
            raised = QString::fromUtf8(e.what());
        }
        if (!self) co_return std::nullopt;
        if (response && response->succeeded()) co_return response;
        if (!response) qDebug().noquote() << u"BatchOral DeepSeek attempt %1 failed: %2"_s.arg(attempt).arg(raised);
        // There is no delay after the last attempt, as nothing follows it.
        if (attempt < kAttempts - 1) {
            co_await clock_.sleep(kRetryDelayMs);
            if (!self) co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

// ---- Export ----------------------------------------------------------------

QCoro::Task<void> BatchOralRunController::downloadReport() {
    // A copy of the completed students, so the export is not affected by changes to the list while
    // it waits.
    const QList<BatchStudent> students = completedStudents();
    if (students.isEmpty()) {
        notice(t(u"No completed assessments to export."_s, u"暂无完成的评估结果可导出。"_s), NoticeKind::request);
        co_return;
    }
    QPointer<BatchOralRunController> self(this);
    const std::optional<BatchAudioFile> file = co_await createBatchExcelReport(students);
    if (!self) co_return;
    if (!file || file->bytes.isEmpty()) {
        notice(t(u"Failed to generate report."_s, u"生成报告失败。"_s), NoticeKind::failure);
        co_return;
    }
    const QString name = file->name.value_or(u"Batch_Oral_Report.xlsx"_s);
    QString saverError;
    bool saved = false;
    // The fallback below runs only if the saver throws; a normal return counts as saved and ends
    // the export there. The flag carries that result out of the try block.
    try {
        co_await services_.saveReport(name, file->bytes);
        saved = true;
    } catch (const std::exception& e) {
        saverError = QString::fromUtf8(e.what());
    }
    if (!self || saved) co_return;
    qDebug().noquote() << u"BatchOral: FileSaver failed (%1), trying direct save..."_s.arg(saverError);
    const QString path = services_.documentsFolder() + u"/"_s + name;
    // QSaveFile writes to a temporary file and replaces the target on commit(). If the write falls
    // short, commit() is not reached and an existing report of that name stays as it was.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(file->bytes) == file->bytes.size() && out.commit()) {
        notice(t(u"Report saved to: %1"_s, u"报告已保存至：%1"_s).arg(path), NoticeKind::success, 6000);
        co_return;
    }
    qDebug().noquote() << u"BatchOral: Direct save also failed: %1"_s.arg(out.errorString());
    notice(t(u"Could not save report. Try web version."_s, u"无法保存报告，请尝试网页版。"_s), NoticeKind::failure);
}

QCoro::Task<std::optional<BatchAudioFile>> BatchOralRunController::createBatchExcelReport(
    QList<BatchStudent> students) {
    QPointer<BatchOralRunController> self(this);
    // Taken before the encoding, so the file name carries the time the export began.
    const qint64 madeAt = clock_.epochMs();
    const QList<QStringList> rows = batchWorkbookRows(students);
    // Encoding writes and reads a temporary file: kept off the UI thread. The
    // future is made before the await: a lambda temporary inside a co_await
    // expression is destroyed twice by this compiler.
    QFuture<EncodedWorkbook> job = QtConcurrent::run(&encodeRowsSafely, rows);
    // The worker got its own copy of the rows, so it can finish even if the controller is
    // destroyed during this wait.
    const EncodedWorkbook encoded = co_await job;
    if (!self) co_return std::nullopt;
    QString error = encoded.error;
    // An encoder that reports no error but returns no bytes is treated as a failure too, so an
    // empty workbook is not handed on.
    if (error.isEmpty() && encoded.bytes.isEmpty()) error = u"Excel encoding returned null"_s;
    if (!error.isEmpty()) {
        qDebug().noquote() << u"BatchOral: Excel generation error: %1"_s.arg(error);
        notice(t(u"Failed to generate report: %1"_s, u"生成报告失败: %1"_s).arg(error), NoticeKind::failure);
        co_return std::nullopt;
    }
    notice(t(u"Report generated: %1 student(s)"_s, u"报告已生成：%1 名学生"_s).arg(students.size()),
           NoticeKind::success, 2000);
    BatchAudioFile file;
    file.name = batchReportFileName(madeAt);
    file.bytes = encoded.bytes;
    co_return file;
}

// A check that throws leaves consent at false, so an error counts as a refusal. The answer is
// returned even when the controller is gone; callers test their own pointer before using it.
QCoro::Task<bool> BatchOralRunController::askConsent() {
    QPointer<BatchOralRunController> self(this);
    bool consent = false;
    QString error;
    try {
        consent = co_await services_.ensureAiConsent();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (self && !error.isEmpty()) qDebug().noquote() << u"BatchOral: consent check failed: "_s + error;
    co_return consent;
}

}  // namespace quillon::batch_oral

#include "moc_batch_oral_run_controller.cpp"
