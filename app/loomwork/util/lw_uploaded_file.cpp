/*
 * Compares, prints and hashes an uploaded file, with the address of its byte buffer standing for
 * the content in both equality and hash.
 */
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QHash>

namespace quillon {

bool LWUploadedFile::operator==(const LWUploadedFile& o) const {
    // QByteArray shares its buffer between copies, so a copied value stays equal until either side
    // is modified and detaches; the bytes themselves are not read.
    return name == o.name && bytes.constData() == o.bytes.constData() && bytes.size() == o.bytes.size() &&
           height == o.height && width == o.width && blurHash == o.blurHash && originalFilename == o.originalFilename;
}

QString LWUploadedFile::toString() const {
    auto opt = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); };
    auto num = [](const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    return QStringLiteral("LWUploadedFile(name: ") + opt(name) + QStringLiteral(", bytes: ") +
           QString::number(bytes.size()) + QStringLiteral(", height: ") + num(height) + QStringLiteral(", width: ") +
           num(width) + QStringLiteral(", blurHash: ") + opt(blurHash) + QStringLiteral(", originalFilename: ") +
           originalFilename + QStringLiteral(",)");
}

size_t qHash(const LWUploadedFile& f, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, f.name.value_or(QString()));
    // Hashes the address that operator== compares, so equal values get equal hashes. An absent
    // name hashes like an empty one, which is only a collision.
    seed = combine(seed, reinterpret_cast<quintptr>(f.bytes.constData()));
    seed = combine(seed, f.height.value_or(0.0));
    seed = combine(seed, f.width.value_or(0.0));
    seed = combine(seed, f.blurHash.value_or(QString()));
    seed = combine(seed, f.originalFilename);
    return seed;
}

}  // namespace quillon
