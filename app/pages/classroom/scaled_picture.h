#pragma once
// A large picture (a presentation's slide) as a view draws it: the smooth
// scaling to the size it is drawn at is made off the UI thread, and until
// it is ready the last scaling (or the picture itself) is drawn stretched,
// which costs a frame almost nothing. The view is repainted when it is ready.

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <optional>

class QPainter;

namespace quillon {

class ScaledPicture : public QObject {
    Q_OBJECT
public:
    explicit ScaledPicture(QWidget* view);
    ~ScaledPicture() override;

    void setSource(const QImage& picture);
    const QImage& source() const { return source_; }
    // Draws the picture filling the rectangle.
    void draw(QPainter& painter, const QRectF& target);
    // Whether the smooth scaling for the last size drawn is in place.
    bool ready() const;

private:
    struct Job {
        qint64 sourceKey = 0;
        QSize size;
        bool operator==(const Job&) const = default;
    };
    void start(const Job& job);

    QPointer<QWidget> view_;
    QImage source_;
    QImage scaled_;
    Job scaledFor_;
    std::optional<Job> running_;
    std::optional<Job> wanted_;
    QFutureWatcher<QImage> watcher_;
};

}  // namespace quillon
