#pragma once
// How a game control takes part in a room game's rounds. The control owns
// one hookup (none in solo play); the round controller belongs to the room
// game page, and the control only borrows it.
//
// On the lead's device the hookup sets the controller's round generator to
// the control's own (which builds the round's payload); on every device it
// hands the control each round start, round stop and other players' progress
// notes. Notes are told apart by the sender the relay stamped on them: the
// controller also publishes the device's own notes at once, and those are
// dropped here. A control made after its round began gets that round after
// its first frame (a queued call), unless a round reached it meanwhile.
// Destroying the hookup (with its control) lets go of everything: the
// generator is cleared if it is still the control's, the subscriptions end.

#include "app/custom_code/games/room/round_end_rule.h"
#include "app/custom_code/games/room/round_events.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class RoundController;

class RoomRoundHookup {
public:
    struct Handlers {
        // The lead's round `index`: the game's own keys, pushed with that index.
        std::function<nlohmann::ordered_json(qint64 index)> generateRound;
        std::function<void(const RoundStartEvent&)> roundStart;
        std::function<void()> roundStop;
        // Progress notes of the other players only.
        std::function<void(const ProgressEvent&)> othersProgress;
        // The device's own notes too (a game whose own note, arriving after
        // its own change, changes nothing, and that has no nickname to tell
        // its notes apart by).
        bool ownNotesToo = false;
    };

    // `control` is the owner (the handlers run only while it exists); a
    // null controller makes an inert hookup.
    RoomRoundHookup(QObject* control, RoundController* rounds, std::optional<QString> nickname, Handlers handlers);
    ~RoomRoundHookup();
    RoomRoundHookup(const RoomRoundHookup&) = delete;
    RoomRoundHookup& operator=(const RoomRoundHookup&) = delete;

    RoundController* rounds() const { return rounds_; }
    bool isLead() const;
    // The name this device's notes carry ("Player" without a nickname).
    QString sender() const;
    // Whether a round start has reached the control.
    bool hasRound() const { return hasRound_; }

    // The lead's rule for ending the round (see round_end_rule.h).
    void setRoundEndRule(const RoundEndRule& rule);

    // A lead who only watches plays nothing: its device sends no score and
    // no progress note (its round's end still counts, as a clock's does).
    void setWatching(bool watching) { watching_ = watching; }
    bool watching() const { return watching_; }

    // Each does nothing once the controller is gone.
    void reportScore(qint64 delta);
    void broadcastProgress(const QString& action, const nlohmann::ordered_json& payload);
    void reportRoundComplete(bool cleared);

private:
    // The generator set on the lead's controller; known again by its type and owner.
    struct Generator {
        RoomRoundHookup* hookup;
        std::shared_ptr<bool> alive;
        void operator()(qint64 index) const;
    };

    void deliverStart(const RoundStartEvent& event);
    void takeCurrentRound();

    QPointer<QObject> control_;
    QPointer<RoundController> rounds_;
    std::optional<QString> nickname_;
    Handlers handlers_;
    bool hasRound_ = false;
    bool watching_ = false;
    QMetaObject::Connection started_, stopped_, progress_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
