// The espeak-ng speech client with the real espeak-ng and fake players.

#include "app/custom_code/actions/playback/espeak_speech_engine.h"
#include "app/custom_code/actions/playback/playback_error.h"

#include "tests/playback/fake_playback.h"
#include "tests/support/test_helpers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Chinese tags share the Mandarin voice whether they use a hyphen, an underscore or no region,
// except zh-HK, which has its own. The English tags become voice names in lower case. Anything not
// shaped like a tag throws instead of falling back to a default voice.
TEST(EspeakSpeechEngine, LanguagesMapToVoices) {
    const struct {
        const char* tag;
        const char* voice;
    } cases[] = {
        {"zh-CN", "cmn-latn-pinyin"},
        {"zh", "cmn-latn-pinyin"},
        {"zh-TW", "cmn-latn-pinyin"},
        {"zh_Hans", "cmn-latn-pinyin"},
        {"zh-HK", "yue"},
        {"en-US", "en-us"},
        {"en", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EspeakSpeechEngine::voiceFor(QString::fromLatin1(c.tag)), QLatin1String(c.voice)) << c.tag;
    // Nothing but a language tag reaches the command line.
    for (const char* bad : {"", "device", "-w /etc/passwd", "zh-CN --stdout", "en;ls", "../x"})
        EXPECT_THROW(EspeakSpeechEngine::voiceFor(QString::fromLatin1(bad)), PlaybackError) << bad;
}

TEST(EspeakSpeechEngine, RateAndVolumeBecomeEspeakSettings) {
    // No player factory is needed, because building the argument list plays nothing.
    EspeakSpeechEngine engine(nullptr);
    engine.setSpeechRate(0.5);
    engine.setVolume(1.0);
    engine.setLanguage(QStringLiteral("zh-CN"));
    // The text to speak is not among the arguments; --stdin makes the program read it from
    // standard input.
    EXPECT_EQ(engine.arguments(QStringLiteral("/tmp/s.wav")),
              (QStringList{QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-s"),
                           QStringLiteral("175"), QStringLiteral("-a"), QStringLiteral("100"), QStringLiteral("-w"),
                           QStringLiteral("/tmp/s.wav"), QStringLiteral("--stdin")}));
    engine.setSpeechRate(0.0);
    engine.setVolume(0.25);
    // contains compares whole list elements, so "80" must be a complete argument. Rate 0 gives
    // speed 80, where 0.5 gave 175, and volume 0.25 gives 25 out of 100.
    EXPECT_TRUE(engine.arguments({}).contains(QStringLiteral("80")));
    EXPECT_TRUE(engine.arguments({}).contains(QStringLiteral("25")));
}

TEST(EspeakSpeechEngine, SpeaksIntoAFileThatThePlayerPlays) {
    auto journal = std::make_shared<test::PlaybackJournal>();
    auto players = std::make_shared<test::FakeAudioPlayerFactory>(journal);
    EspeakSpeechEngine engine(players);
    engine.setLanguage(QStringLiteral("zh-CN"));
    bool done = false;
    std::optional<QString> error;
    engine.speak(QString::fromUtf8("你好，我们去公园吧。"), [&](std::optional<QString> e) {
        done = true;
        error = e;
    });
    // The program runs in its own process, so the result arrives later through the callback, and
    // the test has to wait for it.
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 15000));
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(journal->lines, (QStringList{QStringLiteral("p1 load speech.wav"), QStringLiteral("p1 play"),
                                           QStringLiteral("p1 complete"), QStringLiteral("p1 release")}));
    // A WAV header alone is only some tens of bytes, so this size shows that sound was written.
    // The file is examined after playback, so it must still exist while the engine lives.
    EXPECT_GT(QFileInfo(players->player(0)->loadedPath()).size(), 1000);
}

TEST(EspeakSpeechEngine, FailuresAreReported) {
    auto journal = std::make_shared<test::PlaybackJournal>();
    auto players = std::make_shared<test::FakeAudioPlayerFactory>(journal);
    EspeakSpeechEngine missing(players, QStringLiteral("no-such-espeak-program"));
    // A program that can't be started is reported by a throw from speak itself, not through the
    // callback.
    EXPECT_THROW(missing.speak(QStringLiteral("hi"), [](std::optional<QString>) {}), PlaybackError);

    EspeakSpeechEngine unknownVoice(players);
    unknownVoice.setLanguage(QStringLiteral("xx-zz"));
    // The outer optional tells whether the callback ran, the inner one whether it brought an
    // error.
    std::optional<std::optional<QString>> outcome;
    unknownVoice.speak(QStringLiteral("hi"), [&](std::optional<QString> e) { outcome = e; });
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }, 15000));
    EXPECT_EQ(*outcome, QStringLiteral("espeak-ng failed (voice xx-zz)"));
    // An empty journal shows that no player was asked to load or play anything after the failure.
    EXPECT_TRUE(journal->lines.isEmpty());
}

}  // namespace
}  // namespace quillon
