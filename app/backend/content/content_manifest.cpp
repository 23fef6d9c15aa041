/*
 * Reads the manifest's JSON into a list of usable pack entries and a list of complaints about the
 * rest. parse walks the "grades" object once; a key must pass the PackKeyRules before readEntry
 * looks at its value. Faults of the whole text throw, while faults of one entry come back from
 * readEntry as a text.
 */
#include "app/backend/content/content_manifest.h"

#include "app/backend/content/content_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quillon {

namespace {

// An entry's problem, empty when it can be used.
QString readEntry(const nlohmann::ordered_json& value, PackEntry& entry) {
    if (!value.is_object()) return QStringLiteral("the entry is not an object");
    // The first letter tells the two names apart when the target member is chosen below.
    for (const char* name : {"url", "sha256"}) {
        const auto it = value.find(name);
        if (it == value.end()) continue;
        if (!it->is_string()) return QStringLiteral("\"%1\" is not a text").arg(QLatin1String(name));
        (name[0] == 'u' ? entry.url : entry.sha256) = QString::fromStdString(it->get<std::string>());
    }
    const auto version = value.find("version");
    if (version != value.end()) {
        if (!version->is_number()) return QStringLiteral("\"version\" is not a number");
        // The fraction goes before the range test, so 2147483647.9 is still accepted as
        // 2147483647. The test must stay ahead of the cast, which is undefined for a value outside
        // int.
        const double v = std::trunc(version->get<double>());
        if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return QStringLiteral("\"version\" is out of range");
        entry.version = static_cast<int>(v);
    }
    return {};
}

}  // namespace

ContentManifest ContentManifest::parse(const QByteArray& body, const PackKeyRules& rules) {
    // The ordered JSON type keeps the members as the file lists them, which the order of entries()
    // relies on.
    const nlohmann::ordered_json manifest = parseContentObject<nlohmann::ordered_json>(body, "the manifest");

    ContentManifest result;
    const auto grades = manifest.find("grades");
    if (grades == manifest.end()) return result;
    if (!grades->is_object()) throw std::runtime_error("the manifest's \"grades\" is not an object");
    for (auto it = grades->begin(); it != grades->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        QString problem;
        PackEntry entry;
        if (!rules.parse(key))
            problem = QStringLiteral("not a valid pack key");
        else
            problem = readEntry(it.value(), entry);
        // readEntry may have filled the url before it met a bad member, so the entry is dropped as
        // a whole.
        if (!problem.isEmpty()) {
            result.problems_.append(QStringLiteral("\"%1\": %2").arg(key, problem));
            continue;
        }
        result.entries_.append({key, entry});
    }
    return result;
}

// The pointer leads into this manifest's own list, so use it only while the manifest lives and is
// not assigned to.
const PackEntry* ContentManifest::find(const QString& key) const {
    for (const auto& [k, entry] : entries_)
        if (k == key) return &entry;
    return nullptr;
}

}  // namespace quillon
