/*
 * Draws a text as a QR picture with libqrencode and reads QR texts back out of pictures with
 * ZXing. The two functions are independent and keep no state between calls.
 */
#include "app/custom_code/widgets/room_qr/qr_picture.h"

#include <QPainter>

// Must come before the ZXing header, where it makes Result::text() return UTF-8 bytes in a
// std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <memory>

namespace quillon {

QImage renderQrPicture(const QString& text, const QColor& modules, int side, int margin) {
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code || side <= 2 * margin) return {};
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(modules);
    const int width = code->width;
    // A code 25 modules wide on a side of 220 with a margin of 10 gets cells of 200 / 25 = 8
    // pixels.
    const double cell = double(side - 2 * margin) / width;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the lowest bit of a libqrencode byte tells dark from light; the others carry
            // flags about the module.
            if (!(code->data[y * width + x] & 1)) continue;
            // Cells meet edge to edge, so neighbours never leave a seam.
            const QRectF r(margin + x * cell, margin + y * cell, cell, cell);
            p.drawRect(r.adjusted(0, 0, 0.5, 0.5));
        }
    }
    return picture;
}

QStringList readQrTexts(const QImage& picture) {
    if (picture.isNull()) return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows grey's memory, so grey must outlive the read. QImage pads its lines to four
    // bytes, 101 grey pixels taking 104, hence the explicit line length.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const std::string text = result.text();
        texts.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    return texts;
}

}  // namespace quillon
