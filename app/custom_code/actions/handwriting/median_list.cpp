/*
 * Parses a character's medians text and hands out its strokes one at a time as integer points.
 * Decoding checks only that the text is a JSON array; a stroke's own entry is checked when that
 * stroke is asked for, so a malformed entry does not stop the others from being read. The parsed
 * document sits behind a shared pointer to const, so copies of a list share it.
 */
#include "app/custom_code/actions/handwriting/median_list.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace quillon {

struct MedianList::Data {
    nlohmann::json value;
};

MedianList MedianList::decode(const QString& text) {
    auto data = std::make_shared<Data>();
    const QByteArray utf8 = text.toUtf8();
    // With exceptions switched off, a syntax error yields a discarded value, which the next test
    // turns into MedianError.
    data->value = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (data->value.is_discarded()) throw MedianError("the medians text is not JSON");
    if (!data->value.is_array()) throw MedianError("the medians text is not a list");
    MedianList list;
    list.data_ = std::move(data);
    return list;
}

// A default-constructed list has no data and counts as empty, so stroke() rejects any index before
// it touches the pointer.
qsizetype MedianList::size() const { return data_ ? static_cast<qsizetype>(data_->value.size()) : 0; }

QList<QList<int>> MedianList::stroke(qsizetype index) const {
    if (index < 0 || index >= size()) throw MedianError("stroke " + std::to_string(index) + " is not in the medians");
    const nlohmann::json& entry = data_->value[static_cast<std::size_t>(index)];
    if (!entry.is_array()) throw MedianError("the median of stroke " + std::to_string(index) + " is not a list");
    QList<QList<int>> points;
    points.reserve(static_cast<qsizetype>(entry.size()));
    for (const nlohmann::json& p : entry) {
        if (!p.is_array()) throw MedianError("a median point is not a list");
        QList<int> numbers;
        numbers.reserve(static_cast<qsizetype>(p.size()));
        for (const nlohmann::json& v : p) {
            // 3.0 is no integer here, as in the stored data's own format.
            if (!v.is_number_integer()) throw MedianError("a median coordinate is not an integer");
            // The range is tested in the type the number is stored in: 18446744073709551615 read
            // as a signed value first would become -1 and pass.
            const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                                     : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                           v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) throw MedianError("a median coordinate is out of range");
            numbers.append(static_cast<int>(v.get<std::int64_t>()));
        }
        points.append(std::move(numbers));
    }
    return points;
}

}  // namespace quillon
