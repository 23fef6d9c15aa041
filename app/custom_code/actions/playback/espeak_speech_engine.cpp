/*
 * Speaks a text by having an external program write it to a WAV file, then playing that file
 * through an AudioPlayer. speak starts the process and returns; a clean exit leads to playSpoken,
 * and success and failure alike end in finish, which lets only the first report through to the
 * callback. The setters only store values that are read when the process starts, so they must come
 * before speak. finished_ is not reset, so an engine serves one text.
 */
#include "app/custom_code/actions/playback/espeak_speech_engine.h"

#include "app/custom_code/actions/playback/playback_error.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillon {

EspeakSpeechEngine::EspeakSpeechEngine(std::shared_ptr<AudioPlayerFactory> players, QString program)
    : players_(std::move(players)), program_(std::move(program)) {}

// The process has to be gone before the members are destroyed, since folder_ then removes the
// directory it writes into. The wait for it is limited to a second.
EspeakSpeechEngine::~EspeakSpeechEngine() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(1000);
    }
}

QString EspeakSpeechEngine::voiceFor(const QString& languageTag) {
    const QString tag = languageTag.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    static const QRegularExpression kTag(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]{2,8})*$"));
    if (!kTag.match(tag).hasMatch()) throw PlaybackError(QStringLiteral("no voice for the language ") + languageTag);
    // Cantonese is tested before the general "zh-" prefix, which "zh-hk" would match too. "zh_TW"
    // becomes "zh-tw" and takes the Mandarin voice below.
    if (tag == QLatin1String("zh-hk") || tag == QLatin1String("yue") || tag.startsWith(QLatin1String("yue-")) ||
        tag == QLatin1String("zh-yue"))
        return QStringLiteral("yue");
    if (tag == QLatin1String("zh") || tag.startsWith(QLatin1String("zh-")) || tag == QLatin1String("cmn"))
        return QStringLiteral("cmn-latn-pinyin");
    return tag;
}

void EspeakSpeechEngine::setLanguage(const QString& languageTag) { voice_ = voiceFor(languageTag); }

// A rate of 0 gives 80 and 1 gives 270; values outside that range are clamped first.
void EspeakSpeechEngine::setSpeechRate(double rate) {
    // 0 to 1 onto espeak-ng's words a minute: 0.5 is its normal 175.
    wordsPerMinute_ = int(std::lround(80 + 190 * std::clamp(rate, 0.0, 1.0)));
}

void EspeakSpeechEngine::setVolume(double volume) { amplitude_ = int(std::lround(100 * std::clamp(volume, 0.0, 1.0))); }

QStringList EspeakSpeechEngine::arguments(const QString& wavFile) const {
    return {QStringLiteral("-v"),     voice_,
            QStringLiteral("-s"),     QString::number(wordsPerMinute_),
            QStringLiteral("-a"),     QString::number(amplitude_),
            QStringLiteral("-w"),     wavFile,
            QStringLiteral("--stdin")};
}

void EspeakSpeechEngine::speak(const QString& text, Finished onFinished) {
    // These checks throw to the caller before the callback is stored; once the process is being
    // started, failures arrive through the callback instead.
    const QString executable = QStandardPaths::findExecutable(program_);
    if (executable.isEmpty()) throw PlaybackError(program_ + QStringLiteral(" is not installed"));
    if (!folder_.isValid()) throw PlaybackError(QStringLiteral("no temporary folder for speech"));
    onFinished_ = std::move(onFinished);

    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that could not start emits no finished signal, so it is reported here; a crash
        // is left to the finished handler.
        if (error == QProcess::FailedToStart) finish(program_ + QStringLiteral(" could not be started"));
    });
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0) {
            finish(program_ + QStringLiteral(" failed (voice %1)").arg(voice_));
            return;
        }
        playSpoken();
    });
    QTimer::singleShot(kSynthesisLimitMs, this, [this] {
        if (process_->state() != QProcess::NotRunning) {
            // The kill also brings on the finished signal, but the report made here comes first
            // and finish ignores the later one.
            process_->kill();
            finish(program_ + QStringLiteral(" did not finish"));
        }
    });
    process_->start(executable, arguments(folder_.filePath(QStringLiteral("speech.wav"))));
    process_->write(text.toUtf8());
    // With --stdin the program reads to the end of its input, so it would keep waiting if the
    // channel stayed open. Text already written is still delivered.
    process_->closeWriteChannel();
}

QCoro::Task<> EspeakSpeechEngine::playSpoken() {
    const QString wav = folder_.filePath(QStringLiteral("speech.wav"));
    std::shared_ptr<AudioPlayer> player;
    std::optional<QString> error;
    try {
        if (!QFileInfo(wav).isFile()) throw PlaybackError(program_ + QStringLiteral(" wrote no sound"));
        player = players_->createPlayer();
        co_await player->load(wav);
        co_await player->play();
        co_await player->waitUntilCompleted();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    if (player) {
        try {
            player->release();
        } catch (...) {
            // The player is dropped either way.
        }
    }
    finish(error);
}

void EspeakSpeechEngine::finish(std::optional<QString> error) {
    if (std::exchange(finished_, true)) return;
    if (onFinished_) onFinished_(std::move(error));
}

std::unique_ptr<SpeechEngine> EspeakSpeechEngineFactory::createEngine() {
    return std::make_unique<EspeakSpeechEngine>(players_);
}

}  // namespace quillon

#include "moc_espeak_speech_engine.cpp"
