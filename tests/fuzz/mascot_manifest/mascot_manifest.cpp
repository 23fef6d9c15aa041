// The mascot manifest as the mascot packs read it from the content server
// (and from its cached copy): the manifest, then the id and file path rules
// every pack and file goes through before it names a folder or a file.

#include "app/custom_code/games/mascot/mascot_manifest.h"
#include "app/custom_code/games/mascot/mascot_paths.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QStringList>

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const quillon::MascotManifest manifest =
            quillon::MascotManifest::fromJson(quillon::parseJsonCapped<nlohmann::ordered_json>(text));
        const auto checkPath = [](const QString& path) {
            const std::optional<QString> clean = quillon::cleanMascotPath(path);
            if (!clean) return;
            FUZZ_CHECK(!clean->isEmpty() && !clean->startsWith(u'/') && !clean->contains(u'\\'));
            FUZZ_CHECK(!clean->split(u'/').contains(QStringLiteral("..")));
            FUZZ_CHECK(quillon::cleanMascotPath(*clean) == clean);
            (void)quillon::encodedMascotPath(*clean);
        };
        for (const quillon::MascotPack& pack : manifest.packs) {
            (void)quillon::isValidMascotPackId(pack.id);
            checkPath(pack.previewUrl);
            for (const auto& [name, path] : pack.poses) checkPath(path);
            FUZZ_CHECK(quillon::MascotPack::fromJson(pack.toJson()) == pack);
        }
    } catch (const std::exception&) {
        // A manifest that cannot be used: the packs stay as they were.
    }
    return 0;
}
