/*
 * Holds a pupil's choice between taps and the sending of the answer. tap() keeps it in one of two
 * stores picked by multiSelect, chosen() reads that store back as a list, and answer() turns the
 * list into JSON. answer() does not mark anything as sent: the caller does so with
 * markSubmitted(), after which tap() and answer() both refuse.
 */
#include "app/integrations/powerpoint/presentation_mcq.h"

#include <algorithm>

namespace quillon {

QStringList PresentationMcq::shownOptions() const {
    if (activity_.numChoices <= 0) return {};
    // The minimum is taken in 64 bits, so the cast to int gets at most the list's size: 10 choices
    // over 4 options give 4.
    return activity_.options.mid(0, int(std::min<qint64>(activity_.numChoices, activity_.options.size())));
}

bool PresentationMcq::tap(int index) {
    if (submitted_ || index < 0 || index >= shownOptions().size()) return false;
    if (activity_.multiSelect) {
        // erase() returns how many entries it removed; 0 means the option was not chosen yet, so
        // it is added.
        if (!multiple_.erase(index)) multiple_.insert(index);
    } else {
        single_ = index;
    }
    return true;
}

bool PresentationMcq::isSelected(int index) const {
    return activity_.multiSelect ? multiple_.count(index) > 0 : single_ == index;
}

QList<int> PresentationMcq::chosen() const {
    if (activity_.multiSelect) return QList<int>(multiple_.begin(), multiple_.end());
    return single_ ? QList<int>{*single_} : QList<int>();
}

std::optional<nlohmann::ordered_json> PresentationMcq::answer(const QString& nickname, const QDateTime& now) const {
    using Json = nlohmann::ordered_json;
    const QList<int> indices = chosen();
    if (submitted_ || indices.isEmpty()) return std::nullopt;
    Json data = Json::object();
    data["activityId"] = activity_.id ? Json(activity_.id->toStdString()) : Json(nullptr);
    data["nickname"] = nickname.toStdString();
    data["slideNumber"] = slideNumber_ ? Json(*slideNumber_) : Json(nullptr);
    data["multiSelect"] = activity_.multiSelect;
    data["selectedIndex"] = activity_.multiSelect ? Json(nullptr) : Json(indices.front());
    Json list = Json::array();
    for (int i : indices) list.push_back(i);
    data["selectedIndices"] = std::move(list);
    data["submittedAt"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    return data;
}

}  // namespace quillon
