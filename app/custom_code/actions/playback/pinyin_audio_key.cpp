#include "app/custom_code/actions/playback/pinyin_audio_key.h"

namespace quillon {

QString pinyinAudioKey(const QString& pinyin) {
    QString syllable = pinyin.toLower().trimmed();
    syllable.replace(QStringLiteral("u:"), QStringLiteral("v"));
    const QChar last = syllable.isEmpty() ? QChar() : syllable.back();
    if (last < QLatin1Char('1') || last > QLatin1Char('5')) syllable += QLatin1Char('5');
    return QLatin1String(kPinyinAudioFolder) + QLatin1Char('/') + syllable + QStringLiteral(".mp3");
}

}  // namespace quillon
