/*
 * Moves the words of the shown sentence between pool_ and slots_ and counts right answers and
 * hints. A game begins with start, which leaves both lists empty, so taps are ignored until load
 * deals a question. From then on the pool has as many emptied places as there are filled slots,
 * and both tap methods rely on that balance. When tapPool fills the last slot it calls check,
 * which sets answered_ and so blocks further taps and hints until another load.
 */
#include "app/custom_code/games/sentence_builder/sentence_builder_rules.h"

#include "app/custom_code/games/frame/game_draws.h"

#include <algorithm>

namespace quillon {

SentenceBuilderRules::SentenceBuilderRules(RandomSource& random) : random_(random) {}

void SentenceBuilderRules::start(QList<SentenceQuestion> questions) {
    questions_ = std::move(questions);
    index_ = 0;
    correct_ = 0;
    hints_ = 0;
    pool_.clear();
    slots_.clear();
    answered_ = false;
    lastCorrect_ = false;
}

const SentenceQuestion* SentenceBuilderRules::current() const {
    if (index_ < 0 || index_ >= questions_.size()) return nullptr;
    return &questions_.at(index_);
}

bool SentenceBuilderRules::load(int n) {
    // Past the end, index_ still moves to n, so current() returns null from then on, while the
    // pool and slots keep their earlier content.
    if (n < 0 || n >= questions_.size()) {
        index_ = std::max(n, 0);
        return false;
    }
    const QStringList& words = questions_.at(n).words;
    QStringList tiles = words;
    shuffleWith(random_, tiles);
    // The limit on tries matters: a sentence of one word, or of equal words, can never leave its
    // right order.
    for (int k = 0; k < kReshuffles && tiles == words; ++k) shuffleWith(random_, tiles);
    index_ = n;
    pool_ = tiles;
    slots_ = QList<std::optional<QString>>(words.size());
    answered_ = false;
    lastCorrect_ = false;
    return true;
}

SentenceBuilderRules::Tap SentenceBuilderRules::tapPool(int place) {
    if (answered_ || place < 0 || place >= pool_.size() || pool_.at(place).isEmpty()) return Tap::ignored;
    const auto empty = std::find(slots_.begin(), slots_.end(), std::nullopt);
    if (empty == slots_.end()) return Tap::ignored;
    *empty = pool_.at(place);
    pool_[place].clear();
    if (std::find(slots_.begin(), slots_.end(), std::nullopt) != slots_.end()) return Tap::moved;
    check();
    return Tap::decided;
}

SentenceBuilderRules::Tap SentenceBuilderRules::tapSlot(int slot) {
    if (answered_ || slot < 0 || slot >= slots_.size() || !slots_.at(slot)) return Tap::ignored;
    const qsizetype place = pool_.indexOf(QString());
    if (place < 0) return Tap::ignored;  // cannot happen: the slot's tile left a place
    pool_[place] = *slots_.at(slot);
    slots_[slot].reset();
    return Tap::moved;
}

void SentenceBuilderRules::check() {
    const QStringList& words = questions_.at(index_).words;
    bool right = slots_.size() == words.size();
    for (qsizetype i = 0; right && i < slots_.size(); ++i) right = slots_.at(i).value_or(QString()) == words.at(i);
    answered_ = true;
    lastCorrect_ = right;
    if (right) ++correct_;
}

bool SentenceBuilderRules::hint() {
    const SentenceQuestion* q = current();
    if (answered_ || !q) return false;
    ++hints_;
    const int k = int(std::min<qsizetype>(2, q->words.size() - 1));
    pool_ = q->words;
    slots_ = QList<std::optional<QString>>(q->words.size());
    for (int i = 0; i < k; ++i) {
        slots_[i] = q->words.at(i);
        // Clearing at once lets a repeated word find its next copy: for "a a b" the second pass
        // clears place 1, not place 0 again.
        pool_[pool_.indexOf(q->words.at(i))].clear();
    }
    QStringList left;
    for (const QString& w : std::as_const(pool_))
        if (!w.isEmpty()) left.append(w);
    shuffleWith(random_, left);
    qsizetype next = 0;
    // Only the places still holding a word are refilled, so the gaps of the placed words stay
    // where they were.
    for (QString& place : pool_)
        if (!place.isEmpty()) place = left.at(next++);
    return true;
}

void SentenceBuilderRules::markPlacedByOther() {
    answered_ = true;
    lastCorrect_ = true;
}

bool SentenceBuilderRules::slotWrong(int slot) const {
    const SentenceQuestion* q = current();
    if (!q || slot < 0 || slot >= slots_.size()) return false;
    return slots_.at(slot).value_or(QString()) != q->words.value(slot);
}

int SentenceBuilderRules::starsFor(int correct, int total) {
    if (total < 1) return 1;
    // Whole numbers: 0.9 and 0.6 of the total without rounding.
    if (10 * correct >= 9 * total) return 3;
    // With 8 questions, 8 right give 3 stars, 7 give 2 (70 is below 72), 5 still give 2 (25
    // against 24) and 4 give 1.
    if (5 * correct >= 3 * total) return 2;
    return 1;
}

int SentenceBuilderRules::scoreFor(int correct, int hints) {
    return std::max(0, kPointsPerRight * correct - kHintCost * hints);
}

}  // namespace quillon
