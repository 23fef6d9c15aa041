/*
 * Supplies the pinyin builder's picker tables and the pure functions that join, compare, split and
 * display syllables. A syllable travels as plain text with its tone as a trailing digit, such as
 * "hao3", and only turns into marked text for display. Answers and previews both pass through
 * normalizePinyin, so ü is treated alike in judging and in what the player sees. Apart from
 * constant tables built on first use, nothing here keeps state, so the functions can be called in
 * any order.
 */
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"

#include <QEasingCurve>

#include <algorithm>
#include <optional>

namespace quillon {

namespace {

QStringList words(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Tone marks for tones 1 to 4 of each vowel; v takes the marks of ü.
QString markOf(QChar vowel, int tone) {
    // The marks are indexed by tone - 1, so the tone has to be 1 to 4; both callers rule out other
    // values first.
    static const struct {
        char16_t vowel;
        const char16_t* marks;
    } table[] = {{u'a', u"āáǎà"}, {u'e', u"ēéěè"}, {u'i', u"īíǐì"}, {u'o', u"ōóǒò"},
                 {u'u', u"ūúǔù"}, {u'ü', u"ǖǘǚǜ"}, {u'v', u"ǖǘǚǜ"}};
    for (const auto& row : table)
        if (vowel == QChar(row.vowel)) return QString(QChar(row.marks[tone - 1]));
    return QString(vowel);
}

}  // namespace

const QList<PinyinPickerGroup>& pinyinInitialGroups() {
    static const QList<PinyinPickerGroup> groups = [] {
        QList<PinyinPickerGroup> g = {
            {words("b p m f"), 0xFF1565C0},    {words("d t n l"), 0xFF2E7D32}, {words("g k h"), 0xFF6A1B9A},
            {words("j q x"), 0xFF00695C},      {words("zh ch sh r"), 0xFFE65100}, {words("z c s"), 0xFFC62828},
            {words("y w"), 0xFF546E7A},
        };
        // words() drops empty parts, so the empty initial cannot be written in the table and is
        // added by hand.
        g.last().values.append(QString());
        return g;
    }();
    return groups;
}

const QList<PinyinPickerGroup>& pinyinFinalGroups() {
    static const QList<PinyinPickerGroup> groups = {
        {words("a o e i u ü"), 0xFF1565C0},
        {words("ai ei ui ao ou iu ie üe er"), 0xFF00695C},
        {words("an en in un ün"), 0xFF4527A0},
        {words("ang eng ing ong"), 0xFF6A1B9A},
        {words("ia ua uo iao iou uai uei ian uan üan iang uang iong"), 0xFF4E342E},
    };
    return groups;
}

const QList<PinyinPickerGroup>& pinyinToneGroups() {
    static const QList<PinyinPickerGroup> groups = {
        {{QStringLiteral("1")}, 0xFF1565C0}, {{QStringLiteral("2")}, 0xFF2E7D32}, {{QStringLiteral("3")}, 0xFFD84315},
        {{QStringLiteral("4")}, 0xFF4A148C}, {{QStringLiteral("5")}, 0xFF546E7A},
    };
    return groups;
}

QString toneButtonText(const QString& tone) {
    // A text that is no number converts to 0 and gets the dot, as "5" does.
    const int t = tone.toInt();
    if (t >= 1 && t <= 4) return markOf(QLatin1Char('a'), t);
    return QStringLiteral("·");
}

// After y, j, q and x the dots make no difference, so they are dropped. After l and n they do:
// "lü4" becomes "lv4" and stays different from "lu4".
QString normalizePinyin(const QString& pinyin) {
    QString p = pinyin;
    p.replace(QStringLiteral("yü"), QStringLiteral("yu"));
    p.replace(QStringLiteral("jü"), QStringLiteral("ju"));
    p.replace(QStringLiteral("qü"), QStringLiteral("qu"));
    p.replace(QStringLiteral("xü"), QStringLiteral("xu"));
    p.replace(QStringLiteral("lü"), QStringLiteral("lv"));
    p.replace(QStringLiteral("nü"), QStringLiteral("nv"));
    return p;
}

bool samePinyin(const QString& answer, const QString& target) {
    return normalizePinyin(answer) == normalizePinyin(target);
}

QString convertToToneMarks(const QString& syllable) {
    if (syllable.isEmpty()) return syllable;
    const QChar last = syllable.back();
    if (last < QLatin1Char('1') || last > QLatin1Char('5')) return syllable;
    QString s = syllable.chopped(1);
    const int tone = last.digitValue();
    if (tone == 5) return s;
    // The mark goes on a, else on e, else on the o of "ou", else on the last vowel: "hao3" gives
    // "hǎo", "gui4" gives "guì", "liu2" gives "liú".
    qsizetype at = s.indexOf(QLatin1Char('a'));
    if (at < 0) at = s.indexOf(QLatin1Char('e'));
    if (at < 0 && s.contains(QStringLiteral("ou"))) at = s.indexOf(QLatin1Char('o'));
    if (at < 0)
        for (qsizetype i = s.size() - 1; i >= 0 && at < 0; --i)
            if (QStringLiteral("aeiouüv").contains(s.at(i))) at = i;
    // Without a vowel there is nothing to mark, and the digit is still dropped: "m2" gives "m".
    if (at < 0) return s;
    return s.left(at) + markOf(s.at(at), tone) + s.mid(at + 1);
}

PinyinChoices splitPinyin(const QString& target) {
    PinyinChoices c;
    QString syllable = target;
    if (!target.isEmpty() && target.back() >= QLatin1Char('1') && target.back() <= QLatin1Char('5')) {
        c.tone = QString(target.back());
        syllable.chop(1);
    }
    static const QStringList initials = words("b p m f d t n l g k h j q x zh ch sh r z c s y w");
    // Keeps the longest match, so the order of the list does not matter: "zhang1" matches both "z"
    // and "zh" and splits into "zh", "ang" and "1".
    for (const QString& i : initials)
        if (syllable.startsWith(i) && i.size() > c.initial.size()) c.initial = i;
    c.final = syllable.mid(c.initial.size());
    return c;
}

QString livePreview(const std::optional<QString>& initial, const std::optional<QString>& final,
                    const std::optional<QString>& tone) {
    if (!initial && !final) return {};
    const QString joined = initial.value_or(QString()) + final.value_or(QString()) + tone.value_or(QString());
    // A single character is shown only if it is the final: "a" gives "a", while "b" as the initial
    // alone gives an empty line.
    if (joined.size() <= 1) return final.value_or(QString());
    // With "n", "ü" and "3" the joined text becomes "nv3" and is shown as "nǚ", since v takes the
    // marks of ü.
    return convertToToneMarks(normalizePinyin(joined));
}

int revealAtAttempt(int level) {
    if (level >= PinyinBuilder::kTopLevel) return 0;
    return level <= 1 ? 2 : 3;
}

// One attempt after the reveal at levels 1 and 2 (3 and 4); the top level, which has no reveal,
// fills at 4 too.
int fillAtAttempt(int level) { return (level <= 1 ? 2 : 3) + 1; }

bool autoSubmitsAt(int level) { return level < PinyinBuilder::kTopLevel; }

QString floatScoreText(int streakBefore) { return QStringLiteral("+%1").arg(100 + 25 * std::max(0, streakBefore)); }

double floatScoreDy(double t) {
    static const QEasingCurve out(QEasingCurve::OutCubic);
    // Negative is upwards on screen, where y grows downwards.
    return -70 * out.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double floatScoreOpacity(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Falls in a straight line over the last 60 %: at 0.7 it is 1 - 0.3 / 0.6 = 0.5.
    return t <= 0.4 ? 1.0 : 1.0 - (t - 0.4) / 0.6;
}

}  // namespace quillon
