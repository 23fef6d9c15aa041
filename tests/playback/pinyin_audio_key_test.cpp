#include "app/custom_code/actions/playback/pinyin_audio_key.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(PinyinAudioKey, FollowsTheSyllableRule) {
    const struct {
        const char* pinyin;
        const char* file;
    } cases[] = {
        {"Lu:4", "lv4"},                                        // u: is written v, upper case lowered
        {"lv4", "lv4"},     {" LV4 ", "lv4"},                   // blanks around it trimmed
        {"nu:e4", "nve4"},  {"ma", "ma5"},                      // no tone digit: neutral tone
        {"ma5", "ma5"},     {"hao3", "hao3"}, {"ma6", "ma65"},  // 6 is no tone: 5 appended, a file that does not exist
        {"ma0", "ma05"},    {"   ", "5"},                       // blanks only are not empty: the key of "5"
        {"\tni3\n", "ni3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pinyinAudioKey(QString::fromUtf8(c.pinyin)),
                  QStringLiteral("assets/audios/pinyin/") + QLatin1String(c.file) + QStringLiteral(".mp3"))
            << c.pinyin;
    }
}

TEST(PinyinAudioKey, LeavesToneMarksAlone) {
    // Tone-marked pinyin is not converted; it asks for a file that is not shipped.
    EXPECT_EQ(pinyinAudioKey(QString::fromUtf8("lǜ")), QString::fromUtf8("assets/audios/pinyin/lǜ5.mp3"));
}

}  // namespace
}  // namespace quillon
