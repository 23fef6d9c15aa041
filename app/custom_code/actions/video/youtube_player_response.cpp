/*
 * Finds the player data embedded in a watch page's script and lists the streams it offers. The
 * object is cut out by matching braces, because script text follows it and a JSON parser needs the
 * exact end. The cut text is then parsed, and each entry that has a usable address and container
 * becomes one stream, in the page's order. Only missing or unreadable player data is an error; a
 * video without streams gives an empty list.
 */
#include "app/custom_code/actions/video/youtube_player_response.h"

#include "app/custom_code/actions/video/youtube_address.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>
#include "common/json/json_nesting.h"

namespace quillon {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// The end of the JSON object that starts at `open`, strings and their
// escapes skipped; npos when it never closes.
size_t objectEnd(const std::string& text, size_t open) {
    // The count becomes 1 at the opening brace and the object ends where it returns to 0. Braces
    // inside strings do not count: in {"a":"}"} the end is index 8, not 6.
    int depth = 0;
    bool inString = false;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character too, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// "video/mp4; codecs=..." gives "mp4"; anything not a plain short name gives "".
QString containerOf(const QString& mimeType) {
    // Requires a "video/" type and a name of one to ten letters or digits, so "audio/mp4" and a
    // name containing a slash or dot both give an empty text.
    static const QRegularExpression pattern(u"^\\s*video/([a-z0-9]{1,10})\\s*(;|$)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(mimeType);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Accepts a number written as a JSON integer or as a string, so "1048576" and 1048576 read alike.
// Fractions, text such as "12a" and other types give -1.
qint64 integerOf(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        return ok ? n : -1;
    }
    return -1;
}

}  // namespace

std::string playerResponseJson(const QString& page) {
    // The search runs on UTF-8 bytes. That is sound because braces, quotes and backslashes never
    // occur inside a multi-byte character, and all positions refer to this same string.
    const std::string text = page.toStdString();
    const size_t marker = text.find("ytInitialPlayerResponse");
    if (marker == std::string::npos) return {};
    const size_t open = text.find('{', marker);
    if (open == std::string::npos) return {};
    const size_t close = objectEnd(text, open);
    if (close == std::string::npos) return {};
    return text.substr(open, close - open + 1);
}

YouTubeStreamManifest readStreamManifest(const QString& page) {
    YouTubeStreamManifest manifest;
    const std::string json = playerResponseJson(page);
    // An empty cut becomes a null value, so missing data and unparsable data both end in the check
    // below.
    const Json player = json.empty() ? Json() : parseJsonCappedOrDiscarded<Json>(json);
    if (!player.is_object()) {
        manifest.error = u"the watch page holds no player data"_s;
        return manifest;
    }
    const auto streaming = player.find("streamingData");
    // Player data without streams is still a valid manifest: the error stays empty and ok() is
    // true.
    if (streaming == player.end() || !streaming->is_object()) return manifest;
    const auto formats = streaming->find("formats");
    if (formats == streaming->end() || !formats->is_array()) return manifest;
    for (const Json& format : *formats) {
        // The type is checked before the value is read, since get would throw on a value that is
        // not a string.
        if (!format.is_object() || !format.contains("url") || !format["url"].is_string()) continue;
        YouTubeMuxedStream stream;
        stream.url = QUrl(QString::fromStdString(format["url"].get<std::string>()), QUrl::StrictMode);
        // Strict parsing leaves a malformed address invalid, and this check drops it together with
        // those that are not http or https.
        if (!isWebAddress(stream.url)) continue;
        stream.container = containerOf(format.contains("mimeType") && format["mimeType"].is_string()
                                           ? QString::fromStdString(format["mimeType"].get<std::string>())
                                           : QString());
        if (stream.container.isEmpty()) continue;
        // An unreadable bitrate comes back as -1 and is raised to 0, whereas the content length
        // below keeps -1, its mark for an unknown size.
        stream.bitrate = qMax<qint64>(0, format.contains("bitrate") ? integerOf(format["bitrate"]) : 0);
        stream.contentLength = format.contains("contentLength") ? integerOf(format["contentLength"]) : -1;
        manifest.muxed.append(stream);
    }
    return manifest;
}

}  // namespace quillon
