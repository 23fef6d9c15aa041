// SVG as the stroke-order views draw it: a whole document painted into a
// small picture, and the input read as path data on its own. Text that is not
// well-formed is refused with a reason; nothing throws or reads past it.

#include "app/loomwork/svg/svg_document_painter.h"
#include "app/loomwork/svg/svg_path_parser.h"
#include "tests/fuzz/fuzz_check.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const quillon::SvgPathParse path = quillon::parseSvgPath(text);
    FUZZ_CHECK(path.ok || !path.error.isEmpty());

    QImage picture(48, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    quillon::SvgDocumentPainter svg;
    if (!svg.paint(painter, QRectF(0, 0, 48, 48), text)) FUZZ_CHECK(!svg.lastError().isEmpty());
    // Drawn again from the kept paths.
    (void)svg.paint(painter, QRectF(4, 4, 40, 40), text);
    return 0;
}
