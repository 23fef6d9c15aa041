/*
 * Checks the Excel report by a round trip: createExcelReport turns results into workbook bytes and
 * readXlsx reads them back as rows of strings. The cases are a single result, ten results without
 * scores, a text over the cell limit and an empty list.
 */
#include "app/custom_code/actions/excel/create_excel_report.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// The order is part of the check, as the whole header row is compared. Columns 2 to 5 hold the
// scores and column 6 the remarks, which the tests below index by number.
const QStringList kHeaders{u"FileName"_s,     u"InputText"_s,    u"ScoreContent"_s, u"ScoreExpression"_s,
                           u"ScoreFluency"_s, u"ScoreOverall"_s, u"Remarks"_s,      u"RemarksChinese"_s};

TEST(ExcelReport, OneResultGivesHeadersAndOneTextRow) {
    StudentResultStruct r({.fileName = u"a.wav"_s,
                           .inputText = u"你好"_s,
                           .scoreContent = 8.0,
                           .scoreExpression = 7.0,
                           .scoreFluency = 0.0,
                           .scoreOverall = 15.0});
    const auto file = createExcelReport({r}, 1700000000123);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, u"Student_Report_1700000000123.xlsx"_s);
    EXPECT_TRUE(file->originalFilename.isEmpty());
    const auto sheet = quillon::test::readXlsx(file->bytes);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.sheetNames, QStringList{u"Report"_s});
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0], kHeaders);
    // The row is filled up to eight columns, so the comparison holds whether or not the reader
    // returns the empty remarks at the end.
    QStringList row = sheet.rows[1];
    while (row.size() < 8) row.append(QString());
    EXPECT_EQ(row, (QStringList{u"a.wav"_s, u"你好"_s, u"8.0"_s, u"7.0"_s, u"0.0"_s, u"15.0"_s, QString(), QString()}));
    for (const auto& [ref, t] : sheet.cellTypes) EXPECT_EQ(t, u"s"_s) << ref.toStdString();  // every cell is text
}

TEST(ExcelReport, AbsentScoresAreZeroAndNoTotalRow) {
    QList<StudentResultStruct> list;
    for (int i = 0; i < 10; ++i) list.append(StudentResultStruct({.remarks = u"r%1"_s.arg(i)}));
    const auto file = createExcelReport(list, 5);
    ASSERT_TRUE(file);
    const auto sheet = quillon::test::readXlsx(file->bytes);
    // One header and ten results make 11 rows; a total row would make 12. Row 10 is therefore the
    // last result, "r9".
    ASSERT_EQ(sheet.rows.size(), 11);
    EXPECT_EQ(sheet.rows[10].mid(2, 4), (QStringList{u"0.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s}));
    EXPECT_EQ(sheet.rows[10].value(6), u"r9"_s);
}

TEST(ExcelReport, TextLongerThanACellHoldsIsCutToTheCellLimit) {
    // An Excel cell holds at most 32767 characters, so 7233 of these 40000 are dropped from the
    // end.
    const QString longText(40000, u'字');
    const auto file = createExcelReport({StudentResultStruct({.inputText = longText})}, 5);
    ASSERT_TRUE(file);
    const auto sheet = quillon::test::readXlsx(file->bytes);
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[1].value(1), longText.left(32767));
}

TEST(ExcelReport, EmptyListGivesNone) { EXPECT_FALSE(createExcelReport({}, 1)); }

}  // namespace
}  // namespace quillon
