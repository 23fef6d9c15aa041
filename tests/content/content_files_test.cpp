// Reading the files of installed packs: segments.json and its cache, the
// character context, and the lesson recordings, timings and texts.

#include "tests/content/content_test_fixture.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace quillon;
using namespace quillon::test;

namespace {

// The tests write pack files by hand into the folders where the manager looks, then compare what
// it answers; no pack is downloaded.
class ContentFiles : public ContentTest {
protected:
    // Builds a path in the pack for year 2024 and series p. The name may hold a subfolder, as in
    // "orig/3A05.txt", since writeFile makes missing folders.
    QString file(const QString& grade, const QString& name) const {
        return packFolder("2024", "p", grade) + QLatin1Char('/') + name;
    }
};

TEST_F(ContentFiles, SegmentsComeFromTheFirstGradeThatHoldsThemAndStayCached) {
    BookContentManager& m = manager();
    // This early miss must not be remembered: the same year and series are asked for again below
    // and must then find a file.
    EXPECT_FALSE(m.readSegmentsJson("2024", "p"));
    // The folders of all six grades exist by now, although no pack has been installed.
    for (int g = 1; g <= 6; ++g) EXPECT_TRUE(QDir(packFolder("2024", "p", QString::number(g))).exists()) << g;

    // Grade 1 holds text that does not parse and grade 2 valid JSON of the wrong type. Each is
    // logged once and passed over, so the search goes on to grade 3 and the grade 5 file is not
    // used.
    writeFile(file("1", "segments.json"), "{broken");
    writeFile(file("2", "segments.json"), "[]");
    writeFile(file("3", "segments.json"), R"({"from":"grade 3"})");
    writeFile(file("5", "segments.json"), R"({"from":"grade 5"})");
    const auto found = m.readSegmentsJson("2024", "p");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)["from"], "grade 3");
    EXPECT_EQ(linesStartingWith("BookContentManager: segments.json parse error in grade 1 — "), 1);
    EXPECT_EQ(linesStartingWith(
                  "BookContentManager: segments.json parse error in grade 2 — segments.json is not a JSON object"),
              1);

    // With this file gone a new search would end at grade 5, so an answer equal to the first one
    // can only come from the cache.
    QFile::remove(file("3", "segments.json"));
    EXPECT_EQ(m.readSegmentsJson("2024", "p"), found);  // decoded once per year and series
    // The cached answer belongs to 2024 and p alone: another year finds nothing, and a series made
    // of path parts is refused.
    EXPECT_FALSE(m.readSegmentsJson("2015", "p"));
    EXPECT_FALSE(m.readSegmentsJson("2024", "../.."));
}

TEST_F(ContentFiles, ACharactersContextIsItsFirstSentenceAndItsWords) {
    // The 3A05 entries hold indexes that are missing, past the end (7 of five sentences), negative
    // or not whole numbers (1.0). None of these picks a sentence, but the words beside them still
    // count. The last character lies outside the 16-bit range, so a QString holds it as two units.
    const nlohmann::json segments = nlohmann::json::parse(R"({
      "3A05": {"segments": ["s0", "s1", "s2", "s3", "s4"], "chars": {
        "天": {"segments": [7], "ciyu": []},
        "地": {"segments": [7], "ciyu": ["天地"]},
        "人": {"segments": [2, 0]},
        "大": {"segments": [-1]},
        "小": {"segments": [1.0], "ciyu": ["大小", "小心"]},
        "上": {},
        "𠀀": {"segments": [3]}}},
      "3A06": [],
      "3A07": {"chars": {"天": {"segments": [0]}}},
      "4A01": {"segments": ["s"], "chars": []},
      "4A02": {"segments": [1], "chars": {"天": {"segments": [0]}}},
      "4A03": {"segments": ["s"], "chars": {"天": {"ciyu": [3]}}},
      "4A04": {"segments": ["s"], "chars": {"天": 1}}
    })");
    // An empty context means there is nothing to show. A context with an empty sentence means that
    // words were found without a usable sentence.
    struct Case {
        const char* lesson;
        const char* character;
        std::optional<CharContext> context;
    };
    // The sentence is the one named first in the list, not the lowest: [2, 0] gives "s2". An
    // unknown lesson or character, a lesson that is not an object (3A06) and a lesson without
    // sentences (3A07) count as having no context and do not throw.
    const QList<Case> cases{
        {"3A05", "天", std::nullopt},
        {"3A05", "地", CharContext{"", {"天地"}}},
        {"3A05", "人", CharContext{"s2", {}}},
        {"3A05", "大", std::nullopt},
        {"3A05", "小", CharContext{"", {"大小", "小心"}}},
        {"3A05", "上", std::nullopt},
        {"3A05", "𠀀", CharContext{"s3", {}}},
        {"3A05", "下", std::nullopt},
        {"3A06", "天", std::nullopt},
        {"3A07", "天", std::nullopt},
        {"9Z99", "天", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookContentManager::lookupCharContext(segments, c.lesson, QString::fromUtf8(c.character)), c.context)
            << c.lesson << " " << c.character;
    // Here the lesson is an object, but something inside has the wrong type: chars as a list, a
    // number as a sentence, a number as a word, a number as a character's entry. Each of these
    // throws instead of passing for a missing context.
    for (const char* lesson : {"4A01", "4A02", "4A03", "4A04"})
        EXPECT_THROW(BookContentManager::lookupCharContext(segments, lesson, "天"), std::runtime_error) << lesson;
}

TEST_F(ContentFiles, LessonFilesAreReadFromTheLessonsGradeOnly) {
    BookContentManager& m = manager();
    // The first digit of the code picks the grade, so 3A05 is looked for in grade 3 and this copy
    // in grade 1 must not be found.
    writeFile(file("1", "3A05.mp3"), "ID3");
    EXPECT_FALSE(m.audioFilePath("2024", "p", "3A05"));
    writeFile(file("3", "3A05.mp3"), "ID3");
    writeFile(file("3", "orig_audios/3A05.mp3"), "ID3");
    EXPECT_EQ(m.audioFilePath("2024", "p", "3A05"), file("3", "3A05.mp3"));
    EXPECT_EQ(m.origAudioFilePath("2024", "p", "3A05"), file("3", "orig_audios/3A05.mp3"));

    // An empty text is still a text to readText, which answers an empty string. resolveText goes
    // on to the next year instead: 2024 then 2015 gives the 2015 text, and 2024 alone gives
    // nothing.
    writeFile(file("3", "3A05.txt"), "");
    writeFile(packFolder("2015", "p", "3") + "/3A05.txt", "天地人");
    writeFile(file("3", "orig/3A05.txt"), "原文");
    writeFile(file("3", "3A05_timing.json"), R"({"timings":[]})");
    writeFile(file("3", "orig_timing/3A05_timing.json"), R"({"orig":1})");
    EXPECT_EQ(m.readText("2024", "p", "3A05"), QString(""));
    EXPECT_EQ(m.resolveText({"2024", "2015"}, "p", "3A05"), QStringLiteral("天地人"));
    EXPECT_FALSE(m.resolveText({"2024"}, "p", "3A05"));
    EXPECT_EQ(m.readOrigText("2024", "p", "3A05"), QStringLiteral("原文"));
    // 2015 has no timing file for this lesson, so the second year in the list supplies it.
    EXPECT_EQ(m.resolveTimingJson({"2015", "2024"}, "p", "3A05"), QStringLiteral(R"({"timings":[]})"));
    EXPECT_EQ(m.readOrigTimingJson("2024", "p", "3A05"), QStringLiteral(R"({"orig":1})"));
    EXPECT_FALSE(m.readTimingJson("2024", "p", "3A06"));

    // The bytes FF and FE never occur in UTF-8. Such a file throws, so a damaged text is not
    // mistaken for a missing one.
    writeFile(file("3", "3A07.txt"), "\xff\xfe bad");
    EXPECT_THROW(m.readText("2024", "p", "3A07"), std::runtime_error);

    // Parts from outside never become paths.
    writeFile(docs() + "/quill_content/books/2024/p/x.txt", "outside");
    for (const auto& [year, series, code] : QList<std::tuple<QString, QString, QString>>{{"2024", "..", "3A05"},
                                                                                         {"../../2024", "p", "3A05"},
                                                                                         {"2024", "p", "../x"},
                                                                                         {"2024", "p", ""},
                                                                                         {"2023", "p", "3A05"}})
        EXPECT_FALSE(m.readText(year, series, code))
            << year.toStdString() << series.toStdString() << code.toStdString();
    EXPECT_TRUE(m.gradeDir("..", "p", "3").isEmpty());
    EXPECT_TRUE(m.gradeDir("2024", "p", "7").isEmpty());
    EXPECT_EQ(m.gradeDir("2024", "pbase", "6"), packFolder("2024", "pbase", "6"));
    // The first key shows what joining would do: "../../x" put after quill_content/books/ leads to
    // x directly in the documents folder. The check after the loop makes sure that asking for its
    // version created nothing there.
    for (const char* bad : {"../../x", "2024/../3", "2024/p/3/4", "/abs/p/3", "2024/p/.."})
        EXPECT_EQ(m.cachedVersion(bad), -1) << bad;
    EXPECT_FALSE(QDir(docs() + "/x").exists());
}

}  // namespace
