#include "app/custom_code/games/room/slide_feed.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quillon {

SlideFeed::SlideFeed(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, [this] {
        running_ = false;
        const QImage picture = watcher_.future().result();
        const PresentationSlide slide = std::move(*decoding_);
        decoding_.reset();
        finished(slide, picture);
        startNext();
    });
}

SlideFeed::~SlideFeed() {
    // A decode still running only reads its own copy of the bytes; its result is dropped.
    watcher_.disconnect(this);
}

bool SlideFeed::take(const nlohmann::ordered_json& data) {
    std::optional<PresentationSlide> slide = readPresentationSlide(data);
    if (!slide) return false;
    // A skipped slide's number still counts when the newer one leaves it as it was.
    if (pending_ && slide->numberChange == PresentationSlide::NumberChange::keep) {
        slide->numberChange = pending_->numberChange;
        slide->slideNumber = pending_->slideNumber;
    }
    pending_ = std::move(*slide);
    startNext();
    return true;
}

void SlideFeed::startNext() {
    if (running_ || !pending_) return;
    PresentationSlide slide = std::move(*pending_);
    pending_.reset();
    if (inline_) {
        const QImage picture = decodeSlideImage(slide.image);
        finished(slide, picture);
        return;
    }
    running_ = true;
    const QByteArray bytes = slide.image;
    decoding_ = std::move(slide);
    watcher_.setFuture(QtConcurrent::run([bytes] { return decodeSlideImage(bytes); }));
}

void SlideFeed::finished(const PresentationSlide& slide, const QImage& picture) {
    if (picture.isNull()) return;  // a picture that does not decode changes nothing
    Slide next = current_.value_or(Slide{});
    next.bytes = slide.image;
    next.picture = picture;
    switch (slide.numberChange) {
    case PresentationSlide::NumberChange::set: next.slideNumber = slide.slideNumber; break;
    case PresentationSlide::NumberChange::clear: next.slideNumber.reset(); break;
    case PresentationSlide::NumberChange::keep: break;
    }
    next.presentationName = slide.presentationName;
    current_ = std::move(next);
    emit changed();
}

}  // namespace quillon

#include "moc_slide_feed.cpp"
