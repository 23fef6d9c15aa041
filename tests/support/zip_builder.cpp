/*
 * Writes the items into an archive that libzip keeps in a memory buffer, then reads the finished
 * bytes back from that buffer. The buffer source must outlive the archive, so an extra reference
 * is held on it from before the open until the end. Nothing is written until zip_close, and
 * failures before or during it release the buffer and throw.
 */
#include "tests/support/zip_builder.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quillon::test {

QByteArray makeZip(const QList<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error("cannot make a ZIP buffer");
    // Opening hands one reference to the archive and zip_close drops it; this second one keeps the
    // written bytes readable.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        throw std::runtime_error("cannot open a ZIP buffer");
    }
    for (const ZipItem& item : items) {
        const QByteArray name = item.name.toUtf8();
        zip_int64_t index = -1;
        if (item.kind == ZipItem::Kind::Folder) {
            QByteArray folder = name;
            // libzip adds the trailing slash itself, so "docs" and "docs/" name the same entry.
            if (folder.endsWith('/')) folder.chop(1);
            index = zip_dir_add(archive, folder.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the bytes when the archive is written and then frees them.
            void* copy = std::malloc(std::size_t(qMax<qsizetype>(1, item.data.size())));
            // An empty item still has a one-byte block, since malloc(0) may return null; the size
            // given to libzip stays 0.
            std::memcpy(copy, item.data.constData(), std::size_t(item.data.size()));
            zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(item.data.size()), 1);
            // With the overwrite flag a repeated file name replaces the earlier entry, whereas a
            // repeated folder is refused.
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // The archive takes the source over only when the add succeeds.
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            zip_source_free(target);
            throw std::runtime_error("libzip refused the entry " + item.name.toStdString());
        }
        // A link is stored like a file whose data is the target path. The Unix mode in the upper
        // 16 bits, symbolic link with all permission bits, is what marks it.
        if (item.kind == ZipItem::Kind::Link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    if (zip_close(archive) != 0) {
        zip_source_free(target);
        throw std::runtime_error("cannot write the ZIP");
    }
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(stat.size));
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

}  // namespace quillon::test
