/*
 * Ties a game control to a round controller for as long as the hookup lives: the controller's
 * signals go to the handlers, and the control's reports go back through calls that first check the
 * controller is still there. A round start comes either by signal or by one queued look at the
 * current round, and both pass through deliverStart(), whose flag keeps that look from delivering
 * a round when one has already come.
 */
#include "app/custom_code/games/frame/room_round_hookup.h"

#include "app/custom_code/games/room/round_controller.h"

#include <QTimer>

namespace quillon {

RoomRoundHookup::RoomRoundHookup(QObject* control, RoundController* rounds, std::optional<QString> nickname,
                                 Handlers handlers)
    : control_(control), rounds_(rounds), nickname_(std::move(nickname)), handlers_(std::move(handlers)) {
    if (!rounds || !control) return;
    if (rounds->isLead() && handlers_.generateRound) rounds->onGenerateRound = Generator{this, alive_};
    started_ = QObject::connect(rounds, &RoundController::onRoundStart, control,
                                [this](const RoundStartEvent& event) { deliverStart(event); });
    stopped_ = QObject::connect(rounds, &RoundController::onRoundStop, control, [this] {
        if (handlers_.roundStop) handlers_.roundStop();
    });
    progress_ = QObject::connect(rounds, &RoundController::onProgress, control, [this](const ProgressEvent& event) {
        if (!handlers_.ownNotesToo && event.from == sender()) return;  // the device's own note
        if (handlers_.othersProgress) handlers_.othersProgress(event);
    });
    // A round that began before the control: taken once the control has had its first frame.
    const std::shared_ptr<bool> alive = alive_;
    // The timer is bound to the control, which may outlive the hookup, so the callback holds its
    // own share of the flag and reads it before touching any member.
    QTimer::singleShot(0, control, [this, alive] {
        if (*alive) takeCurrentRound();
    });
}

RoomRoundHookup::~RoomRoundHookup() {
    *alive_ = false;
    // The connections have the control as their context, not the hookup; left in place, they would
    // call into a destroyed hookup while the control lives on.
    QObject::disconnect(started_);
    QObject::disconnect(stopped_);
    QObject::disconnect(progress_);
    // The controller outlives its controls: it must not call into this one.
    if (!rounds_) return;
    // Another hookup may have set its generator since, so only one that points back here is
    // cleared.
    const Generator* own = rounds_->onGenerateRound.target<Generator>();
    if (own && own->hookup == this) rounds_->onGenerateRound = nullptr;
}

void RoomRoundHookup::Generator::operator()(qint64 index) const {
    if (!*alive) return;
    RoomRoundHookup* h = hookup;
    if (!h->rounds_ || !h->control_ || !h->handlers_.generateRound) return;
    const nlohmann::ordered_json payload = h->handlers_.generateRound(index);
    if (*alive && h->rounds_) h->rounds_->pushRound(index, payload);
}

bool RoomRoundHookup::isLead() const { return rounds_ && rounds_->isLead(); }

QString RoomRoundHookup::sender() const { return nickname_.value_or(QStringLiteral("Player")); }

void RoomRoundHookup::setRoundEndRule(const RoundEndRule& rule) {
    if (rounds_) rounds_->setRoundEndRule(rule);
}

void RoomRoundHookup::reportScore(qint64 delta) {
    if (rounds_ && !watching_) rounds_->reportScore(delta);
}

void RoomRoundHookup::broadcastProgress(const QString& action, const nlohmann::ordered_json& payload) {
    if (rounds_ && !watching_) rounds_->broadcastProgress(action, payload);
}

void RoomRoundHookup::reportRoundComplete(bool cleared) {
    if (rounds_) rounds_->reportRoundComplete(cleared);
}

void RoomRoundHookup::deliverStart(const RoundStartEvent& event) {
    // Set before the handler runs and even when there is none: the round counts as received either
    // way.
    hasRound_ = true;
    if (handlers_.roundStart) handlers_.roundStart(event);
}

void RoomRoundHookup::takeCurrentRound() {
    if (hasRound_ || !rounds_ || rounds_->disposed() || rounds_->phase() != RoundPhase::playing) return;
    const std::optional<RoundStartEvent>& current = rounds_->currentRound();
    if (!current) return;
    // The handler gets a copy, so the event stays the same even if the handler makes the
    // controller change its round.
    const RoundStartEvent round = *current;
    deliverStart(round);
}

}  // namespace quillon
