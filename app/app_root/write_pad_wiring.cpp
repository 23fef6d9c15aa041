// Start-up's wiring of the write pad: the write pad page ("/writePad") hosts a
// WritePadControl over the app state's lesson cards, with the program's
// progress, mascot, sounds and timers.

#include "app/app_root/write_pad_wiring.h"

#include "app/app_root/lesson_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/chardata/get_zi_list_dataction.h"
#include "app/components/mascot/program_mascot_view.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/playback/sound_output.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/pages/shells/page_shells.h"

namespace quillon {

// The card list and lesson name are functions, not values, so the pad reads the app state when it
// asks and sees a lesson chosen after the context was made.
WritePadContext appWritePadContext() {
    WritePadContext context;
    context.game = appGameContext();
    context.cards = [] { return LWAppState::instance().ziCardList(); };
    // The text is taken by value and the lambda captures nothing, because a coroutine may resume
    // after the caller's references and the lambda itself are gone. The task is moved into
    // co_await, which hands its result over.
    context.lookupCharacters = [](QString text) -> QCoro::Task<QList<ZiDataStruct>> {
        QCoro::Task<QList<ZiDataStruct>> lookup = getZiListDataction(std::move(text), SQLiteManager::instance());
        co_return co_await std::move(lookup);
    };
    // Without a usable sound output the request is dropped.
    context.playPinyin = [](const QString& pinyin) {
        if (soundOutputUsable()) PlaybackService::instance().playPinyinAudio(pinyin);
    };
    // Without a usable sound output this finishes at once, so a caller that awaits the sequence is
    // not held up.
    context.playSequence = [](QStringList syllables) -> QCoro::Task<> {
        if (soundOutputUsable())
            co_await PlaybackService::instance().playPinyinSequenceWithOverlap(std::move(syllables));
    };
    context.speakChinese = [](const QString& text) { PlaybackService::instance().speakChineseText(text); };
    context.mascot = &MascotBuddyService::instance();
    context.chooseLesson = [](QWidget* from) { return chooseLessonFrom(from); };
    context.lessonName = [] { return LWAppState::instance().selectedLesson(); };
    context.mascotView = programMascotBuddyEnvironment();
    return context;
}

void installWritePadScreen() {
    // Each call builds a new context, so no two pads share one. The back function that the shell
    // passes is not used here.
    setShellControl(QStringLiteral("WritePadWidget"), [](QWidget* parent, QSize size, std::function<void()>) {
        auto* control = new WritePadControl(appWritePadContext(), {}, parent);
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
