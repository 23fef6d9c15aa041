/*
 * Turns pinyin text into the key of its recording: the text is first normalised and the result
 * then checked strictly, so only letters and one digit reach the file name.
 */
#include "app/custom_code/actions/playback/pinyin_audio_key.h"

namespace quillon {

namespace {

constexpr int kMostLetters = 6;  // "zhuang"

bool isSyllable(const QString& s) {
    const qsizetype letters = s.size() - 1;
    if (letters < 1 || letters > kMostLetters) return false;
    for (qsizetype i = 0; i < letters; ++i)
        if (s.at(i) < QLatin1Char('a') || s.at(i) > QLatin1Char('z')) return false;
    return s.back() >= QLatin1Char('1') && s.back() <= QLatin1Char('5');
}

}  // namespace

std::optional<QString> pinyinSyllable(const QString& pinyin) {
    // Longer texts are no syllable whatever they hold: they are not copied around.
    if (pinyin.size() > 64) return std::nullopt;
    QString syllable = pinyin.toLower().trimmed();
    syllable.replace(QStringLiteral("u:"), QStringLiteral("v"));
    syllable.replace(QChar(0x00FC), QLatin1Char('v'));  // ü
    const QChar last = syllable.isEmpty() ? QChar() : syllable.back();
    // An empty text has a null last character, so it becomes "5", which isSyllable refuses for
    // want of letters. "ma6" becomes "ma65" and fails because its "6" stands among the letters.
    if (last < QLatin1Char('1') || last > QLatin1Char('5')) syllable += QLatin1Char('5');
    if (!isSyllable(syllable)) return std::nullopt;
    return syllable;
}

std::optional<QString> pinyinAudioKey(const QString& pinyin) {
    const std::optional<QString> syllable = pinyinSyllable(pinyin);
    if (!syllable) return std::nullopt;
    return QLatin1String(kPinyinAudioFolder) + QLatin1Char('/') + *syllable + QStringLiteral(".mp3");
}

}  // namespace quillon
