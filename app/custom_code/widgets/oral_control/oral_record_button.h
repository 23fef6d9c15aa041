#pragma once
// The record button: a circle 56 across. Idle it shows a microphone in an
// indigo ring on a pale indigo fill; while recording a stop sign in a red
// ring on a pale red fill, the whole button beating between 1.0 and 1.1
// times its size (800 ms each way).

#include <QPushButton>

class QVariantAnimation;

namespace quillon::oral {

class OralRecordButton : public QPushButton {
public:
    explicit OralRecordButton(QWidget* parent = nullptr);

    void setRecording(bool recording);
    bool isRecording() const { return recording_; }
    double scale() const { return recording_ ? scale_ : 1.0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool recording_ = false;
    double scale_ = 1.0;
    QVariantAnimation* pulse_ = nullptr;
};

}  // namespace quillon::oral
