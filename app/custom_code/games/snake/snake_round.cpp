/*
 * Turns JSON payloads into round, board, position and leaderboard values and back again. The small
 * readers textAt, numberAt, flagAt and boundedInt check a value's kind before taking it, so the
 * larger readers merely choose what to do when one is absent. Readers for cells and food lists are
 * shared by rounds, boards and positions, which keeps their limits the same everywhere. Nothing is
 * kept between calls; each result depends on its arguments alone.
 */
#include "app/custom_code/games/snake/snake_round.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

SnakeDir reverseOf(SnakeDir dir) {
    switch (dir) {
    case SnakeDir::up: return SnakeDir::down;
    case SnakeDir::down: return SnakeDir::up;
    case SnakeDir::left: return SnakeDir::right;
    case SnakeDir::right: return SnakeDir::left;
    }
    return SnakeDir::left;
}

const char* snakeDirName(SnakeDir dir) {
    switch (dir) {
    case SnakeDir::up: return "up";
    case SnakeDir::down: return "down";
    case SnakeDir::left: return "left";
    case SnakeDir::right: return "right";
    }
    return "right";
}

// An empty optional compares unequal to every literal, so a missing name ends at right just as an
// unknown one does.
SnakeDir snakeDirOf(const std::optional<QString>& name) {
    if (name == QLatin1String("up")) return SnakeDir::up;
    if (name == QLatin1String("down")) return SnakeDir::down;
    if (name == QLatin1String("left")) return SnakeDir::left;
    return SnakeDir::right;
}

// The pointer refers to an element inside foods, so it must not be used after that list changes or
// goes away. Null means the cell is free.
const FoodData* foodAt(const SnakeFoods& foods, SnakeCell cell) {
    for (const SnakeFood& f : foods)
        if (f.cell == cell) return &f.food;
    return nullptr;
}

const char* snakeModeName(SnakeGameMode mode) {
    switch (mode) {
    case SnakeGameMode::buildCi: return "buildCi";
    case SnakeGameMode::pinyinMatch: return "pinyinMatch";
    case SnakeGameMode::wordPairing: return "wordPairing";
    }
    return "buildCi";
}

SnakeGameMode snakeModeOf(const std::optional<QString>& name) {
    if (name == QLatin1String("pinyinMatch")) return SnakeGameMode::pinyinMatch;
    if (name == QLatin1String("wordPairing")) return SnakeGameMode::wordPairing;
    return SnakeGameMode::buildCi;
}

namespace {

std::optional<QString> textAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return cutSnakeText(QString::fromStdString(it->get<std::string>()));
}

std::optional<double> numberAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    // NaN would pass both range tests in boundedInt, because comparisons with it are false, and
    // would then be converted to int, which is undefined.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> flagAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<int> boundedInt(const Json& object, const char* key, int most) {
    const std::optional<double> v = numberAt(object, key);
    if (!v) return std::nullopt;
    // Cutting comes before the range test, so with most = 7 a value of 7.9 becomes 7 and is taken,
    // -0.5 becomes 0 and is taken, and 8 is refused.
    const double whole = std::trunc(*v);
    if (whole < 0 || whole > most) return std::nullopt;
    return int(whole);
}

Json cellJson(SnakeCell c) { return Json{{"col", c.x}, {"row", c.y}}; }

}  // namespace

QString cutSnakeText(const QString& text) {
    // By code points, so a character outside the Basic Multilingual Plane is never split.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= SnakeRoom::kMostTextChars) return text;
    // uint and char32_t are both 32 bits wide here, so the code points can be read in place; the
    // count limits the copy to the first 32.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), SnakeRoom::kMostTextChars);
}

std::optional<SnakeCell> readCell(const Json& entry) {
    const std::optional<int> col = boundedInt(entry, "col", Snake::kCols - 1);
    const std::optional<int> row = boundedInt(entry, "row", Snake::kRows - 1);
    if (!col || !row) return std::nullopt;
    return SnakeCell{*col, *row};
}

SnakeFoods readFoodMap(const Json& list) {
    SnakeFoods foods;
    if (!list.is_array()) return foods;
    for (const Json& entry : list) {
        // The limit counts accepted foods, so skipped entries do not use up a place.
        if (foods.size() >= SnakeRoom::kMostFoods) break;
        const std::optional<SnakeCell> cell = readCell(entry);
        const std::optional<QString> display = textAt(entry, "display");
        if (!cell || !display || foodAt(foods, *cell)) continue;
        // A food without a boolean "isCorrect" counts as a wrong answer.
        foods.append({*cell, {*display, flagAt(entry, "isCorrect").value_or(false)}});
    }
    return foods;
}

Json writeFoodMap(const SnakeFoods& foods) {
    Json list = Json::array();
    for (const SnakeFood& f : foods) {
        Json e = cellJson(f.cell);
        e["display"] = f.food.display.toStdString();
        e["isCorrect"] = f.food.isCorrect;
        list.push_back(std::move(e));
    }
    return list;
}

SnakeRound readSnakeRound(const Json& payload) {
    SnakeRound r;
    // The upper bound keeps the conversion to qint64 in range. An index outside it leaves the
    // default 0, and a fraction is cut, so 12.7 becomes 12.
    if (const std::optional<double> index = numberAt(payload, "round_index"); index && *index >= 0 && *index < 1e9)
        r.roundIndex = qint64(*index);
    r.mode = snakeModeOf(textAt(payload, "mode"));
    const std::optional<QString> difficulty = textAt(payload, "difficulty");
    r.easy = difficulty != QLatin1String("hard");
    r.targets.label = textAt(payload, "target_label").value_or(QString());
    r.targets.hint = textAt(payload, "target_hint").value_or(QString());
    r.targets.pinyin = textAt(payload, "target_pinyin").value_or(QString());
    if (payload.is_object()) {
        const auto foods = payload.find("food_map");
        if (foods != payload.end()) r.foods = readFoodMap(*foods);
    }
    // An absent time keeps the default of 60; a present one is pulled to the nearer limit, so 5
    // becomes 10 and 1000 becomes 300.
    if (const std::optional<double> secs = numberAt(payload, "time_secs"))
        r.timeSecs = std::clamp(*secs, SnakeRoom::kFewestSeconds, SnakeRoom::kMostSeconds);
    return r;
}

Json writeSnakeRound(const SnakeRound& r) {
    Json p = Json::object();
    p["round_index"] = r.roundIndex;
    p["mode"] = snakeModeName(r.mode);
    p["difficulty"] = r.easy ? "easy" : "hard";
    p["target_label"] = r.targets.label.toStdString();
    p["target_hint"] = r.targets.hint.toStdString();
    p["target_pinyin"] = r.targets.pinyin.toStdString();
    p["food_map"] = writeFoodMap(r.foods);
    // Seconds go out as a whole number, so a fractional time does not survive writing and reading:
    // 59.5 comes back as 60.
    p["time_secs"] = qint64(std::lround(r.timeSecs));
    return p;
}

// A missing food list and an empty one differ: without the list there is no board at all, while an
// empty list gives a board that clears the receiver's food. The texts stay optional so that the
// receiver can tell absent from empty.
std::optional<SnakeBoard> readSnakeBoard(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto foods = payload.find("food_map");
    if (foods == payload.end() || !foods->is_array()) return std::nullopt;
    SnakeBoard b;
    b.label = textAt(payload, "target_label");
    b.hint = textAt(payload, "target_hint");
    b.pinyin = textAt(payload, "target_pinyin");
    b.foods = readFoodMap(*foods);
    return b;
}

Json writeSnakeBoard(const SnakeTargets& t, const SnakeFoods& foods) {
    return Json{{"target_label", t.label.toStdString()},
                {"target_hint", t.hint.toStdString()},
                {"target_pinyin", t.pinyin.toStdString()},
                {"food_map", writeFoodMap(foods)}};
}

SnakePos readSnakePos(const Json& data) {
    SnakePos pos;
    if (!data.is_object()) return pos;
    const auto body = data.find("body");
    if (body != data.end() && body->is_array()) {
        for (const Json& entry : *body) {
            // Only usable cells count towards the limit. Bad ones are dropped without a
            // placeholder, so the cells kept need not be neighbours.
            if (pos.body.size() >= SnakeRoom::kMostBodyCells) break;
            if (const std::optional<SnakeCell> c = readCell(entry)) pos.body.append(*c);
        }
    }
    pos.dir = snakeDirOf(textAt(data, "dir"));
    return pos;
}

Json writeSnakePos(const QString& nickname, const SnakeCells& body, SnakeDir dir) {
    Json cells = Json::array();
    for (const SnakeCell& c : body) cells.push_back(cellJson(c));
    return Json{{"nickname", nickname.toStdString()}, {"body", std::move(cells)}, {"dir", snakeDirName(dir)}};
}

QList<SnakeLeaderRow> readSnakeLeaderboard(const Json& list) {
    QList<SnakeLeaderRow> rows;
    if (!list.is_array()) return rows;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        SnakeLeaderRow row;
        row.nickname = textAt(entry, "nickname").value_or(QString());
        // The bound keeps the cast to qint64 in range; a larger score in either direction stays 0.
        if (const std::optional<double> s = numberAt(entry, "score"); s && std::fabs(*s) < 1e15) row.score = qint64(*s);
        rows.append(row);
        // The cut to 64 rows happens before sorting, so it keeps the first 64 objects in the
        // list's own order.
        if (rows.size() >= 64) break;
    }
    // A stable sort leaves players with equal scores in the order in which they arrived.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    return rows;
}

}  // namespace quillon
