// The speech session against a plain fake socket peer: what goes on the
// wire, what is kept, and how it ends on every failure path. Time is stepped
// by hand, so the 5-second connect limit is checked without waiting for it.

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_azure_speech_server.h"
#include "tests/support/fakes/fake_speech_socket_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using namespace quillon;
using namespace quillon::speech;
using quillon::test::FakePcmRecorder;
using quillon::test::FakeSpeechSocketServer;
using quillon::test::LogCapture;
using quillon::test::waitUntil;

namespace {

// Lets queued socket and coroutine work run before a check that something did not happen, since
// waitUntil can only wait for things that do. Each round handles pending events for about 5 ms at
// most and returns early when none are left, so the default 20 rounds cost roughly 100 ms at the
// upper end.
void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

// Wires one session to a fake microphone, a hand-stepped timer source and a local socket peer,
// with a temporary directory as its third dependency. A test starts listening and keeps the
// returned task, waits until the microphone records, feeds audio or peer frames, then stops and
// compares what the peer got with what the session kept. The task of startListening stays pending
// for the whole recording, so the tests wait for mic->isRecording() to learn that the start is
// through, and for the task itself only when they expect an end.
class SpeechSessionTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to use a session
    // that was never built.
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        // The factory is given the same mic that the fixture holds, so a test can drive and
        // inspect the very recorder that the session uses.
        session = std::make_unique<SpeechToTextService>(
            SpeechToTextService::Dependencies{FakePcmRecorder::factoryFor(mic), timers, temp.path()});
    }

    // The lambda holds a bare this, so it may only be called while the fixture lives. Most tests
    // expect this list to stay empty, because connect failures are reported through the outcome
    // and the log instead.
    SpeechToTextService::ErrorCallback collectErrors() {
        return [this](const QString& error) { errors.append(error); };
    }
    SpeechToTextService::MessageCallback collectFrames() {
        return [this](const SocketFrame& frame) { frames.append(frame); };
    }

    // Blocks the test but keeps the event loop turning, so the socket close and the end of the
    // capture can happen meanwhile. Tests that must look at a stop while it is still waiting call
    // session->stopListening() themselves and hold its task.
    std::optional<SpeechDataStruct> stop() { return QCoro::waitFor(session->stopListening()); }

    // Declared before session, and members are destroyed in reverse order, so the directory is
    // removed only after the session is gone.
    QTemporaryDir temp;
    std::shared_ptr<FakePcmRecorder> mic = std::make_shared<FakePcmRecorder>();
    // Time moves only when a test calls advance(), which lets a limit be checked to the
    // millisecond.
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    FakeSpeechSocketServer server;
    std::unique_ptr<SpeechToTextService> session;
    QStringList errors;
    QList<SocketFrame> frames;
};

TEST_F(SpeechSessionTest, EveryChunkGoesOutAsItCameAndEveryByteIsKept) {
    // The task runs on while the test continues. It is kept in a variable because its outcome is
    // read once the recording has ended.
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url(QStringLiteral("/asr")));
    // Audio must not be delivered before this point, as the microphone starts only after the
    // socket has opened.
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    EXPECT_EQ(mic->lastConfig().sampleRate, 16000);
    EXPECT_EQ(mic->lastConfig().numChannels, 1);

    // Uneven chunks, as a device delivers them, plus what the device still holds at stop.
    const QByteArray pcm = test::tonePcm(900);
    // The sizes 1 and 777 are odd, so they cut a 16-bit sample in two; a session that regrouped or
    // padded samples would fail the frame comparison below.
    const QList<qsizetype> sizes{3200, 1, 777, 6400, 3333};
    QList<QByteArray> chunks;
    // The five sizes add up to 13711 bytes. At 16000 mono 16-bit samples a second, 900 ms are
    // 28800 bytes, so the rest taken after the loop is 15089 bytes.
    qsizetype at = 0;
    for (qsizetype size : sizes) {
        chunks.append(pcm.mid(at, size));
        at += size;
    }
    chunks.append(pcm.mid(at));
    // The last chunk is held back here and handed over by the microphone only at stop, which shows
    // that audio arriving during the stop is also sent and kept.
    for (const QByteArray& chunk : chunks.mid(0, chunks.size() - 1)) mic->deliver(chunk);
    mic->setHeldAtStop(chunks.last());

    // Five of the six chunks must have arrived while recording is still on, so audio is streamed
    // and not saved up for the stop.
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == chunks.size() - 1; }));
    const auto recording = stop();
    ASSERT_TRUE(waitUntil([&] { return server.closedCount() == 1; }));

    // Compares lists and not joined bytes, so the chunk boundaries and the order have to match
    // too, including the chunk held until stop.
    EXPECT_EQ(server.binaryFrames(), chunks);
    EXPECT_TRUE(server.textFrames().isEmpty());  // no start and no end frame of its own
    ASSERT_TRUE(recording.has_value());
    // The recording is the same PCM behind a WAV header, whatever chunks it came in.
    EXPECT_EQ(recording->audioBinaryData(), AudioRecorderHelper::createWavFile(pcm));
    // Once the stop has returned, the start has finished as well; no further waiting is needed to
    // read its outcome.
    ASSERT_TRUE(listening.isReady());
    const ListenOutcome outcome = QCoro::waitFor(std::move(listening));
    EXPECT_TRUE(outcome.captured);
    EXPECT_TRUE(outcome.ok());
    EXPECT_TRUE(errors.isEmpty());
}

// Text and binary frames are mixed on purpose: both kinds go through one callback, and the type
// held by the SocketFrame tells them apart.
TEST_F(SpeechSessionTest, PeerFramesReachTheMessageCallbackInOrder) {
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url(QStringLiteral("/asr")));
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    server.sendText(QStringLiteral("one"));
    server.sendBinary("two");
    server.sendText(QStringLiteral("three"));
    // The count is asserted before the frames are indexed, so a lost frame ends the test instead
    // of reading past the list.
    ASSERT_TRUE(waitUntil([&] { return frames.size() == 3; }));
    EXPECT_EQ(std::get<QString>(frames[0]), QStringLiteral("one"));
    EXPECT_EQ(std::get<QByteArray>(frames[1]), QByteArray("two"));
    EXPECT_EQ(std::get<QString>(frames[2]), QStringLiteral("three"));
    stop();
}

// A stop leaves the kept audio in place, so a later stop can return it again. Only the next start
// clears it, and a caller that wants the old recording must take it before then.
TEST_F(SpeechSessionTest, StoppingTwiceReturnsTheSameRecordingAndANewStartEmptiesIt) {
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(200));
    const auto first = stop();
    const auto second = stop();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->audioBinaryData(), second->audioBinaryData());
    // 200 ms of audio are 6400 bytes, and at 32000 bytes a second that gives 0.2 seconds.
    EXPECT_DOUBLE_EQ(second->totalDurationSeconds(), 0.2);

    auto again = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // Checked before any new chunk is delivered, so bytes found here could only be left over from
    // the first recording.
    EXPECT_TRUE(session->recorder().recordedBytes().isEmpty());
    stop();
    EXPECT_EQ(server.connectionCount(), 2);  // each start opens a new socket
}

TEST_F(SpeechSessionTest, WithoutAddressNoSocketIsOpenedButAudioIsKept) {
    // A null address means recording without recognition. The start skips the connect step and
    // goes on to the microphone instead of failing.
    auto listening = session->startListening(collectErrors(), collectFrames(), QString());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    const QByteArray pcm = test::tonePcm(300);
    mic->deliverInChunks(pcm, 1600);
    const auto recording = stop();
    ASSERT_TRUE(recording.has_value());
    // The first 44 bytes are the WAV header; what follows must be the 9600 delivered bytes, put
    // together from six chunks of 1600.
    EXPECT_EQ(recording->audioBinaryData().mid(44), pcm);
    // Counts plain TCP connections, which include those without a finished handshake, so not even
    // an attempt to connect may have been made.
    EXPECT_EQ(server.tcpConnectionCount(), 0);
    EXPECT_FALSE(session->recognitionSocket().hasChannel());
}

// With onAudioData set the session still opens the socket and records, but it no longer sends the
// chunks itself. The callback gets each one, with true for the first chunk of a recording.
TEST_F(SpeechSessionTest, AudioCallbackTakesOverSendingWithAFirstChunkFlag) {
    QList<bool> flags;
    QByteArray handed;
    SpeechToTextService::ListenOptions options;
    // Captures locals by reference, so each recording is stopped before the test leaves their
    // scope.
    options.onAudioData = [&](bool first, const QByteArray& chunk) {
        flags.append(first);
        handed.append(chunk);
    };
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    const QByteArray pcm = test::tonePcm(300);
    mic->deliverInChunks(pcm, 3200);
    // 300 ms are 9600 bytes, which makes three chunks of 3200 and so the flags true, false, false.
    ASSERT_TRUE(waitUntil([&] { return flags.size() == 3; }));
    stop();
    EXPECT_EQ(flags, (QList<bool>{true, false, false}));
    EXPECT_EQ(handed, pcm);
    // The socket was open the whole time, so an empty list shows that the session did not send a
    // second copy beside the callback.
    EXPECT_TRUE(server.binaryFrames().isEmpty());

    // The flag starts over with the next recording.
    flags.clear();
    auto again = session->startListening(collectErrors(), collectFrames(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // Two chunks are enough here: the first must bring true again, the second shows that the flag
    // drops after it.
    mic->deliverInChunks(pcm.left(6400), 3200);
    ASSERT_TRUE(waitUntil([&] { return flags.size() == 2; }));
    stop();
    EXPECT_EQ(flags, (QList<bool>{true, false}));
}

TEST_F(SpeechSessionTest, InitMessageRunsAfterTheSocketOpensAndBeforeTheMicrophone) {
    SpeechToTextService::ListenOptions options;
    // Starts as true so that the check at the end also fails if initMessage is never called.
    bool micWasAsked = true;
    options.initMessage = [&] {
        // Looks at the permission check and not at the start of the recording, because asking for
        // permission is the first thing the session does with the microphone.
        micWasAsked = mic->permissionChecks() > 0;
        session->send(QStringLiteral("start"));
    };
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    // Waits for audio at the peer, so the text frame sent before it on the same socket has arrived
    // by then as well.
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == 1; }));
    stop();
    EXPECT_FALSE(micWasAsked);
    EXPECT_EQ(server.textFrames(), QStringList{QStringLiteral("start")});
}

TEST_F(SpeechSessionTest, HandshakeThatNeverCompletesEndsTheStartAfterFiveSeconds) {
    LogCapture log;
    // The peer accepts the TCP connection but leaves the WebSocket handshake unanswered, so only
    // the time limit can end the attempt.
    server.setStallHandshake(true);
    auto listening = session->startListening(collectErrors(), collectFrames(),
                                             server.url(QStringLiteral("/asr?signature=TOPSECRET")));
    // The clock may be stepped only once the connect is under way; the TCP connection at the peer
    // is the visible sign of that.
    ASSERT_TRUE(waitUntil([&] { return server.tcpConnectionCount() == 1; }));
    // One millisecond short of the limit. The settle after it gives an early timeout the chance to
    // show itself before the task is found still waiting.
    timers->advance(4999ms);
    settle();
    EXPECT_FALSE(listening.isReady());

    timers->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    const ListenOutcome outcome = QCoro::waitFor(std::move(listening));
    // A connect that fails ends the start before the microphone is touched: no permission check,
    // no recording and nothing for the error callback. The caller learns of it from the outcome
    // alone.
    EXPECT_EQ(outcome.failure, ListenFailure::SocketUnreachable);
    EXPECT_FALSE(outcome.captured);
    // A signed address carries its credential in the query, so neither the outcome nor the log may
    // repeat it.
    EXPECT_FALSE(outcome.error.contains(QStringLiteral("TOPSECRET")));
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connect error: WebSocket connection failed: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("TOPSECRET")));
    EXPECT_EQ(mic->permissionChecks(), 0);
    EXPECT_EQ(mic->startCount(), 0);
    EXPECT_TRUE(errors.isEmpty());
    // Nothing was recorded, so a stop after a failed start gives no value rather than an empty
    // WAV.
    EXPECT_FALSE(stop().has_value());
}

TEST_F(SpeechSessionTest, RefusedConnectionEndsTheStartAtOnceEvenWhenTheEngineSendsItself) {
    LogCapture log;
    quint16 closedPort = 0;
    {
        // Listens only long enough to be given a free port. Leaving the block destroys the server,
        // so a connect to that port meets no listener and is refused at once.
        FakeSpeechSocketServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    const QString nowhere = QStringLiteral("ws://127.0.0.1:%1/asr?token=SECRET-TOKEN").arg(closedPort);
    // With and without an audio callback: no engine gives text without its
    // recognition socket, so no pupil is recorded for nothing.
    for (const bool ownSender : {false, true}) {
        SpeechToTextService::ListenOptions options;
        int chunks = 0;
        if (ownSender) options.onAudioData = [&](bool, const QByteArray&) { ++chunks; };
        auto refused = session->startListening(collectErrors(), collectFrames(), nowhere, options);
        // The clock is not stepped in this test, so the start has to end through the refusal
        // itself and not through the connect limit.
        ASSERT_TRUE(waitUntil([&] { return refused.isReady(); }));
        const ListenOutcome outcome = QCoro::waitFor(std::move(refused));
        // The streamed value tells which of the two passes failed.
        EXPECT_EQ(outcome.failure, ListenFailure::SocketUnreachable) << ownSender;
        EXPECT_FALSE(outcome.error.contains(QStringLiteral("SECRET-TOKEN")));
        EXPECT_EQ(mic->startCount(), 0);
        EXPECT_EQ(chunks, 0);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connect error: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET-TOKEN")));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SpeechSessionTest, HttpPeerRefusingTheUpgradeIsAConnectErrorWithoutTheAddress) {
    LogCapture log;
    // An HTTP server that does answer, unlike the stalled peer, but not with a WebSocket upgrade.
    // The address keeps its host and port and only swaps the scheme, so the connect reaches it and
    // fails in the handshake.
    test::FakeAzureSpeechServer notASocket;
    QString address = notASocket.host().replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    address += QStringLiteral("/ws?token=SECRET-TOKEN");
    auto listening = session->startListening(collectErrors(), collectFrames(), address);
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connect error: WebSocket connection failed: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET-TOKEN")));
    EXPECT_EQ(mic->startCount(), 0);
}

TEST_F(SpeechSessionTest, StopWhileConnectingKeepsTheMicrophoneOff) {
    server.setStallHandshake(true);
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return server.tcpConnectionCount() == 1; }));
    // The stop comes while the start still waits for the handshake. It returns without a value and
    // also ends that wait, although the clock is never stepped.
    EXPECT_FALSE(stop().has_value());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    // Gives a start that went on after the stop the time to switch the microphone on, which the
    // checks below would then see.
    settle();
    EXPECT_EQ(mic->startCount(), 0);
    EXPECT_FALSE(mic->isRecording());
    // Stopped tells a start that was called off by the caller from one whose socket could not be
    // reached.
    EXPECT_EQ(QCoro::waitFor(std::move(listening)).failure, ListenFailure::Stopped);
}

TEST_F(SpeechSessionTest, WithoutMicrophonePermissionTheStartFailsAndClosesItsSocket) {
    // The permission is asked for after the socket has opened, so a refusal leaves an open
    // connection behind that the failed start has to close itself. The test waits for that close
    // before it calls stop.
    mic->setPermission(false);
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    const ListenOutcome outcome = QCoro::waitFor(std::move(listening));
    EXPECT_EQ(outcome.failure, ListenFailure::MicrophoneRefused);
    EXPECT_FALSE(outcome.captured);
    EXPECT_EQ(mic->startCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return server.closedCount() == 1; }));
    EXPECT_FALSE(stop().has_value());
}

TEST_F(SpeechSessionTest, PeerClosingMidwayIsLoggedAndTheRecordingGoesOn) {
    LogCapture log;
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    const QByteArray pcm = test::tonePcm(400);
    mic->deliver(pcm.left(6400));
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == 1; }));
    server.closeClient();
    // The second half is delivered only after the session has noticed the close. Sooner, the chunk
    // could still go to a socket that is about to close, and the frame count would depend on
    // timing.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("WebSocket closed")); }));
    mic->deliver(pcm.mid(6400));
    settle();
    const auto recording = stop();
    ASSERT_TRUE(recording.has_value());
    // Losing the recognition socket costs the text but not the audio: both halves of 6400 bytes
    // are in the recording, while the peer got only the first.
    EXPECT_EQ(recording->audioBinaryData().mid(44), pcm);
    EXPECT_EQ(server.binaryFrames().size(), 1);
    EXPECT_TRUE(listening.isReady());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SpeechSessionTest, CaptureFailureReachesTheErrorCallbackAndKeepsWhatCameBefore) {
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    mic->failCapture(QStringLiteral("device unplugged"));
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    const ListenOutcome outcome = QCoro::waitFor(std::move(listening));
    EXPECT_EQ(outcome.failure, ListenFailure::CaptureFailed);
    // captured stays true beside a failure, because a recording had begun. This is how a caller
    // tells a capture that broke off from a start that never reached the microphone.
    EXPECT_TRUE(outcome.captured);
    EXPECT_EQ(outcome.error, QStringLiteral("device unplugged"));
    // A failure during the recording is reported twice, to the callback as it happens and in the
    // outcome. Failures before the recording appear only in the outcome.
    EXPECT_EQ(errors, QStringList{QStringLiteral("device unplugged")});
    // The failed capture still has to be stopped to get its audio: 100 ms are 3200 bytes, plus the
    // 44 of the WAV header.
    const auto recording = stop();
    ASSERT_TRUE(recording.has_value());
    EXPECT_EQ(recording->audioBinaryData().size(), 44 + 3200);
}

TEST_F(SpeechSessionTest, EvaluationSocketGetsTheSameAudioAndItsFailureIsOnlyLogged) {
    FakeSpeechSocketServer evaluation;
    ASSERT_TRUE(evaluation.listen());
    QList<SocketFrame> evaluationFrames;
    SpeechToTextService::ListenOptions options;
    options.evaluateUrl = evaluation.url(QStringLiteral("/ise"));
    options.onEvaluateServerMessage = [&](const SocketFrame& f) { evaluationFrames.append(f); };
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    const QByteArray pcm = test::tonePcm(200);
    mic->deliverInChunks(pcm, 3200);
    evaluation.sendText(QStringLiteral("{}"));
    // Both directions are awaited before the stop, as it ends the session's exchange with the
    // evaluation peer.
    ASSERT_TRUE(waitUntil([&] { return evaluation.binaryFrames().size() == 2 && evaluationFrames.size() == 1; }));
    stop();
    EXPECT_EQ(evaluation.binaryBytes(), pcm);
    EXPECT_EQ(server.binaryBytes(), pcm);

    // An evaluation address that cannot be reached leaves the recognition running alone.
    LogCapture log;
    SpeechToTextService::ListenOptions broken;
    // Sets the optional without giving it a usable address, so an evaluation is asked for and its
    // connect fails, which is different from not asking for one.
    broken.evaluateUrl.emplace();
    broken.onEvaluateServerMessage = [](const SocketFrame&) {};
    auto alone = session->startListening(collectErrors(), collectFrames(), server.url(), broken);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // No waiting is needed: the failed evaluation connect has been logged by the time the
    // microphone records.
    EXPECT_TRUE(log.contains(QStringLiteral("Evaluate WebSocket connect error: ")));
    mic->deliver(pcm);
    // The frame list goes on across connections: two chunks from the first recording and one from
    // this one.
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == 3; }));
    stop();
}

// The end of audio, as the engines give it: an end frame after the last
// chunk, a final result the peer sends in answer, and a bounded wait for it.
class SpeechSessionEndTest : public SpeechSessionTest {
protected:
    // The base set-up comes first, since it creates the session that endOfAudio uses and gets the
    // peer listening. The wire list is filled on the peer's side, so it shows the order of arrival
    // across text and audio frames.
    void SetUp() override {
        SpeechSessionTest::SetUp();
        // What reached the peer, in order: "audio" for each chunk, the text of each text frame.
        QObject::connect(&server, &FakeSpeechSocketServer::binaryReceived,
                         [this] { wire.append(QStringLiteral("audio")); });
        QObject::connect(&server, &FakeSpeechSocketServer::textReceived, [this](const QString& t) { wire.append(t); });
        options.endOfAudio = [this] { session->send(QStringLiteral("end")); };
        // Makes the stop wait until recognitionEnded() is called, the peer closes or the time
        // limit passes.
        options.awaitRecognitionEnd = true;
    }
    // The reader: "last" is the engine's final frame.
    SpeechToTextService::MessageCallback reader() {
        return [this](const SocketFrame& frame) {
            frames.append(frame);
            // The session does not interpret frames, so the reader has to tell it that the result
            // is complete. std::get throws on a binary frame, so the peer may send only text in
            // tests that use this reader.
            if (std::get<QString>(frame) == QStringLiteral("last")) session->recognitionEnded();
        };
    }
    QStringList texts() const {
        QStringList out;
        for (const SocketFrame& f : frames) out.append(std::get<QString>(f));
        return out;
    }
    SpeechToTextService::ListenOptions options;
    QStringList wire;
};

TEST_F(SpeechSessionEndTest, EndFrameFollowsTheLastChunkAndTheStopWaitsForTheFinalResult) {
    // This slot is connected after the one that fills wire, and Qt calls slots in the order of
    // their connection, so the end frame is noted before the answer is sent.
    QObject::connect(&server, &FakeSpeechSocketServer::textReceived, [this](const QString& t) {
        if (t != QStringLiteral("end")) return;
        server.sendText(QStringLiteral("the last sentence"));
        server.sendText(QStringLiteral("last"));
    });
    auto listening = session->startListening(collectErrors(), reader(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    mic->setHeldAtStop(test::tonePcm(50));
    // Held as a task, because the peer's answer arrives while the stop is still waiting.
    auto stopping = session->stopListening();
    ASSERT_TRUE(waitUntil([&] { return stopping.isReady(); }));

    // The second audio entry is the 50 ms held by the device until stop. An end frame sent before
    // it would cut those last words off for the engine.
    EXPECT_EQ(wire, (QStringList{QStringLiteral("audio"), QStringLiteral("audio"), QStringLiteral("end")}));
    // The answer to the end frame came before the stop returned, and the socket closed after it.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("the last sentence"), QStringLiteral("last")}));
    ASSERT_TRUE(waitUntil([&] { return server.closedCount() == 1; }));
    // The timer for the time limit must not stay armed once the final result has ended the wait.
    EXPECT_EQ(timers->pendingCount(), 0);
    EXPECT_TRUE(QCoro::waitFor(std::move(stopping)).has_value());
}

TEST_F(SpeechSessionEndTest, StopGivesUpOnAFinalResultThatNeverComesAfterTheTimeLimit) {
    auto listening = session->startListening(collectErrors(), reader(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    auto stopping = session->stopListening();
    // The clock is stepped only after the peer has the end frame, so the limit is measured while
    // the stop waits for the answer.
    ASSERT_TRUE(waitUntil([&] { return wire.contains(QStringLiteral("end")); }));
    timers->advance(SpeechToTextService::kFinalResultTimeout - 1ms);
    settle();
    EXPECT_FALSE(stopping.isReady());
    // The socket has to stay open during the wait, or a late final result could not come in.
    EXPECT_EQ(server.closedCount(), 0);

    timers->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return stopping.isReady(); }));
    ASSERT_TRUE(waitUntil([&] { return server.closedCount() == 1; }));
    // Giving up on the text does not lose the recording.
    EXPECT_TRUE(QCoro::waitFor(std::move(stopping)).has_value());
}

TEST_F(SpeechSessionEndTest, PeerClosingAfterTheEndFrameEndsTheWait) {
    QObject::connect(&server, &FakeSpeechSocketServer::textReceived, [this](const QString& t) {
        // The peer closes without a final frame and the clock is never stepped, so only the close
        // can let the stop finish.
        if (t == QStringLiteral("end")) server.closeClient();
    });
    auto listening = session->startListening(collectErrors(), reader(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    auto stopping = session->stopListening();
    ASSERT_TRUE(waitUntil([&] { return stopping.isReady(); }));
    EXPECT_EQ(wire.last(), QStringLiteral("end"));
}

TEST_F(SpeechSessionEndTest, NoAudioNoEndFrame) {
    auto listening = session->startListening(collectErrors(), reader(), server.url(), options);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // With no audio there is nothing for the engine to finish. The stop skips the end frame and
    // the wait for a result, closes the socket and returns without a value.
    EXPECT_FALSE(stop().has_value());
    ASSERT_TRUE(waitUntil([&] { return server.closedCount() == 1; }));
    EXPECT_TRUE(wire.isEmpty());
}

TEST_F(SpeechSessionTest, SendAfterCloseOrWithoutConnectionIsDroppedQuietly) {
    // Nothing has been started yet, so neither socket has a connection to send on.
    session->send(QStringLiteral("nobody"));
    session->sendEvaluate(QStringLiteral("nobody"));
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    stop();
    session->send(QStringLiteral("after close"));
    // Goes to the socket object directly and with binary data, so both ways of sending are tried
    // after the close.
    session->recognitionSocket().send(QByteArray("after close"));
    settle();
    EXPECT_TRUE(server.textFrames().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SpeechSessionTest, TwoStopsAtOnceBothGetTheRecording) {
    auto listening = session->startListening(collectErrors(), collectFrames(), server.url());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    // Both wait for the end of the capture together; neither may be left behind.
    auto first = session->stopListening();
    // The first stop has not finished when the second begins, unlike two stops in a row, where the
    // second finds the recording already complete.
    auto second = session->stopListening();
    ASSERT_TRUE(waitUntil([&] { return first.isReady() && second.isReady(); }));
    const auto a = QCoro::waitFor(std::move(first));
    const auto b = QCoro::waitFor(std::move(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->audioBinaryData().size(), 44 + 3200);
    EXPECT_EQ(a->audioBinaryData(), b->audioBinaryData());
}

// A session destroyed while one of its coroutines waits: the coroutine ends
// when it resumes, calls none of the callbacks and touches nothing of the
// session (AddressSanitizer builds catch any read of it).
enum class DestroyedWhile { Connecting, Capturing, StopWaitsForTheCapture };

// Each parameter names the point at which the session is destroyed, and the one test body below
// runs once for each.
class SessionDestroyedMidway : public SpeechSessionTest, public ::testing::WithParamInterface<DestroyedWhile> {};

TEST_P(SessionDestroyedMidway, ItsCoroutinesEndWithoutCallingBack) {
    // Callbacks that own something, as screens write them.
    const auto marker = std::make_shared<QString>(QStringLiteral("screen"));
    int calls = 0;
    const SpeechToTextService::ErrorCallback onError = [marker, &calls](const QString&) { ++calls; };
    const SpeechToTextService::MessageCallback onFrame = [marker, &calls](const SocketFrame&) { ++calls; };

    if (GetParam() == DestroyedWhile::Connecting) server.setStallHandshake(true);
    auto listening = session->startListening(onError, onFrame, server.url());
    // Optional because only one of the phases starts a stop; the later checks use it to see
    // whether there is a second coroutine to wait for.
    std::optional<QCoro::Task<std::optional<SpeechDataStruct>>> stopping;
    switch (GetParam()) {
    case DestroyedWhile::Connecting: ASSERT_TRUE(waitUntil([&] { return server.tcpConnectionCount() == 1; })); break;
    case DestroyedWhile::Capturing:
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        mic->deliver(test::tonePcm(100));
        settle();
        break;
    case DestroyedWhile::StopWaitsForTheCapture:
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        mic->deliver(test::tonePcm(100));
        stopping.emplace(session->stopListening());
        // Makes sure that the stop really is suspended. A stop that had already finished would
        // leave this phase testing nothing.
        ASSERT_FALSE(stopping->isReady());
        break;
    }
    ASSERT_FALSE(listening.isReady());

    // From here on the suspended coroutines have no session to return to, and each must notice
    // that when it resumes.
    session.reset();
    // The fake microphone outlives its session: its stream ending now wakes the capture loop.
    mic->failCapture(QStringLiteral("device gone"));
    ASSERT_TRUE(waitUntil([&] { return listening.isReady() && (!stopping || stopping->isReady()); }));
    if (stopping) {
        // The stop lost its session before it could read the audio, so it ends without a value
        // even though a chunk had been delivered.
        EXPECT_FALSE(QCoro::waitFor(std::move(*stopping)).has_value());
    }
    // A frame from the peer after the session is gone must not find its way to the callback
    // either.
    server.sendText(QStringLiteral("late"));
    settle();
    EXPECT_EQ(calls, 0);
    // While connecting, the microphone had not been started, and the end of the start must not do
    // so afterwards. In the other phases the count stays at the one start made before.
    EXPECT_EQ(mic->startCount(), GetParam() == DestroyedWhile::Connecting ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Phases, SessionDestroyedMidway,
                         ::testing::Values(DestroyedWhile::Connecting, DestroyedWhile::Capturing,
                                           DestroyedWhile::StopWaitsForTheCapture),
                         [](const ::testing::TestParamInfo<DestroyedWhile>& info) {
                             // Gives each case a readable name in the test list in place of an
                             // index. gtest needs these names to be unique and free of spaces.
                             switch (info.param) {
                             case DestroyedWhile::Connecting: return std::string("Connecting");
                             case DestroyedWhile::Capturing: return std::string("Capturing");
                             case DestroyedWhile::StopWaitsForTheCapture: return std::string("StopWaitsForTheCapture");
                             }
                             // Reached only for a value outside the enumerators above, so that
                             // each path through the lambda returns a string.
                             return std::string();
                         });
