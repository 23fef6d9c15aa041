#pragma once
// Everything a batch oral run needs from outside the screen, behind one
// interface so that the run can be driven in tests against fake servers and
// fake dialogs: the AI-consent gate, the file picker, the transcription of
// one recording, one chat-completion attempt, the oral marking rubric of a
// grade, the interface language, notices and the report saver.
//
// Implementations read service keys at the moment of each call and never put
// a key into a log line, a notice or an error text.

#include "app/backend/api_requests/api_call_response.h"
#include "app/loomwork/util/discard_question.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillon::batch_oral {

// One file as the picker gives it.
struct PickedAudioFile {
    // A unique upload name; only the text after its last "/" is used.
    QString storagePath;
    QByteArray bytes;
    // The file's name as picked, without folders; may be empty.
    QString originalFilename;
};

// The kind of a notice, which sets its colour: a request the screen cannot
// carry out (orange), a failure (red), a success (green), information (grey).
enum class NoticeKind { request, failure, success, information };

class BatchOralServices {
public:
    virtual ~BatchOralServices() = default;

    // True once the user has agreed to send pupils' data to the AI services.
    virtual QCoro::Task<bool> ensureAiConsent() = 0;

    // Several recordings; none when the user cancelled or picked nothing.
    virtual QCoro::Task<std::optional<QList<PickedAudioFile>>> pickFiles() = 0;

    // Asks before the teacher's list is thrown away; true to go on.
    virtual QCoro::Task<bool> confirmDiscard(DiscardQuestion question) = 0;

    // Whether transcription and the chat model can be reached at all (an
    // address and a key are configured). A run does not start without both.
    virtual bool transcriptionConfigured() const = 0;
    virtual bool chatConfigured() const = 0;

    // The recording turned into punctuated Chinese text (trimmed); none when
    // the service gave no text or failed.
    virtual QCoro::Task<std::optional<QString>> transcribe(QByteArray audio, QString fileName) = 0;

    // One chat-completion request with the prompt as its one user message,
    // the key read anew. Failures are values (status -1 and an error text).
    virtual QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) = 0;

    // The oral marking rubric of the grade (0 to 5 for Primary 1 to 6); none
    // when there is none for that grade.
    virtual std::optional<QString> oralRubric(int gradeIndex) const = 0;

    // The grade of the app state's pupil (0 to 5); none when unset.
    virtual std::optional<int> appGradeIndex() const = 0;

    // True when the interface shows Simplified Chinese.
    virtual bool isChinese() const = 0;

    // Shows a notice on the screen (a snack bar).
    virtual void showNotice(const QString& message, NoticeKind kind, int durationMs) = 0;

    // Saves the workbook through the platform's file saver; gives the path
    // written (empty when the user cancelled). Throws std::runtime_error when
    // saving fails.
    virtual QCoro::Task<QString> saveReport(QString fileName, QByteArray bytes) = 0;

    // The folder a report falls back to when the saver fails.
    virtual QString documentsFolder() const = 0;
};

}  // namespace quillon::batch_oral
