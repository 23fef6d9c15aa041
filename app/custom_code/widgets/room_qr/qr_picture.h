#pragma once
// QR codes for the room screens: drawn with libqrencode, read with zxing-cpp.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace quillon {

// The QR code of the text (UTF-8, error-correction level L, the smallest
// version that holds it): square modules in the colour on a transparent
// picture `side` pixels square, `margin` pixels of quiet zone around it. A
// null image when the text does not fit a QR code.
QImage renderQrPicture(const QString& text, const QColor& modules, int side, int margin);

// The texts of every QR code found in the picture, in the order found;
// empty when there is none. Safe to call from any thread.
QStringList readQrTexts(const QImage& picture);

}  // namespace quillon
