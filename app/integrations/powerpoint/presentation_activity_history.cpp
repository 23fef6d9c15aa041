/*
 * Reads activity events, keeps those taken in as a list with the newest first, and stores that
 * list per room. An event read by readPresentationActivityEvent goes to take(), which changes only
 * memory; save() writes the list as a JSON array and load() brings it back. take() and load()
 * share entries_ and lastKey_, so a loaded history also decides whether the next event counts as a
 * repeat.
 */
#include "app/integrations/powerpoint/presentation_activity_history.h"

#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/prefs/preferences_batch.h"
#include "common/json/json_nesting.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// An integer field that may be absent or null; false when it holds anything else.
bool optionalInteger(const Json& map, const char* key, std::optional<qint64>& out) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return true;
    // Unsigned comes first because is_number_integer is true for it as well; the range test stops
    // a wrap to negative.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return false;
        out = qint64(u);
        return true;
    }
    if (!it->is_number_integer()) return false;
    out = it->get<qint64>();
    return true;
}

// Stands in for a time that is missing or unreadable, so such a history sorts as the oldest in
// save().
QDateTime epoch() { return QDateTime::fromMSecsSinceEpoch(0); }

// The newest entry's time of a stored history; the epoch when it cannot be read.
QDateTime newestOf(const std::optional<QString>& stored) {
    if (!stored) return epoch();
    const Json list = parseJsonCappedOrDiscarded<Json>(stored->toStdString());
    // Looks at the front entry alone, relying on take() having put the newest there.
    if (!list.is_array() || list.empty() || !list.front().is_object()) return epoch();
    const auto at = list.front().find("receivedAt");
    if (at == list.front().end() || !at->is_string()) return epoch();
    const QDateTime t = QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
    return t.isValid() ? t : epoch();
}

}  // namespace

std::optional<PresentationActivityEvent> readPresentationActivityEvent(const Json& data) {
    if (!data.is_object()) return std::nullopt;
    const auto activity = data.find("activity");
    if (activity == data.end() || !activity->is_object()) return std::nullopt;
    // Measures the compact text of the whole map before reading it, so keys that fromMap ignores
    // count towards the limit too.
    if (activity->dump(-1, ' ', false, Json::error_handler_t::replace).size() > kMaxActivityBytes) return std::nullopt;
    std::optional<PowerPointActivity> read = PowerPointActivity::fromMap(*activity);
    if (!read) return std::nullopt;
    PresentationActivityEvent event{std::move(*read), std::nullopt};
    if (!optionalInteger(data, "slideNumber", event.slideNumber)) return std::nullopt;
    return event;
}

Json ReceivedPresentationActivity::toMap() const {
    Json m = Json::object();
    m["activity"] = activity.toMap();
    if (slideNumber) m["slideNumber"] = *slideNumber;
    // Local time is written without an offset, and fromString reads such a text as local time
    // again.
    m["receivedAt"] = receivedAt.toLocalTime().toString(Qt::ISODateWithMs).toStdString();
    m["dedupKey"] = dedupKey.toStdString();
    return m;
}

std::optional<ReceivedPresentationActivity> ReceivedPresentationActivity::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    ReceivedPresentationActivity e;
    const auto activity = map.find("activity");
    std::optional<PowerPointActivity> read =
        PowerPointActivity::fromMap(activity == map.end() ? Json::object() : *activity);
    if (!read) return std::nullopt;
    e.activity = std::move(*read);
    if (!optionalInteger(map, "slideNumber", e.slideNumber)) return std::nullopt;
    // Set beforehand, so a bad time costs the entry its time but does not reject it.
    e.receivedAt = epoch();
    if (const auto at = map.find("receivedAt"); at != map.end() && at->is_string()) {
        const QDateTime t = QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
        if (t.isValid()) e.receivedAt = t;
    }
    if (const auto key = map.find("dedupKey"); key != map.end() && !key->is_null())
        e.dedupKey = key->is_string() ? QString::fromStdString(key->get<std::string>())
                                      : QString::fromStdString(key->dump(-1, ' ', false, Json::error_handler_t::replace));
    return e;
}

bool PresentationActivityHistory::take(const PresentationActivityEvent& event, const QDateTime& receivedAt) {
    const QString key = presentationActivityKey(event.activity, event.slideNumber);
    // An unset lastKey_ equals no key, so after forgetLastKey() the same event passes.
    if (lastKey_ == key) return false;
    lastKey_ = key;
    // The older copy goes before the new one is added, so taking A, B and A again leaves A, B.
    entries_.removeIf([&key](const ReceivedPresentationActivity& e) { return e.dedupKey == key; });
    entries_.prepend(ReceivedPresentationActivity{event.activity, event.slideNumber, receivedAt, key});
    while (entries_.size() > kMaxEntries) entries_.removeLast();
    return true;
}

PresentationActivityHistory::Loaded PresentationActivityHistory::load(const Preferences* prefs, const QString& roomCode) {
    const QString code = roomCode.trimmed();
    if (code.isEmpty()) return Loaded::nothing;
    // Set before the store is read, so it names the room even when the result is nothing or kept.
    loadedRoom_ = code;
    if (!prefs) return Loaded::nothing;
    const std::optional<QString> stored = prefs->getString(storageKey(code));
    if (!stored || stored->isEmpty()) {
        entries_.clear();
        return Loaded::emptied;
    }
    const Json list = parseJsonCappedOrDiscarded<Json>(stored->toStdString());
    if (!list.is_array()) return Loaded::kept;
    // Gathered apart from entries_, so a bad entry found halfway leaves the history in memory
    // untouched.
    QList<ReceivedPresentationActivity> read;
    for (const Json& element : list) {
        // An element that is not an object is skipped, whereas an unreadable object ends the load.
        if (!element.is_object()) continue;
        std::optional<ReceivedPresentationActivity> entry = ReceivedPresentationActivity::fromMap(element);
        if (!entry) return Loaded::kept;
        // Entries past the limit are still read, so a bad one among them also gives kept.
        if (read.size() < kMaxEntries) read.append(std::move(*entry));
    }
    entries_ = std::move(read);
    // Makes the newest stored activity count as the last one taken, so its repeat is refused after
    // loading.
    if (!entries_.isEmpty()) lastKey_ = entries_.front().dedupKey;
    return Loaded::replaced;
}

bool PresentationActivityHistory::save(Preferences* prefs, const QString& roomCode) const {
    const QString code = roomCode.trimmed();
    if (code.isEmpty() || !prefs) return false;
    const QString key = storageKey(code);
    Json list = Json::array();
    for (int i = 0; i < entries_.size() && i < kMaxEntries; ++i) list.push_back(entries_[i].toMap());
    // Gathers the new history and the removals for one commit.
    PreferencesBatch batch;
    batch.setString(key, QString::fromStdString(list.dump(-1, ' ', false, Json::error_handler_t::replace)));
    if (!prefs->containsKey(key)) {
        // A room not seen before: keep the histories of the most recent rooms only.
        std::vector<std::pair<QDateTime, QString>> others;
        for (const QString& k : prefs->getKeys())
            if (k.startsWith(kKeyPrefix) && k != key) others.emplace_back(newestOf(prefs->getString(k)), k);
        if (int(others.size()) >= kMaxRooms) {
            std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
                // Newest first; equal times fall back to the key, so the order is definite.
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
            // The new room takes one of the ten places, leaving nine: of 12 others, indexes 0 to 8
            // stay and three go.
            for (std::size_t i = kMaxRooms - 1; i < others.size(); ++i) batch.remove(others[i].second);
        }
    }
    return prefs->commit(batch);
}

}  // namespace quillon
