// Start-up's wiring of the write pad: the write pad page ("/writePad") hosts a
// WritePadControl over the app state's lesson cards, with the program's
// progress, mascot, sounds and timers.

#include "app/app_root/write_pad_wiring.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/mascot/program_mascot_view.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/playback/sound_output.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/pages/shells/page_shells.h"

namespace quillon {

void installWritePadScreen() {
    setShellControl(QStringLiteral("WritePadWidget"), [](QWidget* parent, QSize size, std::function<void()>) {
        WritePadContext context;
        context.game = appGameContext();
        context.cards = [] { return LWAppState::instance().ziCardList(); };
        context.playPinyin = [](const QString& pinyin) {
            if (soundOutputUsable()) PlaybackService::instance().playPinyinAudio(pinyin);
        };
        context.playSequence = [](QStringList syllables) -> QCoro::Task<> {
            if (soundOutputUsable())
                co_await PlaybackService::instance().playPinyinSequenceWithOverlap(std::move(syllables));
        };
        context.speakChinese = [](const QString& text) { PlaybackService::instance().speakChineseText(text); };
        context.mascot = &MascotBuddyService::instance();
        context.mascotView = programMascotBuddyEnvironment();
        auto* control = new WritePadControl(std::move(context), {}, parent);
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
