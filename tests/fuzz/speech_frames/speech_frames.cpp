// The recognisers' socket frames: the first byte picks the reader (Tencent,
// Alibaba, iFlytek dictation or evaluation) and whether the rest arrives as a
// text or a binary frame. A frame it cannot use is reported through the
// error callback, never thrown.

#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;
using namespace quillon::speech;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const SocketFrame frame = (data[0] & 0x80) ? SocketFrame(body) : SocketFrame(QString::fromUtf8(body));
    int errors = 0;
    const TextCallback text = [](const QString&) {};
    const ErrorTextCallback error = [&errors](const QString& message) {
        FUZZ_CHECK(!message.isEmpty());
        ++errors;
    };
    const RangeTextCallback range = [](const QString&, qint64, qint64) {};
    switch (data[0] % 4) {
    case 0: (void)readTencentReply(frame, text, text, error); break;
    case 1: (void)readAliEvent(frame, text, text, error); break;
    case 2: (void)readIflytekDictationReply(frame, text, range, error); break;
    default: (void)readIflytekEvaluationReply(frame, error); break;
    }
    // A binary frame is never a reply: each reader reports it once.
    if (data[0] & 0x80) FUZZ_CHECK(errors == 1);
    return 0;
}
