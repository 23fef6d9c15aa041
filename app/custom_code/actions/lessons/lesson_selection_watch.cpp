/*
 * Runs the given build and decides when it has to run again, by comparing a text key of the
 * selection with the key recorded at the last build. Both paths meet in rebuild(): start() calls
 * it at once, a queued check only when the keys differ. The key is recorded before the build is
 * awaited, so a check that fires meanwhile does not start the same build again.
 */
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"

#include <QDebug>
#include <QTimer>

#include <exception>

namespace quillon {

LessonSelectionWatch::LessonSelectionWatch(LWAppState& state, Build build) : state_(state), build_(std::move(build)) {}

LessonSelectionWatch::~LessonSelectionWatch() = default;

QString LessonSelectionWatch::selectionKey() const {
    // Unit separators keep the parts apart whatever they hold.
    const QChar sep(0x1F);
    // The size of the book list is part of the key, so a list filled later counts as a change even
    // when the selected names stay the same.
    return state_.selectedSyllabus() + sep + state_.selectedBookName() + sep + state_.selectedLesson() + sep +
           state_.bookCategory() + sep + (state_.isCiMode() ? QStringLiteral("ci") : QStringLiteral("zi")) + sep +
           QString::number(state_.bookList().size());
}

void LessonSelectionWatch::start() {
    if (started_) return;
    started_ = true;
    rebuild();
}

void LessonSelectionWatch::selectionMayHaveChanged() {
    if (!started_ || checkQueued_) return;
    checkQueued_ = true;
    const std::weak_ptr<int> alive = life_;
    QTimer::singleShot(0, [this, alive] {
        // The timer is bound to no object, so this token is what keeps a late call off a destroyed
        // watch.
        if (alive.expired()) return;
        checkQueued_ = false;
        if (!builtForCurrentSelection()) rebuild();
    });
}

QCoro::Task<void> LessonSelectionWatch::rebuild() {
    const std::weak_ptr<int> alive = life_;
    builtFor_ = selectionKey();
    // A count, since builds can overlap: when the first of two ends, 1 is left and building()
    // stays true.
    ++running_;
    announceChange();
    std::exception_ptr failure;
    try {
        if (build_) {
            QCoro::Task<void> build = build_();
            co_await std::move(build);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("❌ The lesson's card list could not be built: ") +
                                        QString::fromUtf8(e.what());
        } catch (...) {
            qWarning().noquote() << QStringLiteral("❌ The lesson's card list could not be built");
        }
    }
    --running_;
    announceChange();
}

}  // namespace quillon
