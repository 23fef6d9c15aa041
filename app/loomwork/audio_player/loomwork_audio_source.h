#pragma once
// One audio source of the player card: a path or URL, how to open it, and an
// optional title.

#include <QString>

#include <optional>

namespace quillon {

enum class AudioSourceKind { network, liveStream, file, asset };

struct LoomworkAudioSource {
    QString path;
    AudioSourceKind kind = AudioSourceKind::file;
    std::optional<QString> title;

    // Same path and kind (the title does not count: it never changes what plays).
    bool sameMedia(const LoomworkAudioSource& other) const { return path == other.path && kind == other.kind; }
};

}  // namespace quillon
