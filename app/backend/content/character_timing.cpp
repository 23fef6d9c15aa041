/*
 * Reads a JSON text into a list of character times, in array order. parseContentObject decodes the
 * text, then the loop turns one array item at a time into one list element. The first bad item
 * ends the whole parse with an exception, so a caller gets all the entries or none.
 */
#include "app/backend/content/character_timing.h"

#include "app/backend/content/content_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::json;

[[noreturn]] void fail(qsizetype entry, const QString& why) {
    throw std::runtime_error(QStringLiteral("timing entry %1: %2").arg(entry).arg(why).toStdString());
}

std::chrono::milliseconds millisecondsOf(const json& item, const char* name, qsizetype entry) {
    const auto it = item.find(name);
    if (it == item.end()) return std::chrono::milliseconds(0);
    if (!it->is_number()) fail(entry, QStringLiteral("\"%1\" is not a number").arg(QLatin1String(name)));
    // A value of 12.5 becomes 13 and -2.5 becomes -3; negative times are accepted.
    const double rounded = std::round(it->get<double>());  // halves away from zero
    // The range test must precede the cast, because converting a double that does not fit a long
    // long is undefined.
    if (!std::isfinite(rounded) || std::fabs(rounded) > 1e15)
        fail(entry, QStringLiteral("\"%1\" is out of range").arg(QLatin1String(name)));
    return std::chrono::milliseconds(static_cast<long long>(rounded));
}

}  // namespace

QList<CharacterTiming> parseCharacterTimings(const QByteArray& text) {
    const json file = parseContentObject<json>(text, "the timing file");
    QList<CharacterTiming> timings;
    const auto list = file.find("timings");
    if (list == file.end()) return timings;
    if (!list->is_array()) throw std::runtime_error("the timing file's \"timings\" is not an array");
    for (const json& item : *list) {
        // Each earlier item was appended or ended the parse, so the list's size is this item's
        // zero-based position.
        const qsizetype entry = timings.size();
        if (!item.is_object()) fail(entry, QStringLiteral("not an object"));
        CharacterTiming timing;
        if (const auto c = item.find("character"); c != item.end()) {
            if (!c->is_string()) fail(entry, QStringLiteral("\"character\" is not a text"));
            timing.character = QString::fromStdString(c->get<std::string>());
        }
        timing.start = millisecondsOf(item, "start_ms", entry);
        timing.end = millisecondsOf(item, "end_ms", entry);
        // The index is checked but not stored; the array's order decides the list's order.
        if (const auto index = item.find("index"); index != item.end() && !index->is_number_integer())
            fail(entry, QStringLiteral("\"index\" is not an integer"));
        timings.append(timing);
    }
    return timings;
}

}  // namespace quillon
