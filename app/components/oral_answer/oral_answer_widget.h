#pragma once
// One question card of the oral answer board: an expandable card with an
// editable question and an answer that is spoken (through the recogniser the
// app state selects), uploaded as an MP3 file or typed. The transcript or the
// file's text is corrected by the AI chat model and reported to the owner.
//
// Guarantees: nothing reaches an outside service before the AI-consent gate
// has been passed; an empty or unreadable correction keeps the uncorrected
// text; field edits are reported 2 seconds after the last edit, keyed per
// card so cards never replace each other's pending reports; a start that
// fails (signing refused, recogniser unreachable) is reported and the toggle
// goes back to idle.
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/components/oral_answer/oral_answer_model.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace quillon {

class OralAnswerWidget : public QFrame {
    Q_OBJECT
public:
    using TextChanged = std::function<void(const QString& text)>;
    static constexpr int kReportDelayMs = 2000;

    OralAnswerWidget(QString question, TextChanged onQuestionChanged, TextChanged onAnswerChanged, QString answer,
                     OralAnswerEnvironment env = {}, QWidget* parent = nullptr);
    ~OralAnswerWidget() override;

    const std::shared_ptr<OralAnswerModel>& model() const { return _model; }
    QLineEdit* questionField() const { return questionField_; }
    QLabel* questionLabel() const { return questionLabel_; }
    QPlainTextEdit* answerField() const { return answerField_; }
    QLabel* closedAnswer() const { return closedAnswer_; }
    QToolButton* microphoneButton() const { return micButton_; }
    QToolButton* uploadButton() const { return uploadButton_; }
    QWidget* spinner() const { return spinner_; }
    bool isExpanded() const { return _model->expanded; }
    void setExpanded(bool expanded);
    // The names under which this card's delayed reports wait.
    QString questionReportKey() const;
    QString answerReportKey() const;

    // The microphone toggle: starts a recording when idle (the task then runs
    // until the recording ends), stops it when recording.
    QCoro::Task<void> toggleRecording();
    // The upload button.
    QCoro::Task<void> uploadFile();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    void onFinalText(const QString& text);
    void onPartialText(const QString& text);
    void setAnswerField(const QString& text);
    void refresh();

    std::shared_ptr<OralAnswerModel> _model;
    OralAnswerEnvironment env_;
    TextChanged onQuestionChanged_;
    TextChanged onAnswerChanged_;
    quint64 cardId_;
    Watchable::ListenerId stateListener_{};
    bool settingAnswer_ = false;

    QLabel* questionLabel_ = nullptr;
    QLineEdit* questionField_ = nullptr;
    QToolButton* arrow_ = nullptr;
    QLabel* closedAnswer_ = nullptr;
    QWidget* openBody_ = nullptr;
    QToolButton* micButton_ = nullptr;
    QToolButton* uploadButton_ = nullptr;
    QWidget* spinner_ = nullptr;
    QPlainTextEdit* answerField_ = nullptr;
};

}  // namespace quillon
