#include "app/pages/classroom/scaled_picture.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace quillon {

ScaledPicture::ScaledPicture(QWidget* view) : QObject(view), view_(view) {
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, [this] {
        const Job done = *running_;
        running_.reset();
        if (done.sourceKey == source_.cacheKey()) {
            scaled_ = watcher_.future().result();
            scaledFor_ = done;
            if (view_) view_->update();
        }
        if (wanted_ && !(*wanted_ == scaledFor_)) start(*wanted_);
    });
}

ScaledPicture::~ScaledPicture() {
    // A scaling still running works on its own copy of the picture; its result is dropped.
    watcher_.disconnect(this);
}

void ScaledPicture::setSource(const QImage& picture) {
    if (picture.cacheKey() == source_.cacheKey()) return;
    source_ = picture;
    wanted_.reset();
}

bool ScaledPicture::ready() const { return wanted_ && *wanted_ == scaledFor_; }

void ScaledPicture::draw(QPainter& p, const QRectF& target) {
    if (source_.isNull() || target.isEmpty()) return;
    const Job want{source_.cacheKey(), target.size().toSize()};
    if (want.size.isEmpty()) return;
    wanted_ = want;
    if (want == scaledFor_) {
        p.drawImage(target.topLeft(), scaled_);
        return;
    }
    if (!running_) start(want);
    // Meanwhile the last scaling (of this picture or the one before) or the
    // picture itself, stretched without smoothing.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, scaled_.isNull() ? source_ : scaled_);
    p.restore();
}

void ScaledPicture::start(const Job& job) {
    running_ = job;
    const QImage source = source_;
    const QSize size = job.size;
    watcher_.setFuture(QtConcurrent::run([source, size] {
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }));
}

}  // namespace quillon

#include "moc_scaled_picture.cpp"
