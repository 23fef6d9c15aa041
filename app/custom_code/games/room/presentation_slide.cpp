/*
 * Turns a slide event into picture bytes plus number and name changes, and separately turns such
 * bytes into an image. Size is checked at each stage before the costly step: the text before
 * Base64 decoding, the picture's stated dimensions before its pixels are read.
 */
#include "app/custom_code/games/room/presentation_slide.h"

#include <QBuffer>
#include <QImageReader>

namespace quillon {

namespace {

// The text form of a value, as a peer's frame may hold it: texts as they
// are, numbers and booleans in their JSON form; none for absent or null.
std::optional<QString> textForm(const nlohmann::ordered_json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean()) return QString::fromStdString(it->dump());
    return std::nullopt;
}

}  // namespace

std::optional<PresentationSlide> readPresentationSlide(const nlohmann::ordered_json& data) {
    if (!data.is_object()) return std::nullopt;
    // A slide's Base64 is large: a text is decoded from the frame's own bytes, without a copy.
    const auto picture = data.find("imageBase64");
    QByteArray base64;
    if (picture != data.end() && picture->is_string()) {
        const std::string& text = picture->get_ref<const std::string&>();
        if (text.size() > std::size_t(kMaxSlideBase64)) return std::nullopt;
        // No copy is made here, so base64 is valid only as long as data is. The decoded bytes that
        // go into the slide are its own.
        base64 = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    } else if (const std::optional<QString> other = textForm(data, "imageBase64")) {
        // A number or boolean is read by its characters: 1234 becomes the text "1234", which
        // decodes to three bytes.
        base64 = other->toLatin1();
    }
    if (base64.isEmpty() || base64.size() > kMaxSlideBase64) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    PresentationSlide slide;
    slide.image = decoded.decoded;
    if (const auto n = data.find("slideNumber"); n != data.end()) {
        bool ok = false;
        int value = 0;
        // The integer 5 and the text " 5 " both set 5. 3000000000 is above INT_MAX, 2.5 does not
        // parse as an integer and null has no text form, so these clear the number.
        if (n->is_number_integer()) {
            const auto v = n->get<long long>();
            ok = v >= INT_MIN && v <= INT_MAX;
            value = int(v);
        } else if (const auto text = textForm(data, "slideNumber")) {
            value = text->trimmed().toInt(&ok);
        }
        slide.numberChange = ok ? PresentationSlide::NumberChange::set : PresentationSlide::NumberChange::clear;
        slide.slideNumber = ok ? value : 0;
    }
    slide.presentationName = textForm(data, "presentationName");
    return slide;
}

QImage decodeSlideImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // At four bytes a pixel, the largest picture allowed below takes 36 MiB and fits this limit.
    // The setting is static in QImageReader, so it also holds for other readers in the process.
    reader.setAllocationLimit(kSlideAllocationMiB);
    const QSize size = reader.size();
    // A format that does not state its size up front is refused too. 4096 x 2304 just passes,
    // while 4096 x 4096 keeps within both sides but exceeds the pixel cap; the product is taken in
    // 64 bits.
    if (!size.isValid() || size.width() > kMaxSlideSide || size.height() > kMaxSlideSide ||
        qint64(size.width()) * size.height() > kMaxSlidePixels) {
        return {};
    }
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace quillon
