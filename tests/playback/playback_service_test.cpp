/*
 * Checks the playback service against fakes that write loads, plays, releases, sleeps and speech
 * calls as lines into one shared journal, so a test compares the exact order of events instead of
 * listening to sound. The fixture fills a temporary asset folder and builds the service on the
 * fakes; a test then switches on faults or changes the stored voice and runs the service's tasks
 * to their end with QCoro::waitFor. Players are numbered p1, p2 and so on as they are created, so
 * the expected lines also show whether one was reused. Failures are looked for in the captured
 * log, since the play and speak calls are expected to return normally.
 */
#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/loomwork/util/assets.h"

#include "tests/playback/fake_playback.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeAudioPlayerFactory;
using test::FakePlaybackTimer;
using test::FakeSpeechEngineFactory;
using test::LogCapture;
using test::PlaybackJournal;

// The members are built in the order they are declared, so the journal has to stand before the
// factories that take it, and the factories and storedVoice before the service.
class PlaybackServiceTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so player numbers start again at p1 and files
    // written by one test do not reach the next.
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
        ASSERT_TRUE(assets.isValid());
        // These are the recordings that exist. qx4.mp3 and win.mp3 are absent on purpose of the
        // tests below that need a missing file, so adding either here would break them.
        for (const char* key :
             {"assets/audios/pinyin/lv4.mp3", "assets/audios/pinyin/ma5.mp3", "assets/audios/pinyin/ni3.mp3",
              "assets/audios/pinyin/hao3.mp3", "assets/audios/pinyin/ma1.mp3", "assets/audios/flip.mp3",
              "assets/audios/match.mp3", "assets/audios/bgm_game.mp3"})
            addAsset(QString::fromLatin1(key));
        service.setAssetsFolder(root());
    }

    // The asset folder sits one level down, so that a file beside it can be
    // reached with "..".
    QString root() const { return assets.filePath(QStringLiteral("app_assets")); }
    QString assetPath(const QString& key) const { return root() + QLatin1Char('/') + key; }

    void addAsset(const QString& key) { writeFile(assetPath(key)); }

    // QFile does not create folders, so the parents are made first. The ASSERT needs a void
    // function and leaves just this helper when it fails, not the test that called it.
    static void writeFile(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3");
    }

    // Returns a copy, so clearing the journal later does not change a list already taken.
    QStringList journalLines() const { return journal->lines; }

    // Deletes the folder when it is destroyed. Being the first member it goes last, after the
    // service that reads from it.
    QTemporaryDir assets;
    // One journal for players, speech engines and timer puts their lines into a single sequence,
    // which is what lets a test see a sleep between a play and a release.
    std::shared_ptr<PlaybackJournal> journal = std::make_shared<PlaybackJournal>();
    std::shared_ptr<FakeAudioPlayerFactory> players = std::make_shared<FakeAudioPlayerFactory>(journal);
    std::shared_ptr<FakeSpeechEngineFactory> speech = std::make_shared<FakeSpeechEngineFactory>(journal);
    // Empty means that no voice preference is stored. Tests assign it between calls.
    std::optional<QString> storedVoice;
    // The callback reads storedVoice through this whenever the service calls it, so it gives the
    // present value and not the one at construction.
    PlaybackService service{players, speech, std::make_shared<FakePlaybackTimer>(journal),
                            [this] { return storedVoice; }};
};

// Case, surrounding spaces and "u:" in place of "v" make no difference: all three spellings lead
// to lv4.mp3.
TEST_F(PlaybackServiceTest, SpellingsOfOneSyllablePlayItsRecordingToTheEnd) {
    for (const char* pinyin : {"Lu:4", "lv4", " LV4 "}) {
        // Clearing empties the lines but not the count of players, so the second spelling is
        // played by p2. That is why the expected lines are built from created().
        journal->clear();
        QCoro::waitFor(service.playPinyinAudio(QString::fromLatin1(pinyin)));
        EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("p%1 load lv4.mp3").arg(players->created()),
                                               QStringLiteral("p%1 play").arg(players->created()),
                                               QStringLiteral("p%1 complete").arg(players->created()),
                                               QStringLiteral("p%1 release").arg(players->created())}))
            << pinyin;
        // The journal shows just the file name, so the whole path is checked here. created()
        // counts from one and player() from zero, hence the minus one.
        EXPECT_EQ(players->player(players->created() - 1)->loadedPath(),
                  assetPath(QStringLiteral("assets/audios/pinyin/lv4.mp3")));
    }
    // A syllable without a digit is taken as tone 5, so "ma" loads ma5.mp3. The three spellings
    // above used p1 to p3, which makes this one p4.
    QCoro::waitFor(service.playPinyinAudioAndWait(QStringLiteral("ma")));
    EXPECT_EQ(journalLines().filter(QStringLiteral("load")).last(), QStringLiteral("p4 load ma5.mp3"));
}

TEST_F(PlaybackServiceTest, MissingSyllablesAreLoggedAndTheFlowGoesOn) {
    LogCapture log;
    QCoro::waitFor(service.playPinyinAudio(QStringLiteral("qx4")));  // a syllable without a recording
    QCoro::waitFor(service.playPinyinAudio(QString()));  // empty: nothing at all
    // The missing file is noticed before a player is made, so neither call leaves anything to
    // release.
    EXPECT_EQ(players->created(), 0);
    ASSERT_EQ(
        log.matching(QStringLiteral("Pinyin audio not found or error: qx4 -> assets/audios/pinyin/qx4.mp3: ")).size(),
        1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Each text misses the form of one syllable with a tone digit in its own way: a digit beyond the
// tones, blanks, a path, far too many letters, two syllables at once, and a tone mark instead of a
// digit. Blanks are refused with a log line, while the empty text in the test above passes
// silently.
TEST_F(PlaybackServiceTest, TextsThatAreNoSyllableAreRefusedAndLogged) {
    LogCapture log;
    QCoro::waitFor(service.playPinyinAudio(QStringLiteral("ma6")));
    QCoro::waitFor(service.playPinyinAudioAndWait(QStringLiteral("   ")));
    QCoro::waitFor(service.playPinyinAudio(QStringLiteral("../../secret1")));
    QCoro::waitFor(service.playPinyinAudio(QString(500, QLatin1Char('x'))));
    // The entries of a sequence are judged one by one, so this single call adds two refusals.
    QCoro::waitFor(service.playPinyinSequenceWithOverlap({QStringLiteral("ni3 hao3"), QStringLiteral("mā")}));
    EXPECT_EQ(players->created(), 0);
    const QStringList refused = log.matching(QStringLiteral("Pinyin audio refused, not a tone-numbered syllable: "));
    // Four single calls and two sequence entries make six. The check is fatal because the lines
    // below index into the list, relying on call order: 0 is "ma6" and 3 is the text of 500
    // letters.
    ASSERT_EQ(refused.size(), 6) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused[0].endsWith(QStringLiteral("\"ma6\"")));
    // A long text is cut short in the log.
    EXPECT_LT(refused[3].size(), 120);
}

TEST_F(PlaybackServiceTest, UnplayableFileIsReleasedAndLogged) {
    LogCapture log;
    players->faults->unplayable.insert(QStringLiteral("flip.mp3"));
    QCoro::waitFor(service.playSingle(QStringLiteral("assets/audios/flip.mp3")));
    // The player already exists when its load fails, so it must still be released; no play line
    // may stand between the two.
    EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("p1 load flip.mp3"), QStringLiteral("p1 release")}));
    EXPECT_EQ(log.matching(QStringLiteral("[Playback] Could not play assets/audios/flip.mp3: unplayable file")).size(),
              1);
}

TEST_F(PlaybackServiceTest, KeysOutsideTheAssetFolderAreRefused) {
    // The file really exists beside the asset folder, so the keys that climb to it cannot be
    // turned down merely because nothing is there.
    writeFile(assets.filePath(QStringLiteral("secret.mp3")));
    LogCapture log;
    for (const QString& key : {QStringLiteral("../secret.mp3"), QStringLiteral("assets/../../secret.mp3"),
                               assetPath(QStringLiteral("assets/audios/flip.mp3")), QString()}) {
        // Both ways of playing must refuse the key: four keys through two calls give the eight log
        // lines expected below. The third key names a file inside the folder but as an absolute
        // path, and is refused too.
        QCoro::waitFor(service.playSingle(key));
        QCoro::waitFor(service.playEffect(key));
    }
    EXPECT_EQ(players->created(), 0);
    EXPECT_EQ(log.matching(QStringLiteral("[Playback]")).size(), 8);
    // Asked directly, the resolver throws instead of logging. Here "a/.." comes back to the folder
    // and the second ".." leaves it.
    EXPECT_THROW(service.resolveAssetFilePath(QStringLiteral("a/../../x.mp3")), PlaybackError);
    // Dots that stay inside the folder are allowed, and the result comes back as a cleaned path.
    EXPECT_EQ(service.resolveAssetFilePath(QStringLiteral("assets/./audios/flip.mp3")),
              QDir::cleanPath(assetPath(QStringLiteral("assets/audios/flip.mp3"))));
}

TEST_F(PlaybackServiceTest, TheAssetFolderDefaultsToTheEnginesAssets) {
    // This service is never given a folder of its own, unlike the one in the fixture.
    PlaybackService fresh(players, speech, std::make_shared<FakePlaybackTimer>(journal), {});
    // The assets root is set through a free function and outlives this test, so the old value is
    // kept and put back at the end. The checks between are EXPECTs, which do not return early and
    // skip that.
    const QString before = assetsRoot();
    setAssetsRoot(root());
    // The root was set after the service was built, so the service has to look it up when asked
    // and not in its constructor.
    EXPECT_EQ(fresh.assetsFolder(), root());
    setAssetsRoot(QString());
    EXPECT_TRUE(fresh.assetsFolder().endsWith(QStringLiteral("/data/app_assets")));
    setAssetsRoot(before);
}

TEST_F(PlaybackServiceTest, SequenceGivesEachSyllableASlotAndTheLastItsFullLength) {
    QCoro::waitFor(service.playPinyinSequenceWithOverlap(
        {QStringLiteral("ni3"), QString(), QStringLiteral("hao3"), QStringLiteral("ma5")}));
    // Four entries give three players and two sleeps: the empty entry takes no slot. Each player
    // but the last is released after its sleep of 700, complete or not, and before the next one
    // loads; the last plays until it completes.
    EXPECT_EQ(journalLines(), (QStringList{
                                  QStringLiteral("p1 load ni3.mp3"),
                                  QStringLiteral("p1 play"),
                                  QStringLiteral("sleep 700"),
                                  QStringLiteral("p1 release"),
                                  QStringLiteral("p2 load hao3.mp3"),
                                  QStringLiteral("p2 play"),
                                  QStringLiteral("sleep 700"),
                                  QStringLiteral("p2 release"),
                                  QStringLiteral("p3 load ma5.mp3"),
                                  QStringLiteral("p3 play"),
                                  QStringLiteral("p3 complete"),
                                  QStringLiteral("p3 release"),
                              }));
}

TEST_F(PlaybackServiceTest, SequenceWithAMissingMiddleSyllablePlaysTheOthers) {
    LogCapture log;
    QCoro::waitFor(
        service.playPinyinSequenceWithOverlap({QStringLiteral("ni3"), QStringLiteral("qx4"), QStringLiteral("hao3")}));
    // The missing qx4 makes no player and costs no slot, so there is one sleep and not two, and
    // hao3 still counts as the last and plays in full.
    EXPECT_EQ(journalLines(), (QStringList{
                                  QStringLiteral("p1 load ni3.mp3"),
                                  QStringLiteral("p1 play"),
                                  QStringLiteral("sleep 700"),
                                  QStringLiteral("p1 release"),
                                  QStringLiteral("p2 load hao3.mp3"),
                                  QStringLiteral("p2 play"),
                                  QStringLiteral("p2 complete"),
                                  QStringLiteral("p2 release"),
                              }));
    EXPECT_EQ(log.matching(QStringLiteral("assets/audios/pinyin/qx4.mp3")).size(), 1);
    // A failing player mid-sequence is released and skipped the same way.
    journal->clear();
    players->faults->unplayable.insert(QStringLiteral("hao3.mp3"));
    QCoro::waitFor(service.playSequence(
        {QStringLiteral("assets/audios/pinyin/hao3.mp3"), QStringLiteral("assets/audios/pinyin/ni3.mp3")}));
    // Numbers go on from p2, since clearing the journal does not reset them. p3 fails at its load
    // and is released, and the sequence carries on with p4.
    EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("p3 load hao3.mp3"), QStringLiteral("p3 release"),
                                           QStringLiteral("p4 load ni3.mp3"), QStringLiteral("p4 play"),
                                           QStringLiteral("p4 complete"), QStringLiteral("p4 release")}));
    // Nothing to play: nothing happens.
    journal->clear();
    QCoro::waitFor(service.playPinyinSequenceWithOverlap({QString(), QString()}));
    EXPECT_TRUE(journalLines().isEmpty());
}

TEST_F(PlaybackServiceTest, TheSameEffectTwiceRestartsOnePlayer) {
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3"), 0.3));
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3")));
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/match.mp3")));
    // Three requests but two files: an effect keeps one player per file and starts it again.
    EXPECT_EQ(players->created(), 2);
    // A restart sets the volume before it seeks to 0 and plays, so the 0.3 of the first request
    // does not stick to the second, which asks for the default of 1. There are no complete lines,
    // because an effect is not waited for.
    EXPECT_EQ(journalLines(), (QStringList{
                                  QStringLiteral("p1 load flip.mp3"),
                                  QStringLiteral("p1 volume 0.3"),
                                  QStringLiteral("p1 play"),
                                  QStringLiteral("p1 volume 1"),
                                  QStringLiteral("p1 seek 0"),
                                  QStringLiteral("p1 play"),
                                  QStringLiteral("p2 load match.mp3"),
                                  QStringLiteral("p2 volume 1"),
                                  QStringLiteral("p2 play"),
                              }));
    // Neither effect player is ever released while the service lives.
    EXPECT_TRUE(journalLines().filter(QStringLiteral("release")).isEmpty());
}

TEST_F(PlaybackServiceTest, AnEffectAskedForAgainWhileLoadingSoundsOnce) {
    // The slow load keeps the first request unfinished while the second arrives.
    players->faults->loadDelay = std::chrono::milliseconds(20);
    // A QCoro task starts running as soon as it is called, up to its first suspension, so the load
    // is already under way here although nobody has waited for it yet.
    QCoro::Task<> first = service.playEffect(QStringLiteral("assets/audios/flip.mp3"), 0.3);
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3"), 0.8));
    QCoro::waitFor(first);
    EXPECT_EQ(players->created(), 1);
    // The second request joins the load in progress: one load and one play, with the later volume
    // of 0.8 in place of 0.3.
    EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("p1 load flip.mp3"), QStringLiteral("p1 volume 0.8"),
                                           QStringLiteral("p1 play")}));
}

TEST_F(PlaybackServiceTest, AFailedEffectPlayerIsDroppedAndTheNextRequestStartsAfresh) {
    LogCapture log;
    players->faults->failPlay = true;
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3")));
    EXPECT_EQ(
        log.matching(QStringLiteral("[Playback] Effect assets/audios/flip.mp3 failed: audio engine error")).size(), 1);
    players->faults->failPlay = false;
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3")));
    // Had the failed p1 been kept, this request would have restarted it and the count would still
    // be 1.
    EXPECT_EQ(players->created(), 2);

    // A cached player that cannot be restarted is dropped and replaced at once.
    journal->clear();
    // This fault hits the restart, which sets the volume first. It is still on when p3 is loaded,
    // and just the first three lines are compared: they show p2 tried, released and replaced
    // within one request.
    players->faults->failSetVolume = true;
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3"), 0.5));
    EXPECT_EQ(journalLines().mid(0, 3), (QStringList{QStringLiteral("p2 volume 0.5"), QStringLiteral("p2 release"),
                                                     QStringLiteral("p3 load flip.mp3")}));

    // A missing effect file makes no player and is logged.
    const int before = players->created();
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/win.mp3")));
    EXPECT_EQ(players->created(), before);
    EXPECT_EQ(
        log.matching(QStringLiteral("[Playback] Effect assets/audios/win.mp3 failed: asset file not found")).size(), 1);
}

TEST_F(PlaybackServiceTest, ChineseSpeechFollowsTheVoicePreference) {
    const struct {
        std::optional<QString> stored;
        const char* language;
    } cases[] = {
        {std::nullopt, "zh-CN"},
        {QStringLiteral("zh-CN"), "zh-CN"},
        {QStringLiteral("zh-HK"), "zh-HK"},
        {QStringLiteral("device"), "zh-CN"},
    };
    for (const auto& c : cases) {
        journal->clear();
        // The same service speaks for all the cases, so this passes only if the preference is read
        // again for each utterance.
        storedVoice = c.stored;
        QCoro::waitFor(service.speakChineseText(QString::fromUtf8("你好")));
        // The order of the set-up calls is part of the check: Chinese sets the language after rate
        // and volume, English further down sets it first. "device" and a missing preference both
        // end in zh-CN.
        EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("tts rate 0.5"), QStringLiteral("tts volume 1"),
                                               QStringLiteral("tts language ") + QLatin1String(c.language),
                                               QString::fromUtf8("tts speak 你好")}))
            << c.language;
    }
    journal->clear();
    QCoro::waitFor(service.speakEnglishText(QStringLiteral("Good morning")));
    EXPECT_EQ(journalLines(), (QStringList{QStringLiteral("tts language en-US"), QStringLiteral("tts rate 0.5"),
                                           QStringLiteral("tts volume 1"), QStringLiteral("tts speak Good morning")}));
    journal->clear();
    QCoro::waitFor(service.speakChineseText(QString()));
    QCoro::waitFor(service.speakEnglishText(QString()));
    EXPECT_TRUE(journalLines().isEmpty());
}

TEST_F(PlaybackServiceTest, ASpeechClientLivesUntilItsUtteranceEnds) {
    LogCapture log;
    QCoro::waitFor(service.speakChineseText(QString::fromUtf8("你好")));
    // The speak call returns once the utterance has begun, so the client must still be alive
    // although its task is over.
    ASSERT_EQ(speech->alive, 1);
    speech->last->finish();
    // The client may go away later through the event loop, so the test waits for the count to fall
    // instead of reading it at once.
    EXPECT_TRUE(test::waitUntil([&] { return speech->alive == 0; }));

    // An utterance that fails later is logged with its language's prefix.
    QCoro::waitFor(service.speakEnglishText(QStringLiteral("Hello")));
    speech->last->finish(QStringLiteral("espeak-ng failed (voice en-us)"));
    EXPECT_TRUE(test::waitUntil([&] { return speech->alive == 0; }));
    EXPECT_EQ(log.matching(QStringLiteral("TTS English error: espeak-ng failed (voice en-us)")).size(), 1);
    // The Chinese prefix is not contained in "TTS English error:", so this shows that the failure
    // was logged under one prefix alone.
    EXPECT_TRUE(log.matching(QStringLiteral("TTS error:")).isEmpty());
}

TEST_F(PlaybackServiceTest, MissingEngineOrVoiceIsLoggedAndSwallowed) {
    LogCapture log;
    speech->failLanguage = QStringLiteral("zh-HK");
    // Without this the service would ask for zh-CN and never meet the fault set above.
    storedVoice = QStringLiteral("zh-HK");
    QCoro::waitFor(service.speakChineseText(QString::fromUtf8("你好")));
    EXPECT_EQ(log.matching(QStringLiteral("TTS error: no voice for the language zh-HK")).size(), 1);
    // A client whose set-up fails has no utterance to end, so it must be gone without finish()
    // being called.
    EXPECT_EQ(speech->alive, 0);

    speech->noEngine = true;
    QCoro::waitFor(service.speakEnglishText(QStringLiteral("Hello")));
    EXPECT_EQ(log.matching(QStringLiteral("TTS English error: no text-to-speech engine is installed")).size(), 1);
}

// The actions play on the service they are given, not on the program's.
TEST_F(PlaybackServiceTest, TheActionsPlayOnTheServiceTheyAreGiven) {
    QCoro::waitFor(playPinyinAudioAction(service, ZiDataStruct({.pinyin = QStringLiteral("ni3")})));
    QCoro::waitFor(playPinyinAudioAction(service, ZiDataStruct()));  // no pinyin: nothing
    QCoro::waitFor(playPinyinAudio(service, QStringLiteral("hao3")));
    QCoro::waitFor(playPinyinAudioAndWait(service, QStringLiteral("ma1")));
    QCoro::waitFor(playPinyinSequenceWithOverlap(service, {QStringLiteral("ni3"), QStringLiteral("hao3")}));
    QCoro::waitFor(playSingle(service, QStringLiteral("assets/audios/flip.mp3")));
    QCoro::waitFor(playSequence(service, {QStringLiteral("assets/audios/match.mp3")}));
    QCoro::waitFor(playEffect(service, QStringLiteral("assets/audios/bgm_game.mp3"), 0.3));
    // Waits for the volume line instead of counting on it being there when the action's task ends,
    // so that the last load is in the journal before the loads are compared.
    ASSERT_TRUE(test::waitUntil([&] { return !journalLines().filter(QStringLiteral("volume 0.3")).isEmpty(); }))
        << journalLines().join(QLatin1Char('\n')).toStdString();
    QCoro::waitFor(speakChineseText(service, QString::fromUtf8("你好")));
    QCoro::waitFor(speakEnglishText(service, QStringLiteral("Hello")));
    // Eight loads: one for each single call, two for the pinyin sequence, none for the struct
    // without pinyin. The running numbers p1 to p8 show that all of them went to the given
    // service.
    const QStringList loads = journalLines().filter(QStringLiteral(" load "));
    EXPECT_EQ(loads, (QStringList{QStringLiteral("p1 load ni3.mp3"), QStringLiteral("p2 load hao3.mp3"),
                                  QStringLiteral("p3 load ma1.mp3"), QStringLiteral("p4 load ni3.mp3"),
                                  QStringLiteral("p5 load hao3.mp3"), QStringLiteral("p6 load flip.mp3"),
                                  QStringLiteral("p7 load match.mp3"), QStringLiteral("p8 load bgm_game.mp3")}));
    EXPECT_EQ(journalLines().filter(QStringLiteral("tts speak")),
              (QStringList{QString::fromUtf8("tts speak 你好"), QStringLiteral("tts speak Hello")}));
}

}  // namespace
}  // namespace quillon
