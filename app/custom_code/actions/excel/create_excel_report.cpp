/*
 * Turns a list of assessed results into an xlsx file held in memory. Each result becomes a row of
 * texts, libxlsxwriter writes the rows to a file in a temporary folder, and that file is read back
 * as the bytes for the caller. The writer's functions come from a shared table of pointers, whose
 * error is checked before any of them is called. An empty list ends early with no file, while the
 * failures checked along the way are thrown.
 */
#include "app/custom_code/actions/excel/create_excel_report.h"

#include "app/custom_code/actions/excel/xlsx_library.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

// Excel keeps at most this many characters in one cell.
constexpr qsizetype kMaxCellCharacters = 32767;

// Counts in UTF-16 units, as QString does. A cut must not split a surrogate pair, since half a
// pair has no valid UTF-8 form: with a high surrogate at index 32766, the text keeps 32766 units
// instead of 32767.
QByteArray cellText(const QString& text) {
    if (text.size() <= kMaxCellCharacters) return text.toUtf8();
    qsizetype cut = kMaxCellCharacters;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut).toUtf8();
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

}  // namespace

const QStringList& excelReportHeaders() {
    static const QStringList headers{u"FileName"_s,     u"InputText"_s,    u"ScoreContent"_s, u"ScoreExpression"_s,
                                     u"ScoreFluency"_s, u"ScoreOverall"_s, u"Remarks"_s,      u"RemarksChinese"_s};
    return headers;
}

// Cells are placed by position alone, so this order must stay in step with excelReportHeaders().
QStringList excelReportRow(const StudentResultStruct& r) {
    return {r.fileName(),
            r.inputText(),
            oneDecimal(r.scoreContent()),
            oneDecimal(r.scoreExpression()),
            oneDecimal(r.scoreFluency()),
            oneDecimal(r.scoreOverall()),
            r.remarks(),
            r.remarksChinese()};
}

std::optional<LWUploadedFile> createExcelReport(const QList<StudentResultStruct>& results, qint64 epochMs) {
    if (results.isEmpty()) {
        qInfo().noquote() << u"No results provided to generate the Excel report."_s;
        return std::nullopt;
    }
    const XlsxLibrary& xlsx = xlsxLibrary();
    // Must come before the first use of the table, whose pointers may still be null when the
    // library could not be loaded.
    if (!xlsx.error.isEmpty()) fail(u"workbooks cannot be written here: "_s + xlsx.error);
    // The folder and its contents are deleted when this object goes out of scope, also on a throw,
    // so the bytes have to be read before returning.
    QTemporaryDir dir;
    if (!dir.isValid()) fail(u"no temporary folder for the workbook: "_s + dir.errorString());
    const QByteArray path = QFile::encodeName(dir.filePath(u"report.xlsx"_s));
    QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = tmp.data();
    lxw_workbook* workbook = xlsx.newWorkbook(path.constData(), &options);
    if (!workbook) fail(u"the workbook could not be created"_s);
    lxw_worksheet* sheet = xlsx.addSheet(workbook, "Report");
    if (!sheet) {
        // Closing is also what frees the workbook, so it has to happen before the throw.
        xlsx.close(workbook);
        fail(u"the sheet could not be added"_s);
    }
    // The first failure sticks: it stops the remaining cells and rows and is kept until the
    // workbook is closed.
    lxw_error error = LXW_NO_ERROR;
    auto writeRow = [&](lxw_row_t row, const QStringList& cells) {
        for (int c = 0; c < cells.size() && error == LXW_NO_ERROR; ++c) {
            const QByteArray text = cellText(cells[c]);
            error = xlsx.writeString(sheet, row, lxw_col_t(c), text.constData(), nullptr);
        }
    };
    writeRow(0, excelReportHeaders());
    // Row 0 holds the headers, so result 0 goes to row 1.
    for (qsizetype i = 0; i < results.size() && error == LXW_NO_ERROR; ++i)
        writeRow(lxw_row_t(i + 1), excelReportRow(results[i]));
    // Runs even after a failed write, to free the workbook. The write error is reported ahead of a
    // close error because it came first.
    const lxw_error closeError = xlsx.close(workbook);
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(xlsx.errorText(error)));
    if (closeError != LXW_NO_ERROR) fail(QString::fromUtf8(xlsx.errorText(closeError)));

    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) fail(u"the workbook could not be read back: "_s + file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() returns an empty array when nothing could be read, so this also catches a failed
    // read.
    if (bytes.isEmpty()) fail(u"the workbook writer gave no bytes"_s);

    LWUploadedFile out;
    out.name = u"Student_Report_%1.xlsx"_s.arg(epochMs);
    out.bytes = bytes;
    out.originalFilename = QString();
    return out;
}

std::optional<LWUploadedFile> createExcelReport(const QList<StudentResultStruct>& results) {
    return createExcelReport(results, QDateTime::currentMSecsSinceEpoch());
}

}  // namespace quillon
