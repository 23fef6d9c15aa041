/*
 * Holds the state of one race and moves its characters to and from JSON. A lesson is filtered to
 * playable characters and shuffled, then played directly or packed by roundPayload and unpacked by
 * readRound. Play runs through start and load, then tap and endFeedback in turn. No clock runs
 * here, so the caller decides when a feedback window closes. Once endFeedback reports a finished
 * character, it is for the caller to count it with completeCharacter and to call load for the
 * next.
 */
#include "app/custom_code/games/stroke_order_race/stroke_order_race_rules.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "common/json/json_nesting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// A stroke text decoded, or a discarded value (past the cap, not JSON).
Json decodeStrokeText(const QString& text) {
    // The cap counts UTF-8 bytes, not QString's UTF-16 units, so the text is converted before it
    // is measured.
    const std::string utf8 = text.toStdString();
    if (utf8.empty() || qsizetype(utf8.size()) > StrokeOrderRace::kMostStrokeTextBytes)
        return Json(nlohmann::json::value_t::discarded);
    return parseJsonCappedOrDiscarded<Json>(utf8);
}

// All or nothing: one element that is not a string rejects the whole list, as dropping it would
// shift the later strokes to other indexes. An empty array gives an empty list, not nullopt.
std::optional<QStringList> outlinesOf(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    QStringList out;
    for (const Json& e : v) {
        if (!e.is_string()) return std::nullopt;
        out.append(QString::fromStdString(e.get<std::string>()));
    }
    return out;
}

std::optional<QList<QList<QPointF>>> mediansOf(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    QList<QList<QPointF>> out;
    for (const Json& stroke : v) {
        if (!stroke.is_array()) return std::nullopt;
        QList<QPointF> points;
        for (const Json& p : stroke) {
            // Integers and reals both pass, and values after the second are ignored. One bad point
            // rejects the medians of the whole character.
            if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return std::nullopt;
            const double x = p[0].get<double>(), y = p[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
            points.append(QPointF(x, y));
        }
        out.append(points);
    }
    return out;
}

QString textAt(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The JSON library keeps unsigned integers apart from signed ones, so each kind is checked in its
// own type: an unsigned value past the signed 64-bit range would come out negative if read as
// signed. A real such as 3.0 is refused, though it is whole.
std::optional<int> wholeIndexAt(const Json& payload, const char* key) {
    const auto it = payload.find(key);
    if (it == payload.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        return v > std::uint64_t(std::numeric_limits<int>::max()) ? std::nullopt : std::optional<int>(int(v));
    }
    const auto v = it->get<std::int64_t>();
    if (v < 0 || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

}  // namespace

std::optional<RaceStrokes> decodeRaceStrokes(const ZiDataStruct& character) {
    const Json strokes = decodeStrokeText(character.strokes());
    if (strokes.is_discarded()) return std::nullopt;
    const Json medians = decodeStrokeText(character.medians());
    if (medians.is_discarded()) return std::nullopt;
    std::optional<QStringList> outlines = outlinesOf(strokes);
    std::optional<QList<QList<QPointF>>> points = mediansOf(medians);
    if (!outlines || !points) return std::nullopt;
    return RaceStrokes{std::move(*outlines), std::move(*points)};
}

bool isPlayableCharacter(const ZiDataStruct& character) {
    const std::optional<RaceStrokes> s = decodeRaceStrokes(character);
    // Equal counts matter because a tap's index is found in the medians but checked against the
    // number of outlines.
    return s && s->outlines.size() >= 2 && s->medians.size() == s->outlines.size();
}

QList<ZiDataStruct> playableCharacters(const QList<ZiDataStruct>& characters) {
    QList<ZiDataStruct> out;
    for (const ZiDataStruct& c : characters)
        if (isPlayableCharacter(c)) out.append(c);
    return out;
}

// The y axis flips here. With side 512 the scale is 0.5, so grid point (512, 388) lands at (256,
// (900 - 388) * 0.5) = (256, 256), the middle of the board.
QPointF boardPoint(QPointF grid, double side) {
    const double s = side / StrokeOrderRace::kGridSize;
    return QPointF(grid.x() * s, (StrokeOrderRace::kTopRow - grid.y()) * s);
}

int findNearestStroke(const QList<QList<QPointF>>& medians, const QSet<int>& done, QPointF tap, double side) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < medians.size(); ++i) {
        if (done.contains(i)) continue;
        for (const QPointF& grid : medians.at(i)) {
            const QPointF d = boardPoint(grid, side) - tap;
            const double distance = d.x() * d.x() + d.y() * d.y();
            // Squared distances sort the same way as real ones, so no root is needed. The strict
            // comparison is what lets the first stroke win a tie.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
    }
    return best;
}

// ---------------------------------------------------------------- a game

void StrokeOrderRaceRules::start(QList<ZiDataStruct> characters, int target) {
    raceChars_ = std::move(characters);
    targetChars_ = target;
    // With no current character, taps are ignored until load succeeds. loads_ is deliberately
    // absent from these resets: it runs on across games, so a count remembered from an earlier
    // game does not match a character loaded in this one.
    current_.reset();
    strokes_ = {};
    charIndex_ = 0;
    currentStroke_ = 0;
    doneStrokes_.clear();
    mistakes_ = 0;
    completedChars_ = 0;
    feedbackActive_ = false;
    feedbackCorrect_ = false;
    feedbackStroke_ = -1;
    finished_ = false;
}

// A negative index starts at 0. When this returns false, nothing has been changed, so the last
// character and its strokes stay in place.
bool StrokeOrderRaceRules::load(int index) {
    for (int i = std::max(0, index);; ++i) {
        if (i >= raceChars_.size() || completedChars_ >= targetChars_) return false;
        std::optional<RaceStrokes> strokes = decodeRaceStrokes(raceChars_.at(i));
        if (!strokes) continue;  // skipped without a word
        current_ = raceChars_.at(i);
        strokes_ = std::move(*strokes);
        charIndex_ = i;
        currentStroke_ = 0;
        doneStrokes_.clear();
        feedbackActive_ = false;
        feedbackCorrect_ = false;
        feedbackStroke_ = -1;
        ++loads_;
        return true;
    }
}

StrokeOrderRaceRules::Tap StrokeOrderRaceRules::tap(int stroke) {
    if (feedbackActive_ || finished_ || !current_ || characterDone() || stroke < 0 || stroke >= strokeCount())
        return Tap::ignored;
    feedbackActive_ = true;
    feedbackStroke_ = stroke;
    if (stroke == currentStroke_) {
        // The set and the counter move together, so the done strokes are exactly 0 to
        // currentStroke_ - 1. A stroke already done would therefore count as a mistake here;
        // findNearestStroke avoids that by leaving done strokes out.
        doneStrokes_.insert(stroke);
        ++currentStroke_;
        feedbackCorrect_ = true;
        return Tap::right;
    }
    ++mistakes_;
    feedbackCorrect_ = false;
    return Tap::wrong;
}

// A second call without a new tap returns false, so one window cannot report the same completion
// twice. feedbackCorrect_ and feedbackStroke_ keep their values until the next tap, load or start.
bool StrokeOrderRaceRules::endFeedback() {
    if (!feedbackActive_) return false;
    feedbackActive_ = false;
    return feedbackCorrect_ && characterDone();
}

// The allowance for two stars grows with the target: with 8 characters, 1 to 8 mistakes give two
// stars and 9 give one.
int StrokeOrderRaceRules::stars() const {
    if (mistakes_ == 0) return 3;
    return mistakes_ <= targetChars_ ? 2 : 1;
}

// Five characters with three mistakes score 500 - 60 = 440. One character with six mistakes would
// give 100 - 120, which is held at 0.
int StrokeOrderRaceRules::score() const { return std::max(0, 100 * completedChars_ - 20 * mistakes_); }

double StrokeOrderRaceRules::progress() const {
    if (targetChars_ < 1) return 0;
    return std::clamp(double(completedChars_) / targetChars_, 0.0, 1.0);
}

QList<ZiDataStruct> StrokeOrderRaceRules::soloCharacters(const QList<ZiDataStruct>& lesson, RandomSource& random) {
    QList<ZiDataStruct> out = playableCharacters(lesson);
    shuffleWith(random, out);
    return out;
}

// ---------------------------------------------------------------- room

Json StrokeOrderRaceRules::roundPayload(const QList<ZiDataStruct>& lesson, RandomSource& random) {
    // Shuffling comes before the cut to eight, so the round draws from the whole lesson and not
    // just from its first characters.
    const QList<ZiDataStruct> shuffled = soloCharacters(lesson, random);
    const int n = int(std::min<qsizetype>(shuffled.size(), StrokeOrderRace::kMostChars));
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const ZiDataStruct& c = shuffled.at(i);
        Json entry = Json::object();
        entry["zi"] = c.zi().toStdString();
        entry["pinyin"] = c.pinyin().toStdString();
        entry["strokes"] = c.strokes().toStdString();
        entry["medians"] = c.medians().toStdString();
        list.push_back(std::move(entry));
    }
    Json payload = Json::object();
    payload["totalChars"] = n;
    payload["characters"] = std::move(list);
    return payload;
}

StrokeOrderRaceRules::Round StrokeOrderRaceRules::readRound(const Json& payload) {
    Round round;
    if (!payload.is_object()) return round;
    if (const auto list = payload.find("characters"); list != payload.end() && list->is_array()) {
        int read = 0;
        for (const Json& entry : *list) {
            // Counts entries read, not entries kept: a ninth entry is not looked at even if
            // earlier ones were dropped.
            if (++read > StrokeOrderRace::kMostChars) break;
            if (!entry.is_object()) continue;
            ZiDataStruct c({.zi = textAt(entry, "zi"),
                            .strokes = textAt(entry, "strokes"),
                            .medians = textAt(entry, "medians"),
                            .pinyin = textAt(entry, "pinyin")});
            if (c.zi().isEmpty() || !isPlayableCharacter(c)) continue;
            round.characters.append(std::move(c));
        }
    }
    const int kept = int(round.characters.size());
    int total = kept;
    if (const auto t = payload.find("totalChars"); t != payload.end() && t->is_number()) {
        // Whole numbers of any size and reals, held to the range before they become an int.
        const double v = std::trunc(t->get<double>());
        total = std::isfinite(v) ? int(std::clamp(v, -1.0, double(StrokeOrderRace::kMostChars) + 1)) : kept;
    }
    // With five characters kept, a total of 1e30 is first held to 9 and then to 5, -3 becomes -1
    // and then 1, and 2.7 becomes 2. The inner max keeps the bounds in order when nothing was
    // kept; the target is then 1 with an empty list.
    round.target = std::clamp(total, 1, std::max(1, kept));
    return round;
}

Json StrokeOrderRaceRules::completionNote(int index, const QString& zi) {
    Json note = Json::object();
    note["fromIndex"] = index;
    note["fromZi"] = zi.toStdString();
    // After the last character this is one past the end, an index for which load returns false.
    note["nextIndex"] = index + 1;
    return note;
}

// Checks the form of the note alone: fromZi is not read, and the indexes are not compared with the
// length of the round.
std::optional<StrokeOrderRaceRules::Completion> StrokeOrderRaceRules::readCompletion(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const std::optional<int> from = wholeIndexAt(payload, "fromIndex");
    const std::optional<int> next = wholeIndexAt(payload, "nextIndex");
    if (!from || !next) return std::nullopt;
    return Completion{*from, *next};
}

}  // namespace quillon
