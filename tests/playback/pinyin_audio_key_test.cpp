#include "app/custom_code/actions/playback/pinyin_audio_key.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(PinyinAudioKey, NormalisesASyllable) {
    const struct {
        const char* pinyin;
        const char* file;
    } cases[] = {
        {"Lu:4", "lv4"},   {"lv4", "lv4"},   {" LV4 ", "lv4"},        // u: is v, upper case lowered, blanks trimmed
        {"nu:e4", "nve4"}, {"lü4", "lv4"},   {"ma", "ma5"},           // ü is v; no tone digit: neutral tone
        {"ma5", "ma5"},    {"hao3", "hao3"}, {"\tni3\n", "ni3"},
        {"zhuang1", "zhuang1"},                                       // the longest syllable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pinyinAudioKey(QString::fromUtf8(c.pinyin)),
                  QStringLiteral("assets/audios/pinyin/") + QLatin1String(c.file) + QStringLiteral(".mp3"))
            << c.pinyin;
    }
}

TEST(PinyinAudioKey, RefusesWhatIsNoToneNumberedSyllable) {
    // Each of these would otherwise become a file name of its own.
    for (const char* pinyin : {"ma6", "ma0", "   ", "mā", "dà", "ni3 hao3", "ni3,hao3", "ni3/hao3", "../../x1",
                               "a\\b1", "zhuangg1", "ma12", "1", "m_a1", "ma1.mp3", "ｍａ1"}) {
        EXPECT_EQ(pinyinAudioKey(QString::fromUtf8(pinyin)), std::nullopt) << pinyin;
        EXPECT_EQ(pinyinSyllable(QString::fromUtf8(pinyin)), std::nullopt) << pinyin;
    }
    EXPECT_EQ(pinyinAudioKey(QString(100000, QLatin1Char('a'))), std::nullopt);
    EXPECT_EQ(pinyinAudioKey(QString(63, QLatin1Char(' ')) + QStringLiteral("a1")), std::nullopt);
}

}  // namespace
}  // namespace quillon
