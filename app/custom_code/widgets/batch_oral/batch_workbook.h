#pragma once
// The batch workbook: one sheet "Batch Report" holding a header row, one row
// per completed student in list order and, for two or more students, an
// average row. Every cell is a text cell; scores are written with one decimal
// place. The workbook is written with libxlsxwriter.
//
// The rows are a pure function of the students; encoding is a pure function
// of the rows, safe to run on a worker thread.

#include "app/custom_code/widgets/batch_oral/batch_student.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon::batch_oral {

inline constexpr const char* kBatchSheetName = "Batch Report";
// Excel keeps at most this many characters in a cell; longer texts are cut.
inline constexpr int kMaxCellCharacters = 32767;

// "Student Name", "File Name", "Transcribed Text", the four score headers and the two remark headers.
const QStringList& batchWorkbookHeaders();

// "Batch_Oral_Report_<ms>.xlsx".
QString batchReportFileName(qint64 epochMs);

// A score as the workbook and the report show it: one decimal place (7 gives "7.0").
QString oneDecimal(double value);

// The header row, the student rows and, for two or more students, the "AVG" row.
QList<QStringList> batchWorkbookRows(const QList<BatchStudent>& students);

struct EncodedWorkbook {
    QByteArray bytes;
    // Why encoding failed; empty on success.
    QString error;
};

// Writes the rows into a new workbook whose one sheet has the given name and
// gives its bytes. Empty texts leave their cell empty.
EncodedWorkbook encodeWorkbook(const QList<QStringList>& rows,
                               const QString& sheetName = QLatin1String(kBatchSheetName));

}  // namespace quillon::batch_oral
