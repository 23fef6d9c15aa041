#pragma once
// Helpers of the speech tests: log capture, PCM fixtures (a tone made here,
// spoken Mandarin made with espeak-ng at test time), a WAV reader, and the
// shared speech session wired to a fake microphone.

#include "tests/support/fakes/fake_pcm_recorder.h"
#include "tests/support/log_capture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon::speech {
class SpeechToTextService;
}

namespace quillon::test {

// What a recogniser under test hands its callbacks, collected for the test's checks.
struct CollectedTexts {
    QStringList finals;
    QStringList partials;
    QStringList errors;
    std::function<void(const QString&)> onFinal() {
        return [this](const QString& t) { finals.append(t); };
    }
    std::function<void(const QString&)> onPartial() {
        return [this](const QString& t) { partials.append(t); };
    }
    std::function<void(const QString&)> onError() {
        return [this](const QString& e) { errors.append(e); };
    }
};

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    QByteArray pcm;
};

// Reads a RIFF/WAVE file's format and data chunks; nothing when it is not one.
std::optional<WavData> readWav(const QByteArray& file);

// 16 kHz mono 16-bit PCM wrapped as a WAV file, as a pupil would upload it.
QByteArray wavFile(const QByteArray& pcm);

// `ms` milliseconds of a sine tone as 16 kHz mono 16-bit PCM.
QByteArray tonePcm(int ms, double frequency = 440.0, double amplitude = 0.5);

// Spoken Mandarin from espeak-ng, converted to 16 kHz mono 16-bit PCM;
// nothing when espeak-ng or its Mandarin voice is missing.
std::optional<QByteArray> mandarinSpeechPcm(const QString& text);

// The shared session's microphone. The first call makes the shared session
// use it (and a temporary folder for its recordings).
FakePcmRecorder& sharedMicrophone();
// The shared session, on that microphone.
speech::SpeechToTextService& sharedSession();

}  // namespace quillon::test
