#pragma once
// A file held in memory, passed between screens, actions and reports.
// Two values are equal when all six fields are, the bytes counting as equal
// only when both hold the very same buffer (not merely the same content).

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

struct LWUploadedFile {
    std::optional<QString> name;
    QByteArray bytes;
    std::optional<double> height;
    std::optional<double> width;
    std::optional<QString> blurHash;
    QString originalFilename;

    bool operator==(const LWUploadedFile& other) const;
    QString toString() const;
};

size_t qHash(const LWUploadedFile& file, size_t seed = 0);

}  // namespace quillon
