/*
 * Extracts caption text from a timed-text document and picks a caption track from a watch page's
 * source. Both work by pattern on raw text: the document's text elements are cut out and decoded
 * one by one, while the page's track list is cut out, unescaped and then parsed as JSON. The two
 * meet only through the caller, which fetches the picked address and passes the document it gets
 * back to the extractor.
 */
#include "app/custom_code/actions/video/youtube_captions.h"

#include "app/custom_code/actions/video/video_json_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <nlohmann/json.hpp>
#include "common/json/json_nesting.h"

namespace quillon {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

QString decodeCaptionEntities(const QString& text) {
    static const QRegularExpression entity(u"&(amp|lt|gt|#39|quot);"_s);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    // Decoded characters go straight to the output and are not scanned again, which is what keeps
    // "&amp;lt;" from turning into "<".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QStringView name = m.capturedView(1);
        if (name == u"amp")
            out += u'&';
        else if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else if (name == u"#39")
            out += u'\'';
        else
            out += u'"';
        from = m.capturedEnd();
    }
    // Adds what follows the last entity; for a text without entities this is the whole text.
    out += QStringView(text).mid(from);
    return out;
}

std::optional<QString> extractTranscriptTextFromXml(const QString& document) {
    // The lazy match ends each element at its own closing tag instead of the document's last one,
    // and the dot option lets a caption run over several lines.
    static const QRegularExpression element(u"<text[^>]*>(.*?)</text>"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    QStringList kept;
    for (auto it = element.globalMatch(document); it.hasNext();) {
        const QString content = decodeCaptionEntities(it.next().captured(1));
        // Blankness is judged on a trimmed copy after decoding; the caption itself is kept with
        // its own spaces.
        if (!content.trimmed().isEmpty()) kept << content;
    }
    if (kept.isEmpty()) return std::nullopt;
    return kept.join(u' ');
}

CaptionTrackPick pickCaptionTrack(const QString& watchPage) {
    static const QRegularExpression list(u"\"captionTracks\":(\\[.*?\\])"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    CaptionTrackPick pick;
    // A page without a track list returns an empty pick with no error, so the caller can tell "no
    // captions" from "unreadable list".
    const auto m = list.match(watchPage);
    if (!m.hasMatch()) return pick;
    QString text = m.captured(1).trimmed();
    if (text.isEmpty()) return pick;
    // The list stands in a script, with "&", "/" and quotes escaped.
    text.replace(u"\\u0026"_s, u"&"_s).replace(u"\\/"_s, u"/"_s).replace(u"\\\""_s, u"\""_s);
    const Json tracks = parseJsonCappedOrDiscarded<Json>(text.toStdString());
    if (tracks.is_discarded()) {
        pick.error = u"the caption track list is not JSON"_s;
        return pick;
    }
    if (!tracks.is_array()) return pick;
    for (const Json& track : tracks) {
        const QString language = jsonMemberText(track, "languageCode");
        const QString baseUrl = jsonMemberText(track, "baseUrl");
        // Checked before the language, so a "zh" track without an address cannot win over a usable
        // later one.
        if (baseUrl.isEmpty()) continue;
        if (language.startsWith(u"zh"_s) || language.startsWith(u"en"_s)) {
            pick.baseUrl = baseUrl;
            return pick;
        }
        // Remembers only the first usable track while the loop goes on looking for a preferred
        // language: "fr", "en" gives "en", but "fr", "de" gives "fr".
        if (!pick.baseUrl) pick.baseUrl = baseUrl;
    }
    return pick;
}

}  // namespace quillon
