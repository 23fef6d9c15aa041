#pragma once
// The status message of upload flows, shown in the app's message area:
// a bar holding, when loading, a circular spinner and a 10-unit gap, then the
// message text (plain). A loading message stays until replaced or hidden (one
// day); any other stays 4 seconds. A new message, from here or from the
// message area itself, replaces the one showing at once; hiding the message
// area's current bar hides this one too.

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

class TurningCircleIndicator;

class UploadMessageBar : public QWidget {
    Q_OBJECT
public:
    UploadMessageBar(QWidget* host, const QString& message, bool showLoading, const QColor& spinnerColor);

    QString message() const { return message_; }
    bool showsLoading() const { return spinner_ != nullptr; }
    TurningCircleIndicator* spinner() const { return spinner_; }
    int durationMs() const { return durationMs_; }

    static constexpr int kLoadingDurationMs = 86'400'000;
    static constexpr int kDurationMs = 4000;
    static constexpr int kSpinnerGap = 10;
    static constexpr int kSpinnerSide = 20;

    // Leaves the message area (at once from view, the object a moment later).
    void dismiss();
    bool isDismissed() const { return dismissed_; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString message_;
    TurningCircleIndicator* spinner_ = nullptr;
    int durationMs_;
    bool dismissed_ = false;
};

// Hides the message area's current bar and shows the upload message.
void showUploadMessage(QWidget* context, const QString& message, bool showLoading = false);
// Hides the message area's current bar, whichever kind it is.
void hideUploadMessage(QWidget* context);
// The upload message showing in the message area above the widget, if any.
UploadMessageBar* currentUploadMessage(const QWidget* context);

}  // namespace quillon
