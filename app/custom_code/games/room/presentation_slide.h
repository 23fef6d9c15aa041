#pragma once
// A "presentation_slide" event of the add-in, as the dashboard keeps it: the
// picture's bytes, the slide number and the presentation's name. Slides are
// outside input: the Base64 text is bounded before it is decoded, and the
// picture is decoded under an allocation limit and a pixel cap.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct PresentationSlide {
    QByteArray image;
    // How the event changes the held slide number: set to a number, cleared
    // (a "slideNumber" that is no integer), or left as it was (none given).
    enum class NumberChange { keep, set, clear };
    NumberChange numberChange = NumberChange::keep;
    int slideNumber = 0;
    std::optional<QString> presentationName;
};

// The slide of an event's data; none when "imageBase64" is absent, empty,
// longer than the bound or not Base64 (the event is then ignored).
std::optional<PresentationSlide> readPresentationSlide(const nlohmann::ordered_json& data);

// The picture in a slide's bytes; a null image when the bytes are no picture,
// a side is over kMaxSlideSide or the picture holds more than kMaxSlidePixels.
QImage decodeSlideImage(const QByteArray& bytes);

inline constexpr qsizetype kMaxSlideBase64 = 1400 * 1024;
inline constexpr int kMaxSlideSide = 4096;
inline constexpr qint64 kMaxSlidePixels = 4096LL * 2304;
inline constexpr int kSlideAllocationMiB = 64;

}  // namespace quillon
