#pragma once
// Makes ZIP archives in memory for the tests and benchmarks, with libzip:
// files, folder entries and symbolic links, under any entry name (unsafe
// ones included).

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillon::test {

struct ZipItem {
    enum class Kind { File, Folder, Link };

    QString name;
    QByteArray data;  // a link's target for a link
    Kind kind = Kind::File;

    static ZipItem file(const QString& name, const QByteArray& data) { return {name, data, Kind::File}; }
    static ZipItem folder(const QString& name) { return {name, {}, Kind::Folder}; }
    static ZipItem link(const QString& name, const QByteArray& target) { return {name, target, Kind::Link}; }
};

// Throws std::runtime_error when libzip refuses an item.
QByteArray makeZip(const QList<ZipItem>& items);

}  // namespace quillon::test
