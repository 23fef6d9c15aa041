/*
 * Finds the lesson sentence that holds a word and the stretch of the recording that speaks it.
 * parseClipTimings turns the timing JSON into a list, which findSegmentClipRange joins into one
 * string and searches for the sentence, with both sides first reduced by normalizeForSegmentMatch.
 * chooseContextSentence runs that search per candidate sentence, so a sentence it returns has a
 * range. The functions share no state, and a failed step gives none or an empty string.
 */
#include "app/custom_code/actions/card_back/lesson_clip.h"

#include "app/backend/content/pack_key.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <cmath>
#include "common/json/json_nesting.h"

namespace quillon {

namespace {

// Surrogate halves (D800 to DFFF) fall outside these ranges, so an ideograph beyond U+FFFF
// disappears from the sentence and the timings alike.
bool kept(char16_t u) {
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           (u >= u'0' && u <= u'9') || (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
           (u >= 0xFF41 && u <= 0xFF5A);
}

std::optional<qint64> readMs(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    // The bound keeps the value well inside qint64; converting an infinite, NaN or larger double
    // would be undefined.
    if (!std::isfinite(v) || std::abs(v) > 9.0e15) return std::nullopt;
    // Truncation goes toward zero: 1250.9 becomes 1250.
    return qint64(std::trunc(v));
}

}  // namespace

std::optional<QList<ClipTiming>> parseClipTimings(const QString& json) {
    try {
        const nlohmann::json doc = parseJsonCapped<nlohmann::json>(json.toStdString());
        if (!doc.is_object() || !doc.contains("timings") || !doc["timings"].is_array()) return std::nullopt;
        QList<ClipTiming> out;
        for (const auto& entry : doc["timings"]) {
            ClipTiming t;
            if (entry.is_object()) {
                const auto c = entry.find("character");
                if (c != entry.end() && !c->is_null())
                    t.character = QString::fromStdString(c->is_string() ? c->get<std::string>() : c->dump());
                t.startMs = readMs(entry, "start_ms");
                t.endMs = readMs(entry, "end_ms");
            }
            // An entry that is not an object is still appended, so list positions match the
            // positions in the JSON array.
            out << t;
        }
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString normalizeForSegmentMatch(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (kept(c.unicode())) out.append(c);
    return out;
}

std::optional<ClipRange> findSegmentClipRange(const QList<ClipTiming>& timings, const QString& sentence) {
    const QString target = normalizeForSegmentMatch(sentence);
    if (target.isEmpty()) return std::nullopt;
    QString joined;
    // Holds, for each UTF-16 unit of joined, the index of the timing it came from. Entries "你好",
    // "，", "吗" give joined "你好吗" and owner 0, 0, 2, so a hit at position 1 of length 2 runs from
    // timing 0 to timing 2.
    QList<int> owner;
    for (int i = 0; i < timings.size(); ++i) {
        const QString n = normalizeForSegmentMatch(timings[i].character);
        joined += n;
        for (int k = 0; k < n.size(); ++k) owner << i;
    }
    if (joined.isEmpty()) return std::nullopt;
    // Only the first occurrence counts: a sentence spoken twice gets the span of its first
    // reading.
    const qsizetype p = joined.indexOf(target);
    if (p < 0) return std::nullopt;
    const qsizetype last = p + target.size() - 1;
    if (last >= owner.size()) return std::nullopt;
    const qint64 start = timings[owner[p]].startMs.value_or(0);
    // Without an end time the end equals the start, and the check below then gives none.
    const qint64 end = timings[owner[last]].endMs.value_or(start);
    if (end <= start) return std::nullopt;
    return ClipRange{start, end};
}

std::optional<QString> chooseContextSentence(const QStringList& sentences, const QList<ClipTiming>& timings,
                                             const QString& word) {
    if (timings.isEmpty()) return std::nullopt;
    for (const QString& s : sentences)
        if (s.contains(word) && findSegmentClipRange(timings, s)) return s;
    return std::nullopt;
}

QString displayedSentence(const QString& sentence) {
    // Strips the whole trailing run at once but nothing inside the sentence: "他说：“好。”" becomes
    // "他说：“好".
    static const QRegularExpression trailing(QStringLiteral("[，。？！、；：“”‘’《》…\\s]+$"));
    QString s = sentence;
    s.remove(trailing);
    return s;
}

QString cardLessonCode(const QString& selectedLesson) {
    // "3A05 Title" yields "3A05"; a selection without a space is tested whole.
    const qsizetype space = selectedLesson.indexOf(QLatin1Char(' '));
    const QString code = space < 0 ? selectedLesson : selectedLesson.left(space);
    return PackKeyRules::isLessonCode(code) ? code : QString();
}

}  // namespace quillon
