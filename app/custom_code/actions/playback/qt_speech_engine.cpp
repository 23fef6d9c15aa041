/*
 * Speaks one text through QTextToSpeech and turns the engine's state changes into a single
 * end-of-speech callback. Construction throws PlaybackError when no engine works. setLanguage
 * picks a voice by locale, or by name where no locale fits, and has to come before speak to affect
 * the utterance. Nothing resets started_ and finished_, so one object serves one utterance.
 */
#include "app/custom_code/actions/playback/qt_speech_engine.h"

#include "app/custom_code/actions/playback/playback_error.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include <algorithm>

namespace quillon {

namespace {

QLocale localeOfTag(const QString& languageTag)
{
    // "zh-CN" becomes "zh_CN"; a name QLocale cannot read gives the C locale, which setLanguage
    // refuses.
    QString name = languageTag.trimmed();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QLocale(name);
}

// The word the voice names of espeak-ng use for a Chinese language tag.
QString voiceNameHint(const QString& languageTag)
{
    // zh-hk is tested before the zh- prefix below, which would match it too and give the Mandarin
    // voice.
    const QString tag = languageTag.trimmed().toLower();
    if (tag == QLatin1String("zh-hk") || tag == QLatin1String("yue") || tag.startsWith(QLatin1String("yue-")))
        return QStringLiteral("Cantonese");
    if (tag == QLatin1String("zh") || tag.startsWith(QLatin1String("zh-")) || tag == QLatin1String("cmn"))
        return QStringLiteral("Mandarin");
    return {};
}

}  // namespace

QtSpeechEngine::QtSpeechEngine()
{
    if (QTextToSpeech::availableEngines().isEmpty())
        throw PlaybackError(QStringLiteral("no text-to-speech engine is installed"));
    // As a child object it is deleted with this one, also when the check below throws, since the
    // QObject base is already built by then.
    tts_ = new QTextToSpeech(this);
    if (tts_->state() == QTextToSpeech::Error)
        throw PlaybackError(QStringLiteral("text-to-speech engine failed: ") + tts_->errorString());
}

QtSpeechEngine::~QtSpeechEngine() = default;

void QtSpeechEngine::setLanguage(const QString& languageTag)
{
    const QLocale wanted = localeOfTag(languageTag);
    const QList<QLocale> locales = tts_->availableLocales();
    // The C locale is ruled out because an engine may list it for its unnamed voices; an
    // unreadable tag would otherwise match it and get an arbitrary voice.
    if (wanted != QLocale::c() && locales.contains(wanted)) {
        tts_->setLocale(wanted);
        return;
    }
    if (selectVoiceByName(languageTag))
        return;
    throw PlaybackError(QStringLiteral("no voice for the language ") + languageTag);
}

bool QtSpeechEngine::selectVoiceByName(const QString& languageTag)
{
    const QString hint = voiceNameHint(languageTag);
    if (hint.isEmpty())
        return false;
    // Locales to search: those of the hinted language, then the engine's
    // unnamed locale, where voices of languages Qt has no locale for sit.
    const QLocale::Language language = hint == QLatin1String("Cantonese") ? QLocale::Cantonese : QLocale::Chinese;
    QList<QLocale> candidates;
    const QList<QLocale> locales = tts_->availableLocales();
    for (const QLocale& locale : locales) {
        if (locale.language() == language)
            candidates.append(locale);
    }
    for (const QLocale& locale : locales) {
        if (locale == QLocale::c())
            candidates.append(locale);
    }
    // availableVoices lists the voices of the current locale only, so each candidate is set before
    // its voices are read.
    for (const QLocale& locale : std::as_const(candidates)) {
        tts_->setLocale(locale);
        const QList<QVoice> voices = tts_->availableVoices();
        // Plain voices before espeak-ng's variants ("Chinese (Mandarin...)+Max").
        for (bool variants : {false, true}) {
            for (const QVoice& voice : voices) {
                const QString name = voice.name();
                if (name.contains(QLatin1Char('+')) != variants)
                    continue;
                if (name.contains(hint, Qt::CaseInsensitive)) {
                    tts_->setVoice(voice);
                    return true;
                }
            }
        }
    }
    return false;
}

void QtSpeechEngine::setSpeechRate(double rate)
{
    // Qt's scale runs from -1 to 1 with 0 the normal pace.
    tts_->setRate(std::clamp(rate * 2.0 - 1.0, -1.0, 1.0));
}

void QtSpeechEngine::setVolume(double volume)
{
    tts_->setVolume(std::clamp(volume, 0.0, 1.0));
}

void QtSpeechEngine::speak(const QString& text, std::function<void()> onFinished)
{
    onFinished_ = std::move(onFinished);
    // Ready counts as the end only after Speaking was seen, as the engine can report Ready before
    // it has begun.
    connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking) {
            started_ = true;
        } else if (state == QTextToSpeech::Error || (started_ && state == QTextToSpeech::Ready)) {
            finish();
        }
    });
    tts_->say(text);
    if (tts_->state() == QTextToSpeech::Error)
        throw PlaybackError(tts_->errorString());
    // With this object as context, both timers are dropped when it is destroyed.
    QTimer::singleShot(kStartLimitMs, this, [this] {
        if (!started_)
            finish();
    });
    QTimer::singleShot(kLongestUtteranceMs, this, [this] { finish(); });
}

void QtSpeechEngine::finish()
{
    if (finished_)
        return;
    // Set before the callback runs, so a later state change or the long timer, which still fires
    // after a normal end, returns at the check above.
    finished_ = true;
    if (onFinished_)
        onFinished_();
}

std::unique_ptr<SpeechEngine> QtSpeechEngineFactory::createEngine()
{
    return std::make_unique<QtSpeechEngine>();
}

}  // namespace quillon
