/*
 * Unpacks a workbook held in memory with libzip and walks three of its XML parts with
 * QXmlStreamReader. The parts are copied out and the archive is closed before parsing starts, so
 * the parsers work on their own byte arrays. Shared strings are parsed before the sheet, because a
 * cell of type "s" holds only an index into them. Success is marked at the very end, and each
 * early return leaves an error text instead.
 */
#include "tests/support/xlsx_reader.h"

#include <zip.h>

#include <QXmlStreamReader>

#include <optional>

namespace quillon::test {

using namespace Qt::StringLiterals;

namespace {

// A missing entry and a short read both give nullopt, while an entry of zero length gives an empty
// array, so callers can tell absent from empty.
std::optional<QByteArray> readEntry(zip_t* archive, const char* name) {
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0) return std::nullopt;
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (!f) return std::nullopt;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n != zip_int64_t(st.size)) return std::nullopt;
    return data;
}

// Column letters of a reference ("AB12") to a 0-based index, and its 1-based row.
std::pair<int, int> cellPosition(const QString& ref) {
    // Letters count as base-26 digits from A = 1: in "AB12", A gives 1 and B gives 1 * 26 + 2 =
    // 28, so the column is 27 and the row 12.
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    return {col - 1, ref.mid(i).toInt()};
}

QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si"_s) {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t"_s && inSi) {
            // Appends instead of assigning, because formatted text splits one shared string over
            // several t elements; readElementText also consumes the closing tag.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si"_s) {
            out.append(current);
            inSi = false;
        }
    }
    return out;
}

}  // namespace

XlsxContent readXlsx(const QByteArray& bytes) {
    XlsxContent out;
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It stays the caller's, and is needed until
    // zip_close.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
    if (!archive) {
        // A failed open leaves the source with the caller; a successful one hands it to the
        // archive, which frees it on closing.
        if (src) zip_source_free(src);
        out.error = u"not a zip package"_s;
        return out;
    }
    const auto workbook = readEntry(archive, "xl/workbook.xml");
    const auto sheet = readEntry(archive, "xl/worksheets/sheet1.xml");
    const auto strings = readEntry(archive, "xl/sharedStrings.xml");
    zip_close(archive);
    if (!workbook || !sheet) {
        out.error = u"workbook or first sheet missing"_s;
        return out;
    }
    QXmlStreamReader wr(*workbook);
    while (!wr.atEnd()) {
        wr.readNext();
        if (wr.isStartElement() && wr.name() == u"sheet"_s)
            out.sheetNames.append(wr.attributes().value(u"name"_s).toString());
    }
    // The shared strings part is optional: a workbook with only numbers or inline strings can lack
    // it.
    const QStringList shared = strings ? sharedStrings(*strings) : QStringList();

    QXmlStreamReader sr(*sheet);
    QString ref, type;
    while (!sr.atEnd()) {
        sr.readNext();
        if (sr.isStartElement() && sr.name() == u"c"_s) {
            ref = sr.attributes().value(u"r"_s).toString();
            type = sr.attributes().value(u"t"_s).toString();
            // Recorded at the cell's start, so a cell without a value appears here though it adds
            // nothing to the rows.
            out.cellTypes.append({ref, type});
        } else if (sr.isStartElement() && (sr.name() == u"v"_s || sr.name() == u"t"_s)) {
            const QString raw = sr.readElementText();
            const QString text = type == u"s"_s ? shared.value(raw.toInt()) : raw;
            const auto [col, row] = cellPosition(ref);
            while (out.rows.size() < row) out.rows.append(QStringList());
            // Rows and cells grow on demand: "C2" in an empty result makes two rows and gives the
            // second three cells, the first two empty.
            QStringList& cells = out.rows[row - 1];
            while (cells.size() <= col) cells.append(QString());
            cells[col] = text;
        }
    }
    if (sr.hasError()) {
        out.error = sr.errorString();
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace quillon::test
