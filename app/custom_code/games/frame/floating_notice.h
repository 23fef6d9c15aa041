#pragma once
// A short message floating at the top of the window (a green pill), gone
// after its time on the context's delay scheduler. It takes no presses, and
// stays above the layers opened after it (a dialog's dim layer included).

#include <QString>
#include <QWidget>

namespace quillon {

class DelayScheduler;

class FloatingNotice : public QWidget {
    Q_OBJECT
public:
    // Shows text over the window of context for durationMs.
    static FloatingNotice* show(QWidget* context, const QString& text, int durationMs, DelayScheduler& delays,
                                QColor colour = QColor::fromRgba(0xFF43A047));
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FloatingNotice(QWidget* window, QString text, QColor colour);
    void place();
    QString text_;
    QColor colour_;
};

}  // namespace quillon
