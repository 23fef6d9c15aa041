#pragma once
// The add-in's slides as a screen follows them: each "presentation_slide"
// event's picture is decoded off the UI thread (under the slide bounds of
// presentation_slide.h), and only a picture that decodes replaces the one
// shown, with its slide number and presentation name; until then the old
// picture stays. While one picture decodes, only the newest slide that came
// after it waits: slides that a faster sender outran are skipped.

#include "app/custom_code/games/room/presentation_slide.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class SlideFeed : public QObject {
    Q_OBJECT
public:
    struct Slide {
        QByteArray bytes;  // the picture as sent
        QImage picture;
        std::optional<int> slideNumber;
        std::optional<QString> presentationName;
    };

    explicit SlideFeed(QObject* parent = nullptr);
    ~SlideFeed() override;

    // Starts from a slide already shown elsewhere (the live slide screen).
    void seed(const Slide& slide) { current_ = slide; }
    // Takes an event's data in; false when it is dropped at once (no picture,
    // too long, not Base64).
    bool take(const nlohmann::ordered_json& data);
    const std::optional<Slide>& current() const { return current_; }
    // Whether a picture is being decoded or waits for it.
    bool busy() const { return running_ || pending_.has_value(); }
    // Decodes on the calling thread (the benchmark's reference).
    void setDecodeInline(bool on) { inline_ = on; }

signals:
    // A new picture is shown.
    void changed();

private:
    void startNext();
    void finished(const PresentationSlide& slide, const QImage& picture);

    std::optional<Slide> current_;
    std::optional<PresentationSlide> pending_;
    std::optional<PresentationSlide> decoding_;
    bool running_ = false;
    bool inline_ = false;
    QFutureWatcher<QImage> watcher_;
};

}  // namespace quillon
