#pragma once
// The versions manifest of the maker's web server: an object keyed by app
// key, then by platform, holding the latest release of that build.

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quillon {

// The manifest is not a JSON object, or a value has the wrong JSON type.
class UpdateManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpdateManifestEntry {
    QString version;       // absent: the running version
    long long build = 0;   // fraction dropped; absent: 0
    QString releaseNotes;  // empty: no notes
    QString downloadUrl;   // never empty in a parsed entry
    QString debUrl;        // empty: no .deb link
    QString rpmUrl;        // empty: no .rpm link
};

// The entry for the app and platform; none when the app, the platform or the
// download link is missing (or the link is empty). Throws UpdateManifestError
// for a body that is not a JSON object and for values of the wrong type.
std::optional<UpdateManifestEntry> parseUpdateManifest(const QByteArray& body, const QString& appKey,
                                                       const QString& platformKey, const QString& runningVersion);

}  // namespace quillon
