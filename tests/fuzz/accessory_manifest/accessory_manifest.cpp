// The game-resource manifest as the avatar content reads it from the
// content server (and from its cached copy): the whole manifest, then the
// path rule every picture goes through before it names a file or an address.

#include "app/backend/content/relative_path.h"
#include "app/custom_code/widgets/accessory_images/accessory_manifest.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const quillon::AccessoryManifest manifest =
            quillon::readAccessoryManifest(quillon::parseJsonCapped<nlohmann::ordered_json>(text));
        for (const quillon::AccessoryDef& def : manifest.remoteDefs) FUZZ_CHECK(def.cost >= 0);
        for (const quillon::CharacterDef& def : manifest.characters) FUZZ_CHECK(def.cost >= 0);
        for (const quillon::PlacementMap* metas : {&manifest.accessoryMetas, &manifest.characterMetas}) {
            FUZZ_CHECK(metas->ids().size() == metas->all().size());
            for (const QString& id : metas->ids()) {
                const std::optional<QString> clean = quillon::cleanRelativePath(metas->find(id)->image);
                if (!clean) continue;
                FUZZ_CHECK(!clean->startsWith(u'/') && !clean->contains(u'\\') && !clean->contains(u':'));
                FUZZ_CHECK(!clean->split(u'/').contains(QStringLiteral("..")));
                FUZZ_CHECK(quillon::cleanRelativePath(*clean) == clean);
                (void)quillon::encodedRelativePath(*clean);
            }
        }
    } catch (const std::exception&) {
        // A manifest that cannot be used: the content stays as it was.
    }
    return 0;
}
