// The batch workbook read back from its bytes (sheet, headers, rows, the
// average row only for two or more students), and the download flow with
// its fallbacks.

#include "app/custom_code/widgets/batch_oral/batch_workbook.h"
#include "tests/batch_oral/batch_test_fixture.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace quillon::batch_oral {
namespace {

using batch_test::BatchFixture;
using quillon::test::readXlsx;

// Builds a student already in the completed state, without running the scoring flow. overall is
// taken as given and not summed from the other three, so a caller may pass 1, 1, 1 and 2. The
// remarks are the same for each student.
BatchStudent completed(const QString& fileName, double content, double expression, double fluency, double overall,
                       const QString& transcript = u"我喜欢上学"_s) {
    BatchStudent s;
    s.id = u"student_1_"_s + fileName;
    s.fileName = fileName;
    s.transcribedText = transcript;
    // The transcript goes into both the student and the result, so tests built on this helper do
    // not tell which of the two fills the text column.
    s.setCompleted(StudentResultStruct({.fileName = fileName,
                                        .inputText = transcript,
                                        .scoreContent = content,
                                        .scoreExpression = expression,
                                        .scoreFluency = fluency,
                                        .scoreOverall = overall,
                                        .remarks = u"- Clear"_s,
                                        .remarksChinese = u"- 清楚"_s}));
    return s;
}

TEST(BatchWorkbookTest, OneStudentGivesHeaderAndOneRowWithoutAverage) {
    // The name has two dots on purpose: only the last suffix comes off, so p1.c.wav must show as
    // p1.c and not as p1.
    const auto encoded = encodeWorkbook(batchWorkbookRows({completed(u"p1.c.wav"_s, 4, 3, 0, 7)}));
    ASSERT_TRUE(encoded.error.isEmpty()) << encoded.error.toStdString();
    const auto x = readXlsx(encoded.bytes);
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(x.sheetNames, QStringList{u"Batch Report"_s});
    // Header plus one student. This is an ASSERT because the rows are indexed next, and a shorter
    // list must end the test here.
    ASSERT_EQ(x.rows.size(), 2);
    EXPECT_EQ(x.rows[0], (QStringList{u"Student Name"_s, u"File Name"_s, u"Transcribed Text"_s, u"Score Content"_s,
                                      u"Score Expression"_s, u"Score Fluency"_s, u"Score Overall"_s, u"Remarks (EN)"_s,
                                      u"Remarks (中文)"_s}));
    EXPECT_EQ(x.rows[1], (QStringList{u"p1.c"_s, u"p1.c.wav"_s, u"我喜欢上学"_s, u"4.0"_s, u"3.0"_s, u"0.0"_s, u"7.0"_s,
                                      u"- Clear"_s, u"- 清楚"_s}));
    // Type s marks a shared string in the sheet XML. Scores are stored as text too, which is how
    // 4.0 keeps its decimal place.
    for (const auto& [ref, type] : x.cellTypes) EXPECT_EQ(type, u"s"_s) << ref.toStdString();  // text cells only
}

TEST(BatchWorkbookTest, TwoStudentsGetTheAverageRow) {
    const auto encoded =
        encodeWorkbook(batchWorkbookRows({completed(u"a.wav"_s, 8, 7, 0, 15), completed(u"b.mp3"_s, 5, 6.5, 3, 11.5)}));
    const auto x = readXlsx(encoded.bytes);
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    ASSERT_EQ(x.rows.size(), 4);
    EXPECT_EQ(x.rows[1][0], u"a"_s);
    EXPECT_EQ(x.rows[2][0], u"b"_s);
    // A, B, H and I stay empty; the averages carry one decimal place.
    EXPECT_EQ(x.rows[3], (QStringList{QString(), QString(), u"AVG"_s, u"6.5"_s, u"6.8"_s, u"1.5"_s, u"13.3"_s}));
}

TEST(BatchWorkbookTest, MissingScoresAndTextsAreZeroAndEmpty) {
    BatchStudent s;
    // Taking the suffix off would leave no name at all, so the whole file name is expected as the
    // student name.
    s.fileName = u".mp3"_s;
    s.setCompleted(StudentResultStruct());
    // Checked before encoding, so the empty trailing cells are still in the list and the row has
    // all nine columns.
    const QList<QStringList> rows = batchWorkbookRows({s});
    EXPECT_EQ(rows[1], (QStringList{u".mp3"_s, u".mp3"_s, QString(), u"0.0"_s, u"0.0"_s, u"0.0"_s, u"0.0"_s, QString(),
                                    QString()}));
    EXPECT_EQ(batchReportFileName(1700000000123), u"Batch_Oral_Report_1700000000123.xlsx"_s);
}

TEST(BatchWorkbookTest, OverlongTextIsCutToTheCellLimit) {
    // This character takes one UTF-16 unit, so QString's size equals the number of characters and
    // the text is exactly ten over the limit.
    const QString longText = QString(kMaxCellCharacters + 10, u'字');
    const auto encoded = encodeWorkbook(batchWorkbookRows({completed(u"a.wav"_s, 1, 1, 1, 2, longText)}));
    ASSERT_TRUE(encoded.error.isEmpty()) << encoded.error.toStdString();
    const auto x = readXlsx(encoded.bytes);
    ASSERT_TRUE(x.ok);
    // Exactly the limit: the text is shortened rather than dropped, and no mark is added after the
    // cut.
    EXPECT_EQ(x.rows[1][2].size(), kMaxCellCharacters);
}

// Each test starts from a finished batch of three students, two completed and one failed, with an
// empty notice list.
class BatchDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.addStudents({u"p1.c.wav"_s, u"b.wav"_s, u"zz.wav"_s});
        // Must be set before runToEnd. The good reply leaves out the fluency score, and such a
        // student still has to count as completed.
        f.scoringContent = [](const QString& prompt) -> QString {
            if (prompt.contains(u"zz.wav"_s)) return u"no json here"_s;  // zz fails
            return u"{\"score-content\": 4, \"score-expression\": 3, \"score-overall\": 7}"_s;
        };
        f.runToEnd();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on two
        // completed students.
        ASSERT_EQ(f.controller->completedCount(), 2);
        // Drops the notices of the run itself, so index 0 in a test is the first notice of the
        // download.
        f.services->notices.clear();
    }
    BatchFixture f;
};

TEST_F(BatchDownloadTest, SavesTheCompletedStudentsThroughTheSaver) {
    QCoro::waitFor(f.controller->downloadReport());
    // The name is built from the fixture's clock, which makes it predictable.
    EXPECT_EQ(f.services->savedName, u"Batch_Oral_Report_%1.xlsx"_s.arg(f.clock.epochMs()));
    const auto x = readXlsx(f.services->savedBytes);
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    // Header, two students and the average; the failed zz.wav gets no row.
    ASSERT_EQ(x.rows.size(), 4);
    EXPECT_EQ(x.rows[1].mid(0, 2), (QStringList{u"p1.c"_s, u"p1.c.wav"_s}));
    EXPECT_EQ(x.rows[1][2], u"改:转录:p1.c.wav"_s);
    EXPECT_EQ(x.rows[1][6], u"7.0"_s);
    EXPECT_EQ(x.rows[2][0], u"b"_s);
    EXPECT_EQ(x.rows[3][2], u"AVG"_s);
    ASSERT_EQ(f.services->notices.size(), 1);
    EXPECT_EQ(f.services->notices[0].message, u"Report generated: 2 student(s)"_s);
    EXPECT_EQ(f.services->notices[0].kind, NoticeKind::success);
    EXPECT_EQ(f.services->notices[0].durationMs, 2000);
}

TEST_F(BatchDownloadTest, SaverFailureFallsBackToTheDocumentsFolder) {
    f.services->saverFails = true;
    QCoro::waitFor(f.controller->downloadReport());
    // The fake saver notes the name and bytes even when it fails, so they can be compared with the
    // file written instead.
    const QString path = f.documents.path() + u"/"_s + f.services->savedName;
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), f.services->savedBytes);
    ASSERT_EQ(f.services->notices.size(), 2);
    EXPECT_EQ(f.services->notices[1].message, u"Report saved to: "_s + path);
    EXPECT_EQ(f.services->notices[1].kind, NoticeKind::success);
    EXPECT_EQ(f.services->notices[1].durationMs, 6000);
}

TEST_F(BatchDownloadTest, BothSavesFailingSaysSo) {
    f.services->saverFails = true;
    // QFile creates no folders, so opening a file under this path fails and the second way of
    // saving is lost too.
    f.services->documents = f.documents.path() + u"/missing/folder"_s;
    QCoro::waitFor(f.controller->downloadReport());
    ASSERT_EQ(f.services->notices.size(), 2);
    EXPECT_EQ(f.services->notices[1].message, u"Could not save report. Try web version."_s);
    EXPECT_EQ(f.services->notices[1].kind, NoticeKind::failure);
}

TEST(BatchDownloadEmptyTest, NothingCompletedHasNothingToExport) {
    BatchFixture f;
    // The student is added but the batch is never run, so nothing is completed.
    f.addStudents({u"a.wav"_s});
    QCoro::waitFor(f.controller->downloadReport());
    ASSERT_EQ(f.services->notices.size(), 1);
    EXPECT_EQ(f.services->notices[0].message, u"No completed assessments to export."_s);
    EXPECT_EQ(f.services->notices[0].kind, NoticeKind::request);
    // An empty name shows that the saver was not reached, since the fake notes the name even for a
    // failed save.
    EXPECT_TRUE(f.services->savedName.isEmpty());
}

}  // namespace
}  // namespace quillon::batch_oral
