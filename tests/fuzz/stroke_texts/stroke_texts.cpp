// A character record's stroke texts as the stroke-order views read them: the
// outlines, the medians and the radical's strokes (the input holds the three
// texts, split at the first two NUL bytes), and the record of each single
// stroke made from them.

#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    quillon::ZiDataStruct record;
    record.setStrokes(part(0));
    record.setMedians(part(1));
    record.setRadicalStrokes(part(2));
    const quillon::HanZiStrokeData stroke = quillon::HanZiStrokeData::parse(record);
    for (int i = 0; i < stroke.strokeCount(); ++i) {
        FUZZ_CHECK(stroke.medianLength(i) >= 1);
        (void)stroke.isRadicalStroke(i);
    }
    for (int i = -1; i <= stroke.strokeCount() && i < 64; ++i) {
        if (const auto single = quillon::createSingleStrokeZiData(record, i)) {
            FUZZ_CHECK(i >= 0);
            (void)quillon::HanZiStrokeData::parse(*single);
        }
    }
    return 0;
}
