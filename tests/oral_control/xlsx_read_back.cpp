/*
 * Unpacks a workbook held in memory with libzip and turns its XML parts into plain text lists. The
 * needed parts are copied out first and the archive is closed, then each part is parsed on its
 * own. Shared strings are read before the sheet because cells refer to them by index.
 */
#include "tests/oral_control/xlsx_read_back.h"

#include <zip.h>

#include <QXmlStreamReader>

#include <optional>

namespace quillon::oral_test {

using namespace Qt::StringLiterals;

namespace {

// Gives nullopt for a part that is absent, won't open or reads short, so an empty part stays
// distinct from a missing one.
std::optional<QByteArray> entry(zip_t* archive, const char* name) {
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0) return std::nullopt;
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (!f) return std::nullopt;
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n != zip_int64_t(st.size)) return std::nullopt;
    return data;
}

}  // namespace

XlsxSheet readXlsxBack(const QByteArray& bytes) {
    XlsxSheet out;
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer; it reads straight from bytes, which must outlive
    // the archive.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
    if (!archive) {
        // libzip takes over the source only when the open succeeds, so it is freed here only after
        // a failed open.
        if (src) zip_source_free(src);
        out.error = u"not a zip package"_s;
        return out;
    }
    const auto workbook = entry(archive, "xl/workbook.xml");
    const auto sheet = entry(archive, "xl/worksheets/sheet1.xml");
    const auto strings = entry(archive, "xl/sharedStrings.xml");
    zip_close(archive);
    if (!workbook || !sheet) {
        out.error = u"workbook part missing"_s;
        return out;
    }
    QXmlStreamReader wr(*workbook);
    while (!wr.atEnd())
        if (wr.readNext() == QXmlStreamReader::StartElement && wr.name() == u"sheet"_s)
            out.sheetNames.append(wr.attributes().value(u"name"_s).toString());

    QStringList shared;
    if (strings) {
        QXmlStreamReader r(*strings);
        while (!r.atEnd()) {
            r.readNext();
            // One slot per si keeps the indexes right; several t runs inside it are joined, so
            // "Ab" and "c" become "Abc".
            if (r.isStartElement() && r.name() == u"si"_s) shared.append(QString());
            else if (r.isStartElement() && r.name() == u"t"_s && !shared.isEmpty()) shared.last() += r.readElementText();
        }
    }
    QXmlStreamReader sr(*sheet);
    QString ref, type;
    while (!sr.atEnd()) {
        sr.readNext();
        if (sr.isStartElement() && sr.name() == u"c"_s) {
            ref = sr.attributes().value(u"r"_s).toString();
            type = sr.attributes().value(u"t"_s).toString();
            out.cellTypes.append(type);
        } else if (sr.isStartElement() && (sr.name() == u"v"_s || sr.name() == u"t"_s)) {
            const QString raw = sr.readElementText();
            // The letters are read as a base-26 number with A as 1: for "AB12", A gives 1, B gives
            // 1 * 26 + 2 = 28, and the row is 12, so the text lands in rows[11][27].
            int col = 0, i = 0;
            while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
            const int row = ref.mid(i).toInt();
            while (out.rows.size() < row) out.rows.append(QStringList());
            QStringList& cells = out.rows[row - 1];
            while (cells.size() < col) cells.append(QString());
            // Type "s" holds an index into the shared strings, and an index outside the list gives
            // an empty text.
            cells[col - 1] = type == u"s"_s ? shared.value(raw.toInt()) : raw;
        }
    }
    if (sr.hasError()) out.error = sr.errorString();
    return out;
}

}  // namespace quillon::oral_test
