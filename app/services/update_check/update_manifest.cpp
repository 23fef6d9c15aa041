/*
 * Turns a manifest body into the entry of one app and platform in a single pass: nesting check,
 * parse, descent through two object levels, then the fields. Two outcomes stay apart: nullopt
 * means there is no release to offer, while UpdateManifestError means that the body or a field is
 * malformed.
 */
#include "app/services/update_check/update_manifest.h"

#include "common/json/json_nesting.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include "common/json/json_document.h"

namespace quillon {

namespace {

// Absent, null and "" all come back as an empty string, so the caller cannot tell them apart.
QString optionalString(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isString()) throw UpdateManifestError(std::string("\"") + key + "\" is not a string");
    return v.toString();
}

}  // namespace

std::optional<UpdateManifestEntry> parseUpdateManifest(const QByteArray& body, const QString& appKey,
                                                       const QString& platformKey, const QString& runningVersion) {
    // Runs on the raw bytes, before the parser meets the nesting.
    if (const auto tooDeep = jsonNestingError(std::string_view(body.constData(), body.size())))
        throw UpdateManifestError("not JSON: " + *tooDeep);
    QJsonParseError error{};
    const QJsonDocument doc = parseJsonDocumentCapped(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw UpdateManifestError("not JSON: " + error.errorString().toStdString());
    if (!doc.isObject()) throw UpdateManifestError("the manifest is not a JSON object");
    const QJsonValue app = doc.object().value(appKey);
    // A value that is no object counts as missing here and does not throw, unlike a mistyped field
    // below.
    if (!app.isObject()) return std::nullopt;
    const QJsonValue platform = app.toObject().value(platformKey);
    if (!platform.isObject()) return std::nullopt;
    const QJsonObject o = platform.toObject();

    UpdateManifestEntry entry;
    const QJsonValue version = o.value(QLatin1String("version"));
    if (version.isUndefined() || version.isNull()) {
        // Equal versions make isNewerVersion fall through to the build numbers.
        entry.version = runningVersion;
    } else if (version.isString()) {
        entry.version = version.toString();
    } else {
        throw UpdateManifestError("\"version\" is not a string");
    }
    const QJsonValue build = o.value(QLatin1String("build"));
    if (!build.isUndefined() && !build.isNull()) {
        if (!build.isDouble()) throw UpdateManifestError("\"build\" is not a number");
        const double b = build.toDouble();
        // Below 2^53 (about 9.007e15) a double holds whole numbers exactly, and the cast to long
        // long cannot overflow.
        if (!std::isfinite(b) || std::abs(b) > 9e15) throw UpdateManifestError("\"build\" is out of range");
        entry.build = static_cast<long long>(std::trunc(b));
    }
    entry.releaseNotes = optionalString(o, "releaseNotes");
    entry.downloadUrl = optionalString(o, "downloadUrl");
    entry.debUrl = optionalString(o, "debUrl");
    entry.rpmUrl = optionalString(o, "rpmUrl");
    // Checked last, so a mistyped field throws even when there is no link.
    if (entry.downloadUrl.isEmpty()) return std::nullopt;
    return entry;
}

}  // namespace quillon
