// The content server's manifest and the JSON files of a content pack: the
// first byte picks the reader (the manifest, a timing file, segments.json).
// Readers refuse what they cannot use with a std::runtime_error, nothing else.

#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/character_timing.h"
#include "app/backend/content/content_json.h"
#include "app/backend/content/content_manifest.h"
#include "app/backend/content/pack_key.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: {
            const ContentManifest manifest =
                ContentManifest::parse(body, PackKeyRules(QStringList{QStringLiteral("rj")}));
            for (const auto& [key, entry] : manifest.entries()) {
                FUZZ_CHECK(manifest.find(key) != nullptr);
                FUZZ_CHECK(!key.contains(QStringLiteral("..")));
            }
            break;
        }
        case 1: (void)parseCharacterTimings(body); break;
        default: {
            const auto segments = parseContentObject<nlohmann::json>(body, "segments.json");
            int looked = 0;
            for (auto lesson = segments.begin(); lesson != segments.end() && looked < 8; ++lesson, ++looked) {
                const QString code = QString::fromStdString(lesson.key());
                if (!lesson->is_object()) continue;
                const auto chars = lesson->find("chars");
                if (chars == lesson->end() || !chars->is_object()) {
                    (void)BookContentManager::lookupCharContext(segments, code, QStringLiteral("的"));
                    continue;
                }
                int tried = 0;
                for (auto c = chars->begin(); c != chars->end() && tried < 8; ++c, ++tried)
                    (void)BookContentManager::lookupCharContext(segments, code, QString::fromStdString(c.key()));
            }
            break;
        }
        }
    } catch (const std::runtime_error&) {
        // A file it cannot use: the clear error its callers report.
    }
    return 0;
}
