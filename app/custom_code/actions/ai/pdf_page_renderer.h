#pragma once
// Renders the pages of a PDF document for OCR with Qt PDF (in the media
// module, opened on the first document: media_devices/media_module.h): each page at its
// natural size (one pixel per point, cut to whole pixels) on a white
// background. The work is bounded: at most maxPages pages are rendered, and a
// page larger than kMaxPageSide pixels on its longer side is scaled down to
// it. Rendering runs on a worker thread; the caller's thread only waits.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace quillon {

inline constexpr int kMaxPdfPages = 20;
inline constexpr int kMaxPageSide = 4096;

struct RenderedPdf {
    // False when the bytes are not a PDF document the renderer can open.
    bool opened = false;
    // Pages in the document, rendered or not.
    int pageCount = 0;
    // The pages that rendered, in order (at most maxPages of the first ones).
    QList<QImage> pages;
    // Why nothing could be rendered at all (the renderer is missing); empty
    // when the renderer ran, whatever it made of the bytes.
    QString error;
};

// Blocking; called on a worker thread by renderPdfPagesAsync, and by tests.
RenderedPdf renderPdfPages(const QByteArray& pdf, int maxPages = kMaxPdfPages);
QCoro::Task<RenderedPdf> renderPdfPagesAsync(QByteArray pdf, int maxPages = kMaxPdfPages);

// The standard Base64 text of the image encoded as PNG; none when encoding fails.
std::optional<QString> pngBase64(const QImage& image);

// The page images one below the other, each at the left edge, on a white
// canvas as wide as the widest page and as high as all of them together.
QImage stackPages(const QList<QImage>& pages);

}  // namespace quillon
