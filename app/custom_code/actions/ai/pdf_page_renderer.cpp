#include "app/custom_code/actions/ai/pdf_page_renderer.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QPainter>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace quillon {

RenderedPdf renderPdfPages(const QByteArray& pdf, int maxPages) {
    RenderedPdf rendered;
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly)) return rendered;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None)
        return rendered;
    rendered.opened = true;
    rendered.pageCount = document.pageCount();
    const int pages = std::min(rendered.pageCount, std::max(0, maxPages));
    for (int page = 0; page < pages; ++page) {
        const QSizeF points = document.pagePointSize(page);
        int width = int(std::floor(points.width()));
        int height = int(std::floor(points.height()));
        if (width <= 0 || height <= 0) continue;
        const int longer = std::max(width, height);
        if (longer > kMaxPageSide) {
            const double scale = double(kMaxPageSide) / longer;
            width = std::max(1, int(width * scale));
            height = std::max(1, int(height * scale));
        }
        const QImage image = document.render(page, QSize(width, height));
        if (image.isNull()) continue;
        QImage onWhite(image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, image);
        painter.end();
        rendered.pages.append(onWhite);
    }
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
    painter.end();
    return canvas;
}

}  // namespace quillon
