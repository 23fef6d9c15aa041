#pragma once
// Keeps the app state's card list built for the selected lesson. start()
// builds it for the selection loaded at start-up; after that, a change of the
// book, lesson, word group, card mode or syllabus (told through
// selectionMayHaveChanged) builds it again after the current frame, once for
// any number of changes in that frame.
//
// Screens that want the new list at once (a lesson picker that waits for it)
// call rebuild(), which records the selection it builds for, so the watch
// does not build the same selection a second time. While a build runs,
// building() is true: the one state in which a screen may say it is loading.
// Listeners hear when a build starts and when it ends. UI thread only.

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class LessonSelectionWatch : public Watchable {
public:
    using Build = std::function<QCoro::Task<void>()>;

    // The process's watch (defined in start-up's wiring).
    static LessonSelectionWatch& instance();

    LessonSelectionWatch(LWAppState& state, Build build);
    ~LessonSelectionWatch() override;

    // The first build, and from now on a build after every change of the selection.
    void start();
    // Builds for the current selection now; a failing build is logged, not raised.
    QCoro::Task<void> rebuild();
    // Queues a check after the current frame: a selection other than the
    // last one built for is built.
    void selectionMayHaveChanged();

    bool building() const { return running_ > 0; }
    // A build has been started for the selection as it stands.
    bool builtForCurrentSelection() const { return builtFor_ && *builtFor_ == selectionKey(); }
    LWAppState& state() const { return state_; }

private:
    QString selectionKey() const;

    LWAppState& state_;
    Build build_;
    bool started_ = false;
    bool checkQueued_ = false;
    int running_ = 0;
    std::optional<QString> builtFor_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace quillon
