/*
 * Turns students into rows of text and those rows into the bytes of an xlsx file. The two steps
 * meet only in the list of string lists, so encodeWorkbook() knows nothing of students or scores.
 * The library writes to a file path, so encoding goes through a temporary folder and reads the
 * finished file back.
 */
#include "app/custom_code/widgets/batch_oral/batch_workbook.h"

#include "app/custom_code/actions/excel/xlsx_library.h"

#include <QFile>
#include <QTemporaryDir>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

const QStringList& batchWorkbookHeaders() {
    // The order here is the column order; batchWorkbookRows() must list its cells in the same one,
    // for students and for the average.
    static const QStringList headers{
        u"Student Name"_s,  u"File Name"_s,     u"Transcribed Text"_s, u"Score Content"_s,  u"Score Expression"_s,
        u"Score Fluency"_s, u"Score Overall"_s, u"Remarks (EN)"_s,     u"Remarks (中文)"_s,
    };
    return headers;
}

QString batchReportFileName(qint64 epochMs) { return u"Batch_Oral_Report_%1.xlsx"_s.arg(epochMs); }

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

QList<QStringList> batchWorkbookRows(const QList<BatchStudent>& students) {
    QList<QStringList> rows{batchWorkbookHeaders()};
    double content = 0, expression = 0, fluency = 0, overall = 0;
    for (const BatchStudent& s : students) {
        const StudentResultStruct r = s.result.value_or(StudentResultStruct());
        rows.append({s.displayName(), s.fileName, s.transcribedText.value_or(QString()), oneDecimal(r.scoreContent()),
                     oneDecimal(r.scoreExpression()), oneDecimal(r.scoreFluency()), oneDecimal(r.scoreOverall()),
                     r.remarks(), r.remarksChinese()});
        content += r.scoreContent();
        expression += r.scoreExpression();
        fluency += r.scoreFluency();
        overall += r.scoreOverall();
    }
    // The averages use the unrounded sums and divide by every student passed in, with or without a
    // result. Overall scores of 6, 7 and 7 give 20 / 3, written as 6.7.
    if (students.size() >= 2) {
        const double n = double(students.size());
        rows.append({QString(), QString(), u"AVG"_s, oneDecimal(content / n), oneDecimal(expression / n),
                     oneDecimal(fluency / n), oneDecimal(overall / n), QString(), QString()});
    }
    return rows;
}

namespace {

// Cuts a text to Excel's cell limit without splitting a surrogate pair.
QByteArray cellText(const QString& text) {
    if (text.size() <= kMaxCellCharacters) return text.toUtf8();
    QString cut;
    int characters = 0;
    // A surrogate pair counts as one character though it takes two units: after 32766 plain
    // letters an emoji still fits whole as the last character.
    for (qsizetype i = 0; i < text.size() && characters < kMaxCellCharacters; ++i, ++characters) {
        cut.append(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) cut.append(text.at(++i));
    }
    return cut.toUtf8();
}

}  // namespace

EncodedWorkbook encodeWorkbook(const QList<QStringList>& rows, const QString& sheetName) {
    EncodedWorkbook out;
    const XlsxLibrary& xlsx = xlsxLibrary();
    if (!xlsx.error.isEmpty()) {
        out.error = u"workbooks cannot be written here: "_s + xlsx.error;
        return out;
    }
    // The folder is deleted with its contents when dir goes out of scope, so the bytes must be
    // read before returning.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out.error = u"no temporary folder for the workbook: "_s + dir.errorString();
        return out;
    }
    const QByteArray path = QFile::encodeName(dir.filePath(u"workbook.xlsx"_s));
    // options.tmpdir points into this array, which must therefore live until the workbook is
    // closed.
    QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = tmp.data();
    lxw_workbook* workbook = xlsx.newWorkbook(path.constData(), &options);
    if (!workbook) {
        out.error = u"the workbook could not be created"_s;
        return out;
    }
    lxw_worksheet* sheet = xlsx.addSheet(workbook, sheetName.toUtf8().constData());
    if (!sheet) {
        xlsx.close(workbook);
        out.error = u"the sheet could not be added"_s;
        return out;
    }
    lxw_error writeError = LXW_NO_ERROR;
    for (int r = 0; r < rows.size() && writeError == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) continue;
            const QByteArray text = cellText(rows[r][c]);
            writeError = xlsx.writeString(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
            if (writeError != LXW_NO_ERROR) break;
        }
    }
    // Closing writes the file and frees the workbook, so it runs even after a failed write; the
    // write error, being the earlier one, is reported first.
    const lxw_error closeError = xlsx.close(workbook);
    if (writeError != LXW_NO_ERROR || closeError != LXW_NO_ERROR) {
        out.error = QString::fromUtf8(xlsx.errorText(writeError != LXW_NO_ERROR ? writeError : closeError));
        return out;
    }
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = u"the workbook could not be read back: "_s + file.errorString();
        return out;
    }
    out.bytes = file.readAll();
    return out;
}

}  // namespace quillon::batch_oral
