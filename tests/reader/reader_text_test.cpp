// The reader's cells, the timing pairing, the highlight step and the time text.

#include "app/custom_code/actions/reader/reader_lesson_content.h"
#include "app/custom_code/actions/reader/reader_playback.h"
#include "app/custom_code/actions/reader/reader_text_cells.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Each cell written as its kind and timing index: C0 (counted 0), P (punctuation), B (blank), N (line break).
QString shape(const QString& text) {
    QStringList out;
    for (const ReaderCell& c : readerCells(text)) {
        switch (c.kind) {
        case ReaderCellKind::lineBreak: out << QStringLiteral("N"); break;
        case ReaderCellKind::blank: out << QStringLiteral("B"); break;
        case ReaderCellKind::character:
            out << (c.punctuation ? QStringLiteral("P") : QStringLiteral("C%1").arg(c.timingIndex));
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

TEST(ReaderCells, PunctuationAndLineBreaksTakeNoTiming) {
    const struct {
        const char16_t* text;
        const char* cells;
    } cases[] = {
        {u"我，你\n他", "C0 P C1 N C2"},
        {u"一。二、三；四：五？六！七", "C0 P C1 P C2 P C3 P C4 P C5 P C6"},
        {u"\"书\"（书）《书》【书】…—·", "P C0 P P C1 P P C2 P P C3 P P P P"},
        // Curly quotes are written characters like any other and are counted.
        {u"“好”", "C0 C1 C2"},
        // CR LF: a blank, then the line break; ideographic space and U+FEFF are blanks.
        {u"甲\r\n乙\u3000丙\uFEFF丁", "C0 B N C1 B C2 B C3"},
        // Latin letters and digits are counted characters.
        {u"A1", "C0 C1"},
        // One code point is one cell: a character outside the BMP does not shift later timings.
        {u"𠀀他", "C0 C1"},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(QString::fromUtf16(c.text)), QString::fromLatin1(c.cells))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ReaderCells, CellsKeepTheirTextPositions) {
    const QString text = QStringLiteral("𠀀，他");
    const QList<ReaderCell> cells = readerCells(text);
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].text, QStringLiteral("𠀀"));
    EXPECT_EQ(cells[1].textPosition, 2);
    EXPECT_EQ(cells[2].textPosition, 3);
    // A text position maps to the timing of the counted character there.
    EXPECT_EQ(countedCharactersBefore(text, 0), 0);
    EXPECT_EQ(countedCharactersBefore(text, 3), 1);
    EXPECT_EQ(countedCharactersBefore(text, 99), 2);
    EXPECT_EQ(countedCharacters(text), 2);
}

TEST(ReaderHighlight, PositionFindsTheSpanThatHoldsIt) {
    const QList<CharacterTiming> timings = {
        {QStringLiteral("a"), 0ms, 300ms},
        {QStringLiteral("b"), 300ms, 600ms},
        {QStringLiteral("c"), 700ms, 900ms},
        {QStringLiteral("d"), 800ms, 1000ms},  // overlaps c: the earlier one wins
    };
    const struct {
        qint64 at;
        int index;
    } cases[] = {{0, 0},   {299, 0}, {300, 1}, {599, 1},   {600, -1}, {650, -1},
                 {700, 2}, {850, 2}, {950, 3}, {1000, -1}, {-5, -1}};
    for (const auto& c : cases) EXPECT_EQ(ReaderPlayback::timingIndexAt(timings, c.at), c.index) << c.at;
    EXPECT_EQ(ReaderPlayback::timingIndexAt({}, 10), -1);
}

TEST(ReaderHighlight, FormatDuration) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "00:00"}, {999, "00:00"}, {75000, "01:15"}, {(62 * 60 + 5) * 1000, "62:05"}, {-40, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(ReaderPlayback::formatDuration(c.ms), QString::fromLatin1(c.text));
}

TEST(ReaderTimingFile, TimesRoundAndBadFilesAreRefused) {
    const auto timings = ReaderLessonContent::timingsForText(
        R"({"timings":[{"character":"我","start_ms":99.4,"end_ms":120.5,"index":0},{"start_ms":-0.4}]})");
    ASSERT_EQ(timings.size(), 2);
    EXPECT_EQ(timings[0].start, 99ms);
    EXPECT_EQ(timings[0].end, 121ms);
    EXPECT_EQ(timings[1].start, 0ms);  // -0.4 rounds to 0
    EXPECT_TRUE(ReaderLessonContent::timingsForText(R"({})").isEmpty());

    for (const char* bad :
         {R"({"timings":[{"start_ms":0,"end_ms":10,"index":3.0}]})",
          R"({"timings":[{"start_ms":0,"end_ms":10,"index":"3"}]})", R"({"timings":[{"start_ms":"0","end_ms":10}]})",
          R"({"timings":[{"start_ms":-20,"end_ms":10}]})", R"({"timings":[{"start_ms":0,"end_ms":-1}]})",
          R"({"timings":{}})", R"([1,2])", "not json"})
        EXPECT_THROW(ReaderLessonContent::timingsForText(QByteArray(bad)), std::exception) << bad;
}

TEST(ReaderLessonContentSteps, ThemeAndVocabulary) {
    const struct {
        const char16_t* lesson;
        const char* theme;
    } cases[] = {
        {u"1A05 生日学校", "celebration"},  // celebration is tried before school
        {u"2B03 我的小猫", "animals"},
        {u"3A01 上学", "school"},
        {u"1A01 这个", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ReaderLessonContent::detectThemeAsset(QString::fromUtf16(c.lesson)),
            QStringLiteral("assets/images/reading_themes/theme_") + QLatin1String(c.theme) + QStringLiteral(".png"));

    const QStringList vocab =
        ReaderLessonContent::parseLessonVocab(nlohmann::ordered_json{{"data1", "（小）学生  你 (他)们\t我们 你"}});
    ASSERT_EQ(vocab.size(), 5);
    EXPECT_EQ(vocab.first(), QStringLiteral("小学生"));
    EXPECT_EQ(vocab.count(QStringLiteral("你")), 2);  // repeats are kept
    EXPECT_TRUE(ReaderLessonContent::parseLessonVocab(nlohmann::ordered_json::object()).isEmpty());
}

}  // namespace
}  // namespace quillon
