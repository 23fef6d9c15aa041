#pragma once
// The active multiple-choice activity on a pupil's device: the options it
// shows, the pupil's choice (one option, or a set in a multi-select
// activity), and the answer event's data. Taps are ignored once the answer
// has gone; the app never says whether it was right.

#include "app/integrations/powerpoint/power_point_activity.h"

#include <QDateTime>
#include <QList>

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <utility>

namespace quillon {

class PresentationMcq {
public:
    PresentationMcq(PowerPointActivity activity, std::optional<qint64> slideNumber)
        : activity_(std::move(activity)), slideNumber_(slideNumber) {}

    const PowerPointActivity& activity() const { return activity_; }
    std::optional<qint64> slideNumber() const { return slideNumber_; }
    // The first "numChoices" options (all when there are fewer, none when it is zero or less).
    QStringList shownOptions() const;

    // A tap on an option: adds or removes it in a multi-select activity,
    // selects it otherwise. False when ignored (after submitting, or outside the shown options).
    bool tap(int index);
    bool isSelected(int index) const;
    // The chosen indices: the set in ascending order, or the single choice.
    QList<int> chosen() const;

    bool submitted() const { return submitted_; }
    void markSubmitted() { submitted_ = true; }

    // The "presentation_mcq_answer" data; none when nothing is chosen or it was submitted.
    std::optional<nlohmann::ordered_json> answer(const QString& nickname, const QDateTime& now) const;

private:
    PowerPointActivity activity_;
    std::optional<qint64> slideNumber_;
    std::optional<int> single_;
    std::set<int> multiple_;
    bool submitted_ = false;
};

}  // namespace quillon
