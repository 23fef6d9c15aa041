#pragma once
// The PDF pages rendered with Qt PDF, inside the media module (see
// pdf_page_renderer.h for what is rendered and how far).

#include <QByteArray>

namespace quillon {

struct RenderedPdf;

void renderPdfDocument(const QByteArray& pdf, int maxPages, RenderedPdf& into);

}  // namespace quillon
