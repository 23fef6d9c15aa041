/*
 * Turns PDF bytes into page images and images into PNG text or one tall picture.
 * renderPdfPagesAsync moves the blocking renderPdfPages to a thread pool and awaits its result.
 * pngBase64 and stackPages then work on the finished images in the caller's thread.
 */
#include "app/custom_code/actions/ai/pdf_page_renderer.h"

#include "app/media_devices/media_module.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quillon {

RenderedPdf renderPdfPages(const QByteArray& pdf, int maxPages) {
    RenderedPdf rendered;
    QString error;
    if (const MediaModule* media = mediaModule(&error))
        media->renderPdf(pdf, maxPages, rendered);
    else
        rendered.error = error;
    return rendered;
}

QCoro::Task<RenderedPdf> renderPdfPagesAsync(QByteArray pdf, int maxPages) {
    // The future is made outside the co_await expression: a lambda temporary
    // inside it is destroyed twice by some compilers.
    QFuture<RenderedPdf> rendering = QtConcurrent::run(&renderPdfPages, pdf, maxPages);
    co_return co_await rendering;
}

std::optional<QString> pngBase64(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return QString::fromLatin1(png.toBase64());
}

// Pages of 600x800 and 500x700 give a 600x1500 canvas, with the second page drawn from row 800 and
// 100 white columns to its right.
QImage stackPages(const QList<QImage>& pages) {
    int width = 0;
    int height = 0;
    for (const QImage& page : pages) {
        width = std::max(width, page.width());
        height += page.height();
    }
    if (width <= 0 || height <= 0) return {};
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    int top = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, top, page);
        top += page.height();
    }
    // Painting must end before the return, since the result is built before the local painter is
    // destroyed.
    painter.end();
    return canvas;
}

}  // namespace quillon
