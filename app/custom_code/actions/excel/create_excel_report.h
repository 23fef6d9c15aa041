#pragma once
// The result workbook of the single-answer screens: one sheet "Report", a
// header row and one row of text cells per assessed answer, in list order.

#include "app/backend/schema/structs/student_result_struct.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quillon {

// The header row, in column order.
const QStringList& excelReportHeaders();

// One result as the row's texts (scores with one decimal place, absent values empty).
QStringList excelReportRow(const StudentResultStruct& result);

// The workbook "Student_Report_<epochMs>.xlsx" in memory; none (with a log
// line) for an empty list. A writer failure is raised as std::runtime_error.
std::optional<LWUploadedFile> createExcelReport(const QList<StudentResultStruct>& results, qint64 epochMs);
// The same, stamped with the current time.
std::optional<LWUploadedFile> createExcelReport(const QList<StudentResultStruct>& results);

}  // namespace quillon
