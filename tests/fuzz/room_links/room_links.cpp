// What a scanner reads from a QR code or a typed entry: the pupil's room
// code rule, the presentation's link with its code, key and PIN.

#include "app/custom_code/games/room/room_links.h"
#include "tests/fuzz/fuzz_check.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto code = quillon::readRoomCodeQr(text)) {
        FUZZ_CHECK(code->size() >= 4 && code->size() <= 8);
        FUZZ_CHECK(*code == code->toUpper());
    }
    if (const auto link = quillon::readHostQrLink(text)) {
        FUZZ_CHECK(text.startsWith(quillon::kPresentationLinkPrefix));
        FUZZ_CHECK(!link->classroomCode.isEmpty() && !link->hostToken.isEmpty());
    }
    const QStringList parts = text.split(QLatin1Char('\n'));
    const auto typed = quillon::readTypedHostEntry(parts.value(0), parts.value(1), parts.value(2));
    FUZZ_CHECK(!typed || (!typed->classroomCode.isEmpty() && !typed->hostToken.isEmpty()));
    FUZZ_CHECK(!typed || !typed->displayPin || !typed->displayPin->isEmpty());
    return 0;
}
