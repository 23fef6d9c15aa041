// A "presentation_slide" event's data as the dashboard reads it: the Base64
// picture, the slide number in its several forms, the presentation's name,
// and the picture decoded under its bounds.

#include "app/custom_code/games/room/presentation_slide.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QGuiApplication>

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The picture's bytes themselves, as a slide may hold anything.
    const QImage direct = quillon::decodeSlideImage(QByteArray(text.data(), qsizetype(text.size())));
    FUZZ_CHECK(direct.isNull() || (direct.width() <= quillon::kMaxSlideSide && direct.height() <= quillon::kMaxSlideSide));
    try {
        const auto event = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
        const auto slide = quillon::readPresentationSlide(event);
        if (slide) {
            FUZZ_CHECK(!slide->image.isEmpty());
            const QImage picture = quillon::decodeSlideImage(slide->image);
            FUZZ_CHECK(picture.isNull() || qint64(picture.width()) * picture.height() <= quillon::kMaxSlidePixels);
        }
    } catch (const std::exception&) {
        // Not JSON, or nested too deep: the event is ignored.
    }
    return 0;
}
