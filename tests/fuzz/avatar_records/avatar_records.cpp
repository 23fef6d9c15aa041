// Avatar records as other devices in a room send them (and as the progress
// store keeps one): a record read back is bounded and writes and reads again
// to the same text.

#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "tests/fuzz/fuzz_check.h"

#include <QString>

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<quillon::AvatarConfig> config;
    try {
        config = quillon::AvatarConfig::fromJson(text);
    } catch (const quillon::AvatarConfigError&) {
        return 0;  // not a record this version can read: the caller's fallback
    }
    FUZZ_CHECK(config->accessories().size() <= quillon::AvatarConfig::kMaxAccessoryEntries);
    // Written out it reads back the same, unless the defaults it adds took it past the size bound.
    const QString written = config->toJson();
    if (written.toUtf8().size() <= quillon::AvatarConfig::kMaxTextBytes)
        FUZZ_CHECK(quillon::AvatarConfig::fromJson(written).toJson() == written);
    return 0;
}
