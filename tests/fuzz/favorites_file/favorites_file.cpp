// The flash cards' favourites file as it is read back: a file it cannot use
// is an error (the service sets it aside), and what it reads is written and
// read again unchanged.

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    FavoritesService::Decoded decoded;
    try {
        decoded = FavoritesService::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const std::exception&) {
        return 0;
    }
    const FavoritesService::Decoded again = FavoritesService::decode(FavoritesService::encode(decoded.zi, decoded.ci));
    FUZZ_CHECK(again.zi == decoded.zi && again.ci == decoded.ci);
    return 0;
}
