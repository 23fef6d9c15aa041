#pragma once
// A reference to a mascot picture that a view loads: an app asset
// ("assets/..."), a local file, or a network address under the content
// server's mascot folder. The picture loader reads it; when it cannot, the
// view shows its fallback.

#include <QString>

namespace quillon {

struct MascotImageSource {
    enum class Kind { asset, file, network };
    Kind kind = Kind::asset;
    QString path;  // the asset path, the file's full path or the address

    static MascotImageSource asset(const QString& path) { return {Kind::asset, path}; }
    static MascotImageSource file(const QString& path) { return {Kind::file, path}; }
    static MascotImageSource network(const QString& address) { return {Kind::network, address}; }
    bool operator==(const MascotImageSource&) const = default;
};

}  // namespace quillon
