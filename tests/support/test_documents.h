#pragma once
// Documents the upload tests hand to the screens: a PDF of pages 300 by 200
// points, each with its number written on it ("Page 1", "Page 2", ...).

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace quillon::test {

inline QByteArray makeTestPdf(int pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Point));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(i + 1));
    }
    painter.end();
    return pdf;
}

}  // namespace quillon::test
