#pragma once
// The content server's manifest: a JSON object whose "grades" object maps
// pack keys ("2024/p/3") to pack entries, each with the ZIP's "url" relative
// to the server's books folder, its lower-case hex "sha256" and its
// "version". Nothing else of the manifest is read.
//
// A manifest that is not JSON, not an object, or whose "grades" is not an
// object is refused whole. Within it, an entry whose key is not a valid pack
// key or whose members have the wrong kind is left out and named in
// problems(), so one bad entry does not cost the other packs.

#include "app/backend/content/pack_key.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quillon {

struct PackEntry {
    QString url;                 // empty when absent
    QString sha256;              // empty when absent: the download is not tested
    std::optional<int> version;  // taken as an integer, fractions dropped

    // Absent counts as 0 when states are computed and as 1 in meta.json.
    int stateVersion() const { return version.value_or(0); }
    int metaVersion() const { return version.value_or(1); }
};

class ContentManifest {
public:
    // Throws std::runtime_error for a manifest that is refused whole.
    static ContentManifest parse(const QByteArray& body, const PackKeyRules& rules);

    // In the manifest's order.
    const QList<std::pair<QString, PackEntry>>& entries() const { return entries_; }
    const PackEntry* find(const QString& key) const;
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    // One line per entry left out.
    const QStringList& problems() const { return problems_; }

private:
    QList<std::pair<QString, PackEntry>> entries_;
    QStringList problems_;
};

}  // namespace quillon
