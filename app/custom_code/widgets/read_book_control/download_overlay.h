#pragma once
// The veil over the reader's text area while the shown lesson's grade pack
// downloads: a dimmed layer and a card with a progress ring (spinning while
// the progress is unknown), "Downloading Grade " and the grade digit, the
// percentage once it is above 0, and "请稍候…".

#include <QWidget>

class QTimer;

namespace quillon {

class DownloadOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DownloadOverlay(QWidget* parent = nullptr);

    void setDownload(const QString& grade, double progress, bool dark);
    const QString& grade() const { return grade_; }
    double progress() const { return progress_; }
    QString titleText() const { return QStringLiteral("Downloading Grade ") + grade_; }
    // "43%" at 0.426; empty while the progress is 0.
    QString percentText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString grade_;
    double progress_ = 0;
    bool dark_ = false;
    int spin_ = 0;
    QTimer* spinner_;
};

}  // namespace quillon
