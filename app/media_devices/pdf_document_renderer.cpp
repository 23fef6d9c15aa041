/*
 * Loads a PDF from memory and renders its first pages onto white images. The caller's struct is
 * left untouched when the document does not open. A page without a size or an image is skipped, so
 * pages can hold fewer images than were asked for, and an index there need not be the page number.
 */
#include "app/media_devices/pdf_document_renderer.h"

#include "app/custom_code/actions/ai/pdf_page_renderer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace quillon {

void renderPdfDocument(const QByteArray& pdf, int maxPages, RenderedPdf& rendered) {
    // Declared before the document, which reads from it, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None) return;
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
            // With a limit of 1000, 2000 by 500 becomes 1000 by 250.
            const double scale = double(kMaxPageSide) / longer;
            width = std::max(1, int(width * scale));
            height = std::max(1, int(height * scale));
        }
        const QImage image = document.render(page, QSize(width, height));
        if (image.isNull()) continue;
        // RGB32 has no transparency, so unpainted areas come out white.
        QImage onWhite(image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, image);
        painter.end();
        rendered.pages.append(onWhite);
    }
}

}  // namespace quillon
