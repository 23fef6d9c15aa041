// What a card back reads from outside: the first byte picks the reader (a
// pack's clip timing file, the picture store's upload reply, the image
// search's reply). A timing file it cannot use gives none, a reply it
// cannot use a std::exception; a clip range found is never empty or reversed.

#include "app/custom_code/actions/card_back/card_picture_cache.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const auto timings = parseClipTimings(QString::fromUtf8(body));
        if (!timings) break;
        QString text;
        for (int i = 0; i < timings->size() && i < 64; ++i) text += timings->at(i).character;
        const QStringList sentences{text, text.left(text.size() / 2), QStringLiteral("大家好。")};
        for (const QString& sentence : sentences)
            if (const auto range = findSegmentClipRange(*timings, sentence)) FUZZ_CHECK(range->second > range->first);
        if (!text.isEmpty()) {
            if (const auto chosen = chooseContextSentence(sentences, *timings, text.left(1)))
                (void)displayedSentence(*chosen);
        }
        break;
    }
    case 1:
        try {
            (void)readPictureUploadReply(body);
        } catch (const std::exception&) {
        }
        break;
    default:
        try {
            (void)readPictureSearchLinks(body);
        } catch (const std::exception&) {
        }
        break;
    }
    return 0;
}
