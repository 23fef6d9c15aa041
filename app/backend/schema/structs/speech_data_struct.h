/*
 * Holds the parts of one answer as optional values behind a shared handle, so that an unset field
 * stays distinct from one set to an empty or zero value. Getters return a copy and put a default
 * in place of an unset field, setters write into the fields behind d_, and the has methods tell
 * whether a value is present. No setter touches another field, so callers must keep related ones,
 * such as the audio flag and the recording, in step themselves.
 */
#pragma once
// One spoken or written answer: a recording, an uploaded file or typed text.
// textInput holds the committed answer text and listeningText the recogniser's
// pending partial text. audioBinaryData holds the recording's bytes and is
// written to the map as the list of byte values.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class SpeechDataStruct : public BaseStruct {
public:
    // Designated initialisers must follow this declaration order: {.audioFilePath = ..., .title =
    // ...} compiles, the reverse does not. Moving a member can therefore break callers.
    struct Fields {
        std::optional<QString> audioFilePath = std::nullopt;
        std::optional<double> totalDurationSeconds = std::nullopt;
        std::optional<QByteArray> audioBinaryData = std::nullopt;
        std::optional<QString> base64EncodedFile = std::nullopt;
        std::optional<QString> textInput = std::nullopt;
        std::optional<QString> listeningText = std::nullopt;
        std::optional<QString> title = std::nullopt;
        std::optional<QString> keyContent = std::nullopt;
        std::optional<bool> isAudio = std::nullopt;
    };

    SpeechDataStruct() = default;
    // Any subset of the fields by name: SpeechDataStruct({.audioFilePath = ...}).
    explicit SpeechDataStruct(Fields fields) : d_(std::move(fields)) {}

    QString audioFilePath() const { return d_->audioFilePath.value_or(QString()); }
    void setAudioFilePath(const QString& value) { d_->audioFilePath = value; }
    bool hasAudioFilePath() const { return d_->audioFilePath.has_value(); }
    // An unset duration and a stored 0.0 both read as 0.0; hasTotalDurationSeconds() separates
    // them.
    double totalDurationSeconds() const { return d_->totalDurationSeconds.value_or(0.0); }
    void setTotalDurationSeconds(double value) { d_->totalDurationSeconds = value; }
    bool hasTotalDurationSeconds() const { return d_->totalDurationSeconds.has_value(); }
    // QByteArray shares its buffer until written, so returning it by value does not duplicate the
    // recording. Editing the result detaches it and leaves the struct as it was.
    QByteArray audioBinaryData() const { return d_->audioBinaryData.value_or(QByteArray()); }
    void setAudioBinaryData(const QByteArray& value) { d_->audioBinaryData = value; }
    bool hasAudioBinaryData() const { return d_->audioBinaryData.has_value(); }
    QString base64EncodedFile() const { return d_->base64EncodedFile.value_or(QString()); }
    void setBase64EncodedFile(const QString& value) { d_->base64EncodedFile = value; }
    bool hasBase64EncodedFile() const { return d_->base64EncodedFile.has_value(); }
    QString textInput() const { return d_->textInput.value_or(QString()); }
    // Assigning a null or empty QString still counts as setting the field: after
    // setTextInput(QString()), hasTextInput() is true while textInput() is empty. No setter here
    // returns a field to unset.
    void setTextInput(const QString& value) { d_->textInput = value; }
    bool hasTextInput() const { return d_->textInput.has_value(); }
    QString listeningText() const { return d_->listeningText.value_or(QString()); }
    void setListeningText(const QString& value) { d_->listeningText = value; }
    bool hasListeningText() const { return d_->listeningText.has_value(); }
    QString title() const { return d_->title.value_or(QString()); }
    void setTitle(const QString& value) { d_->title = value; }
    bool hasTitle() const { return d_->title.has_value(); }
    QString keyContent() const { return d_->keyContent.value_or(QString()); }
    void setKeyContent(const QString& value) { d_->keyContent = value; }
    bool hasKeyContent() const { return d_->keyContent.has_value(); }
    bool isAudio() const { return d_->isAudio.value_or(false); }
    void setIsAudio(bool value) { d_->isAudio = value; }
    bool hasIsAudio() const { return d_->isAudio.has_value(); }

    QString structName() const override { return QStringLiteral("SpeechDataStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const SpeechDataStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const SpeechDataStruct& other) const { return d_.isSame(other.d_); }

private:
    // The accessors reach the fields through this handle, and isSameObject() compares the handles,
    // not the values behind them.
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
