/*
 * Builds the JSON bodies for search, browse and continuation requests, and turns a reply's bytes
 * into a page of items or videos. Both readers go through walked(), which parses the reply and
 * lets a Walker descend it depth first. On the way down take() collects renderers, the
 * continuation token and the page's own channel. The small helpers below answer a missing or
 * mistyped member with a null pointer or an empty value, so a change in YouTube's layout costs a
 * field and not the whole page. Only a reply that is no JSON object gives an error.
 */
#include "app/custom_code/actions/video/youtube_search_reply.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "common/json/json_nesting.h"

#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

const QString kUnreadable = u"YouTube's reply could not be read"_s;

// Each brace pair that starts with a string becomes an object member, so this is {"client":
// {...}}. Every request body carries it under "context".
Json clientContext() {
    return {{"client", {{"clientName", "WEB"}, {"clientVersion", "2.20240101.00.00"}, {"hl", "en"}}}};
}

// dump() throws on text that is not UTF-8. The callers pass strings through toStdString(), which
// yields UTF-8.
QByteArray dumped(const Json& body) { return QByteArray::fromStdString(body.dump()); }

QString plain(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The pointer leads into the given object and holds only as long as that object lives. Null stands
// for both a missing key and a value that is not an object, so lookups can be chained with one
// test each.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A text as YouTube writes it: a plain string, {"simpleText": ...} or
// {"runs": [{"text": ...}, ...]} (the runs joined).
QString textOf(const Json* value) {
    if (!value) return {};
    if (value->is_string()) return plain(*value);
    if (const Json* simple = member(*value, "simpleText")) return plain(*simple);
    QString out;
    // Runs without a "text" member add nothing to the joined string.
    if (const Json* runs = member(*value, "runs"); runs && runs->is_array())
        for (const Json& run : *runs)
            if (const Json* t = member(run, "text")) out += plain(*t);
    return out;
}

// A count written as a number, "200" or "1,234 videos"; 0 when none.
int countOf(const Json* value) {
    if (!value) return 0;
    // Clamping comes before the cast, so a huge or negative number cannot wrap around in int.
    if (value->is_number_integer()) return int(std::clamp<qint64>(value->get<qint64>(), 0, 1 << 30));
    // Group separators go first, since the pattern stops at the first character that is not a
    // digit: "1,234 videos" becomes "1234 videos" and gives 1234.
    const QString digits = textOf(value).remove(u',').remove(u'.');
    // Nine digits at most keep the value within int, so toInt() cannot overflow.
    static const QRegularExpression leading(uR"(^\s*(\d{1,9}))"_s);
    const auto m = leading.match(digits);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

struct Owner {
    QString name;
    QString channelId;
};

// Tries the three bylines in order and returns the first that yields a name or a channel id. A
// byline that is present but gives neither does not end the search.
Owner ownerOf(const Json& renderer) {
    for (const char* key : {"ownerText", "longBylineText", "shortBylineText"}) {
        const Json* line = member(renderer, key);
        if (!line) continue;
        Owner owner;
        owner.name = textOf(line);
        // The name joins all runs, but the id comes from the first run's link alone. The emptiness
        // test must stay ahead of the [0] access, which is undefined on an empty array.
        if (const Json* runs = member(*line, "runs"); runs && runs->is_array() && !runs->empty()) {
            const Json* endpoint = member((*runs)[0], "navigationEndpoint");
            const Json* browse = endpoint ? member(*endpoint, "browseEndpoint") : nullptr;
            const QString id =
                browse ? plain(member(*browse, "browseId") ? *member(*browse, "browseId") : Json()) : QString();
            if (isValidYouTubeListId(id)) owner.channelId = id;
        }
        if (!owner.name.isEmpty() || !owner.channelId.isEmpty()) return owner;
    }
    return {};
}

void addThumbnails(const Json* set, QList<QString>& out) {
    const Json* list = set ? member(*set, "thumbnails") : nullptr;
    if (!list || !list->is_array()) return;
    for (const Json& t : *list) {
        QString address = plain(member(t, "url") ? *member(t, "url") : Json());
        // An address that starts with "//" has no scheme and would not pass as a web address, so
        // it gets "https:" before the check.
        if (address.startsWith(u"//"_s)) address.prepend(u"https:"_s);
        if (isWebAddress(QUrl(address, QUrl::StrictMode))) out << address;
    }
}

// {"thumbnail": {"thumbnails": [...]}} or {"thumbnails": [{"thumbnails": [...]}, ...]}.
QList<QString> thumbnailsOf(const Json& renderer) {
    QList<QString> out;
    addThumbnails(member(renderer, "thumbnail"), out);
    if (const Json* sets = member(renderer, "thumbnails"); sets && sets->is_array())
        for (const Json& set : *sets) addThumbnails(&set, out);
    return out;
}

QString idOf(const Json& renderer, const char* key) {
    const Json* id = member(renderer, key);
    return id ? plain(*id) : QString();
}

// Prefers "lengthSeconds", as a number or as a string of digits. When that is missing, negative or
// unreadable, the shown text decides, so "4:13" still gives 253. With neither, there is no
// duration.
std::optional<qint64> durationOf(const Json& renderer) {
    if (const Json* seconds = member(renderer, "lengthSeconds")) {
        if (seconds->is_number_integer() && seconds->get<qint64>() >= 0) return seconds->get<qint64>();
        bool ok = false;
        const qint64 n = plain(*seconds).toLongLong(&ok);
        if (ok && n >= 0) return n;
    }
    return secondsOfDurationText(textOf(member(renderer, "lengthText")));
}

// Walks a reply for the renderers it holds, in document order, up to the item cap.
class Walker {
public:
    // Every item read; its videos again as the browse pages give them.
    QList<YouTubeSearchItem> items;
    // Filled together with items in takeVideo(), so the cap on items bounds this list too.
    QList<YouTubeVideo> videos;
    QString continuation;
    Owner pageChannel;

    // The ordered JSON type keeps members as they stand in the reply, so items come out in
    // YouTube's order and "first token" has a fixed meaning. The recursion is as deep as the
    // reply's nesting, which the parser has already capped.
    void walk(const Json& value) {
        if (full()) return;
        if (value.is_array()) {
            for (const Json& v : value) walk(v);
            return;
        }
        if (!value.is_object()) return;
        for (const auto& [key, child] : value.items()) {
            if (full()) return;
            // A member that take() claims is not descended into, even when its item was dropped
            // for a bad id.
            if (!take(key, child)) walk(child);
        }
    }

private:
    bool full() const { return items.size() >= kYouTubeItemsPerPage; }

    // True when the member was a renderer read here (not walked further).
    bool take(const std::string& key, const Json& r) {
        // A known name that holds an array or a plain value is not a renderer here; walk() goes on
        // into it.
        if (!r.is_object()) return false;
        if (key == "videoRenderer" || key == "gridVideoRenderer" || key == "playlistVideoRenderer") {
            takeVideo(r);
            return true;
        }
        if (key == "playlistRenderer") {
            YouTubeSearchItem item;
            item.kind = YouTubeSearchItem::Kind::Playlist;
            item.id = idOf(r, "playlistId");
            if (!isValidYouTubeListId(item.id)) return true;
            item.title = textOf(member(r, "title"));
            item.author = ownerOf(r).name;
            item.videoCount = countOf(member(r, "videoCount") ? member(r, "videoCount") : member(r, "videoCountText"));
            item.thumbnails = thumbnailsOf(r);
            items << item;
            return true;
        }
        // These kinds leave only a title, with no id and no kind set, and each takes one place
        // under the cap. Whatever a shelf contains is not read as items of its own.
        if (key == "channelRenderer" || key == "radioRenderer" || key == "shelfRenderer" ||
            key == "reelShelfRenderer") {
            YouTubeSearchItem item;
            item.title = textOf(member(r, "title"));
            items << item;
            return true;
        }
        if (key == "continuationCommand") {
            // The first token that is not empty wins; later ones in the same reply are ignored.
            if (continuation.isEmpty()) continuation = idOf(r, "token");
            return true;
        }
        if (key == "channelMetadataRenderer") {
            pageChannel.name = textOf(member(r, "title"));
            const QString id = idOf(r, "externalId");
            if (isValidYouTubeListId(id)) pageChannel.channelId = id;
            return true;
        }
        return false;
    }

    // Adds the same video to both lists, or to neither when its id is not valid.
    void takeVideo(const Json& r) {
        const QString id = idOf(r, "videoId");
        if (!isValidYouTubeVideoId(id)) return;
        const Owner owner = ownerOf(r);
        YouTubeSearchItem item;
        item.kind = YouTubeSearchItem::Kind::Video;
        item.id = id;
        item.title = textOf(member(r, "title"));
        item.author = owner.name;
        item.channelId = owner.channelId;
        item.durationText = textOf(member(r, "lengthText"));
        item.thumbnails = thumbnailsOf(r);
        items << item;
        videos << YouTubeVideo{id, item.title, owner.name, owner.channelId, durationOf(r)};
    }
};

// The parsed reply ends with this function. The Walker may outlive it because it holds copies of
// the texts and no pointers into the JSON.
std::optional<Walker> walked(const QByteArray& json) {
    const Json reply = parseJsonCappedOrDiscarded<Json>(std::string_view(json.constData(), size_t(json.size())));
    if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
    Walker walker;
    walker.walk(reply);
    return walker;
}

}  // namespace

QByteArray youtubeSearchRequest(const QString& query) {
    return dumped({{"context", clientContext()}, {"query", query.toStdString()}});
}

QByteArray youtubeBrowseRequest(const QString& browseId, const QString& params) {
    Json body{{"context", clientContext()}, {"browseId", browseId.toStdString()}};
    if (!params.isEmpty()) body["params"] = params.toStdString();
    return dumped(body);
}

QByteArray youtubeContinuationRequest(const QString& token) {
    return dumped({{"context", clientContext()}, {"continuation", token.toStdString()}});
}

// A readable reply without any items is an empty page and not an error.
YouTubeSearchPage readYouTubeSearchPage(const QByteArray& json) {
    YouTubeSearchPage page;
    const auto walker = walked(json);
    if (!walker) {
        page.error = kUnreadable;
        return page;
    }
    page.items = walker->items;
    page.continuation = walker->continuation;
    return page;
}

YouTubeVideoPage readYouTubeVideoPage(const QByteArray& json) {
    YouTubeVideoPage page;
    const auto walker = walked(json);
    if (!walker) {
        page.error = kUnreadable;
        return page;
    }
    page.videos = walker->videos;
    // The owner is filled in after the walk, since the page's metadata may stand behind the videos
    // in the reply. Name and id are filled separately, so a video that has one keeps it.
    for (YouTubeVideo& v : page.videos) {
        if (v.author.isEmpty()) v.author = walker->pageChannel.name;
        if (v.channelId.isEmpty()) v.channelId = walker->pageChannel.channelId;
    }
    page.continuation = walker->continuation;
    return page;
}

// The whole trimmed text must match. "1:02:03" gives 3600 + 120 + 3 = 3723 and "59" gives 59.
// Minutes and seconds are not held below 60, so "75:00" is 4500.
std::optional<qint64> secondsOfDurationText(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(uR"((?:(\d{1,4}):)?(?:(\d{1,2}):)?(\d{1,2}))"_s));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // With one colon the first group is the minutes.
    const bool hours = m.hasCaptured(2);
    const qint64 h = hours ? m.captured(1).toLongLong() : 0;
    // In "4:13" the optional first group takes the 4 and the second stays unset, so group 1 counts
    // as minutes: 4 * 60 + 13 = 253.
    const qint64 min = hours ? m.captured(2).toLongLong() : m.captured(1).toLongLong();
    return h * 3600 + min * 60 + m.captured(3).toLongLong();
}

// Anchoring makes the pattern cover the whole id, so an empty id or one with a stray character
// anywhere fails.
bool isValidYouTubeListId(const QString& id) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{2,64}"_s));
    return pattern.match(id).hasMatch();
}

}  // namespace quillon
