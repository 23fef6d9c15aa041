// Stroke names, their syllables and sound, and the stroke count.

#include "app/custom_code/actions/handwriting/stroke_count.h"
#include "app/custom_code/actions/handwriting/stroke_name_audio.h"
#include "app/custom_code/actions/handwriting/stroke_names.h"
#include "app/custom_code/actions/handwriting/stroke_shape_analysis.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "tests/handwriting/handwriting_fixtures.h"
#include "tests/playback/fake_playback.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>

namespace quillon {
namespace {

StrokeTrace into(QStringList& lines) {
    return StrokeTrace([&lines](const QString& l) { lines.append(l); });
}

QStringList syllables(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }

// Textbook stroke names of 20 characters, checked by hand (not taken from the
// word database, whose names are computed from the medians), with the
// syllables each stroke is heard as on the write pad. Together they hold
// every kind of name: table rows, names only the decomposition knows (竖折撇
// is a row, 横折折折钩 a row cut to two zhe, 卧钩 heard as wan gou).
struct NamedCharacter {
    const char* zi;
    const char* names;
    std::vector<const char*> heard;  // one entry per stroke
};

const NamedCharacter kNamed[] = {
    {"十", "横 竖", {"heng2", "shu4"}},
    {"人", "撇 捺", {"pie3", "na4"}},
    {"口", "竖 横折 横", {"shu4", "heng2 zhe2", "heng2"}},
    {"习", "横折钩 点 提", {"heng2 zhe2 gou1", "dian3", "ti2"}},
    {"女", "撇点 撇 横", {"pie3 dian3", "pie3", "heng2"}},
    {"子", "横撇 竖钩 横", {"heng2 pie3", "shu4 gou1", "heng2"}},
    {"心", "点 卧钩 点 点", {"dian3", "wan1 gou1", "dian3", "dian3"}},
    {"马", "横折 竖折折钩 横", {"heng2 zhe2", "shu4 zhe2 zhe2 gou1", "heng2"}},
    {"乃", "横折折折钩 撇", {"heng2 zhe2 zhe2 gou1", "pie3"}},
    {"七", "横 竖弯钩", {"heng2", "shu4 wan1 gou1"}},
    {"我", "撇 横 竖钩 提 斜钩 撇 点", {"pie3", "heng2", "shu4 gou1", "ti2", "xie2 gou1", "pie3", "dian3"}},
    {"风", "撇 横斜钩 撇 点", {"pie3", "heng2 xie2 gou1", "pie3", "dian3"}},
    {"以", "竖提 点 撇 点", {"shu4 ti2", "dian3", "pie3", "dian3"}},
    {"山", "竖 竖折 竖", {"shu4", "shu4 zhe2", "shu4"}},
    {"专", "横 横 竖折撇 点", {"heng2", "heng2", "shu4 zhe2 pie3", "dian3"}},
    {"么", "撇 撇折 点", {"pie3", "pie3 zhe2", "dian3"}},
    {"九", "撇 横折弯钩", {"pie3", "heng2 zhe2 wan1 gou1"}},
    {"阳", "横撇弯钩 竖 竖 横折 横 横", {"heng2 pie3 wan1 gou1", "shu4", "shu4", "heng2 zhe2", "heng2", "heng2"}},
    {"没", "点 点 提 撇 横折弯 横撇 捺", {"dian3", "dian3", "ti2", "pie3", "heng2 zhe2 wan1", "heng2 pie3", "na4"}},
    {"计", "点 横折提 横 竖", {"dian3", "heng2 zhe2 ti2", "heng2", "shu4"}},
};

TEST(StrokeNames, TwentyCharactersAreHeardByTheirTextbookNames) {
    for (const NamedCharacter& c : kNamed) {
        // The shipped medians with the hand-checked names.
        ZiDataStruct zi = test::shippedCharacter(QString::fromUtf8(c.zi));
        zi.setStrokeNames(QString::fromUtf8(c.names));
        const auto strokes = static_cast<int>(c.heard.size());
        EXPECT_EQ(_getCurrentCharacterStrokeCount(&zi), strokes) << c.zi;
        const QStringList names = zi.strokeNames().split(QLatin1Char(' '));
        for (int k = 0; k < strokes; ++k) {
            QStringList lines;
            EXPECT_EQ(_getStrokeNamePinyinList(&zi, k, into(lines)), syllables(c.heard[k])) << c.zi << " stroke " << k;
            EXPECT_TRUE(lines.filter(QStringLiteral("Falling back")).isEmpty()) << c.zi << " stroke " << k;
            // The flash cards hear the same, except where their smaller table
            // and the missing zhe filter differ.
            const QString name = names[k];
            if (name == QStringLiteral("卧钩"))
                EXPECT_EQ(_getStrokeNamePinyin(name), syllables("gou1"));
            else if (name == QStringLiteral("横折折折钩"))
                EXPECT_EQ(_getStrokeNamePinyin(name), syllables("heng2 zhe2 zhe2 zhe2 gou1"));
            else
                EXPECT_EQ(_getStrokeNamePinyin(name), syllables(c.heard[k])) << c.zi << " stroke " << k;
        }
    }
}

TEST(StrokeNames, StoredNamesAreSplitLookedUpOrDecomposed) {
    const auto heard = [](const char* names, int k) {
        const ZiDataStruct zi({.zi = QStringLiteral("x"), .strokeNames = QString::fromUtf8(names)});
        return _getStrokeNamePinyinList(&zi, k);
    };
    EXPECT_EQ(heard("横 竖", 1), syllables("shu4"));
    EXPECT_EQ(heard("横  竖", 1), syllables("shu4"));  // empty parts do not count
    EXPECT_EQ(heard("竖折弯钩", 0), syllables("shu4 zhe2 wan1 gou1"));
    EXPECT_EQ(_getStrokeNamePinyin(QStringLiteral("竖折弯钩")), syllables("shu4 zhe2 wan1 gou1"));
    EXPECT_EQ(heard("横折折折", 0), syllables("heng2 zhe2 zhe2"));
    EXPECT_EQ(_getStrokeNamePinyin(QStringLiteral("横折折折")), syllables("heng2 zhe2 zhe2 zhe2"));

    // 卧 alone is no name: the write pad names the stroke from its median,
    // the flash cards fall back to heng2.
    QStringList lines;
    const ZiDataStruct wo({.zi = QStringLiteral("一"),
                           .medians = QStringLiteral("[[[100,500],[300,500],[500,500],[700,500],[900,500]]]"),
                           .strokeNames = QStringLiteral("卧")});
    EXPECT_EQ(_getStrokeNamePinyinList(&wo, 0, into(lines)), syllables("heng2"));
    EXPECT_EQ(lines.filter(QStringLiteral("Unknown Chinese stroke name: 卧")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Falling back to algorithmic stroke detection for stroke 0")).size(), 1);
    EXPECT_EQ(_getStrokeNamePinyin(QStringLiteral("卧")), syllables("heng2"));

    // Beyond the stored names the median decides; with no record at all the
    // pupil hears heng2.
    const ZiDataStruct ten(
        {.zi = QStringLiteral("十"),
         .medians = QStringLiteral("[[[100,500],[900,500]],[[500,900],[500,700],[500,500],[500,300],[500,100]]]"),
         .strokeNames = QStringLiteral("横")});
    EXPECT_EQ(_getStrokeNamePinyinList(&ten, 1), syllables("shu4"));
    EXPECT_EQ(_getStrokeNamePinyinList(nullptr, 0), syllables("heng2"));
    EXPECT_EQ(_getStrokeNamePinyinList(&ten, 7), syllables("heng2"));
}

TEST(StrokeNames, RedundantZheIsDroppedFromRunsOfThreeOrMore) {
    const auto words = [](const char* s) { return QString::fromUtf8(s).split(QLatin1Char(' ')); };
    EXPECT_EQ(_filterStrokeNameForAudio(words("heng zhe zhe zhe gou")), words("heng zhe zhe gou"));
    EXPECT_EQ(_filterStrokeNameForAudio(words("zhe zhe zhe zhe")), words("zhe zhe"));
    EXPECT_EQ(_filterStrokeNameForAudio(words("heng zhe zhe gou")), words("heng zhe zhe gou"));
    EXPECT_EQ(_filterStrokeNameForAudio(words("Zhe zhe zhe")), words("Zhe zhe zhe"));  // case-sensitive
}

StrokePoints gridPoints(std::initializer_list<QPoint> points) {
    StrokePoints out;
    for (const QPoint p : points) out.append(QPointF(p.x() / 1024.0, 1 - p.y() / 1024.0));
    return out;
}

TEST(StrokeNames, ShapeAnalysisOfMedians) {
    const auto join = [](const QStringList& l) { return l.join(QLatin1Char(' ')); };
    EXPECT_EQ(join(_analyzeStrokeSegments(gridPoints({{100, 500}, {300, 500}, {500, 500}, {700, 500}, {900, 500}}))),
              QStringLiteral("heng"));
    EXPECT_EQ(join(_analyzeStrokeSegments(gridPoints({{500, 900}, {500, 700}, {500, 500}, {500, 300}, {500, 100}}))),
              QStringLiteral("shu"));
    EXPECT_EQ(join(_analyzeStrokeSegments(gridPoints({{500, 500}, {550, 450}, {600, 400}}))), QStringLiteral("dian"));
    EXPECT_EQ(join(_analyzeStrokeSegments(gridPoints({{500, 500}}))), QStringLiteral("dian"));
    // Right, then down: the second segment is named wan and removed again.
    EXPECT_EQ(join(_analyzeStrokeSegments(gridPoints({{100, 800},
                                                      {250, 800},
                                                      {400, 800},
                                                      {550, 800},
                                                      {700, 800},
                                                      {800, 800},
                                                      {800, 650},
                                                      {800, 500},
                                                      {800, 350},
                                                      {800, 200},
                                                      {800, 100}}))),
              QStringLiteral("heng zhe"));

    // Records that cannot be read give heng, with a trace line for errors.
    QStringList lines;
    const ZiDataStruct broken({.zi = QStringLiteral("x"), .medians = QStringLiteral("[[[1]]")});
    EXPECT_EQ(_getFullStrokeNameAlgorithmic(&broken, 0, into(lines)), QStringLiteral("heng"));
    EXPECT_EQ(lines.filter(QStringLiteral("Error getting stroke name: ")).size(), 1);
    const ZiDataStruct onePoint({.zi = QStringLiteral("x"), .medians = QStringLiteral("[[[500,500]],[[1],[2]]]")});
    EXPECT_EQ(_getFullStrokeNameAlgorithmic(&onePoint, 0), QStringLiteral("dian"));
    EXPECT_EQ(_getFullStrokeNameAlgorithmic(&onePoint, 1), QStringLiteral("heng"));  // a point of one number
    EXPECT_EQ(_getFullStrokeNameAlgorithmic(nullptr, 0), QStringLiteral("heng"));
}

TEST(StrokeCount, MediansCountOtherwiseTheTable) {
    const ZiDataStruct none({.zi = QStringLiteral("国")});
    EXPECT_EQ(_getCurrentCharacterStrokeCount(&none), 8);
    const ZiDataStruct other({.zi = QStringLiteral("天")});
    EXPECT_EQ(_getCurrentCharacterStrokeCount(&other), 5);
    EXPECT_EQ(_getCurrentCharacterStrokeCount(nullptr), 5);
    const ZiDataStruct empty({.zi = QStringLiteral("国"), .medians = QStringLiteral("[]")});
    EXPECT_EQ(_getCurrentCharacterStrokeCount(&empty), 0);
    const ZiDataStruct shipped = test::shippedCharacter(QStringLiteral("国"));
    EXPECT_EQ(_getCurrentCharacterStrokeCount(&shipped), 8);

    // Medians that are no list: traced at each attempt, then the table.
    QStringList lines;
    const ZiDataStruct bad({.zi = QStringLiteral("雨"), .medians = QStringLiteral("{}")});
    EXPECT_EQ(_getCurrentCharacterStrokeCount(&bad, into(lines)), 8);
    EXPECT_EQ(lines.filter(QStringLiteral("Error parsing medians for stroke count: ")).size(), 2);
    // The estimate reads the current record first, whatever character it is given.
    EXPECT_EQ(_estimateStrokeCount(&shipped, QStringLiteral("一")), 8);
    EXPECT_EQ(_estimateStrokeCount(nullptr, QStringLiteral("一")), 1);
}

TEST(StrokeNameAudio, SyllablesPlayThroughThePinyinSequencePlayer) {
    auto journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService service(std::make_shared<test::FakeAudioPlayerFactory>(journal),
                            std::make_shared<test::FakeSpeechEngineFactory>(journal),
                            std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; });
    service.setAssetsFolder(QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets")));
    const PinyinSequencePlayer player = [&service](QStringList s) { return service.playPinyinSequenceWithOverlap(s); };

    const ZiDataStruct zi({.zi = QStringLiteral("习"), .strokeNames = QStringLiteral("横折钩 点 提")});
    QStringList lines;
    QCoro::waitFor(_playStrokeNameAudio(&zi, 0, player, into(lines)));
    EXPECT_EQ(journal->lines.filter(QStringLiteral(" load ")),
              (QStringList{QStringLiteral("p1 load heng2.mp3"), QStringLiteral("p2 load zhe2.mp3"),
                           QStringLiteral("p3 load gou1.mp3")}));
    EXPECT_EQ(lines.filter(QStringLiteral("Playing stroke sounds: [heng2, zhe2, gou1] for stroke 0")).size(), 1);

    // A failing player does not fail the call.
    const PinyinSequencePlayer failing = [](QStringList) -> QCoro::Task<> {
        throw std::runtime_error("no audio device");
        co_return;
    };
    EXPECT_NO_THROW(QCoro::waitFor(_playStrokeNameAudio(&zi, 1, failing)));
}

}  // namespace
}  // namespace quillon
