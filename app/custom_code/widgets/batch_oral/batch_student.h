#pragma once
// One student of a batch oral assessment, that is one recording: the picked
// file, the transcript, the result or the failure text, whether the student
// takes part in the next run, and where the student stands.
//
// A later attempt replaces the transcript, result and error of an earlier one
// only as it produces them; the screen shows the result only for a completed
// student and the error only for a failed one.

#include "app/backend/schema/structs/student_result_struct.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon::batch_oral {

enum class StudentStatus { pending, processing, completed, failed };

// A recording held in memory: its name, its bytes and the name it was picked under.
struct BatchAudioFile {
    std::optional<QString> name;
    QByteArray bytes;
    QString originalFilename;
};

struct BatchStudent {
    // "student_<ms since the epoch>_<position taken in the list>".
    QString id;
    // The file name as picked, extension included; "unknown" when it had none.
    QString fileName;
    BatchAudioFile file;
    std::optional<QString> transcribedText;
    std::optional<StudentResultStruct> result;
    std::optional<QString> errorMessage;
    bool isSelected = true;
    StudentStatus status = StudentStatus::pending;

    // The file name without its last extension; the whole name when that
    // leaves nothing (".mp3" stays ".mp3").
    QString displayName() const;

    void setProcessing() { status = StudentStatus::processing; }
    void setCompleted(const StudentResultStruct& value) {
        status = StudentStatus::completed;
        result = value;
    }
    void setFailed(const QString& message) {
        status = StudentStatus::failed;
        errorMessage = message;
    }

    // Pending or failed: may be selected and assessed (again).
    bool isAssessable() const { return status == StudentStatus::pending || status == StudentStatus::failed; }
};

// The file name without its last extension (see BatchStudent::displayName).
QString displayNameOf(const QString& fileName);

}  // namespace quillon::batch_oral
