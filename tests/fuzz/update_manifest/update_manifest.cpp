// The update manifest as the update check reads it from the download server.

#include "app/services/update_check/update_manifest.h"
#include "tests/fuzz/fuzz_check.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)quillon::parseUpdateManifest(body, QStringLiteral("quillon"), QStringLiteral("linux"),
                                           QStringLiteral("1.0.0"));
    } catch (const quillon::UpdateManifestError&) {
        // A manifest it cannot use: the check says so and offers nothing.
    }
    return 0;
}
