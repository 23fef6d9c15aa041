// Start-up's wiring of the write pad: the write pad page ("/writePad") hosts a
// WritePadControl over the app state's lesson cards, with the program's
// progress, mascot, sounds and timers.

#include "app/app_root/write_pad_wiring.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/pages/shells/page_shells.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace quillon {

namespace {
// Qt's media backend can fault in its audio thread when a clip is played with
// no audio output at all, so the pad stays silent on such a machine.
bool canSound() { return !QMediaDevices::audioOutputs().isEmpty(); }
}  // namespace

void installWritePadScreen() {
    setShellControl(QStringLiteral("WritePadWidget"), [](QWidget* parent, QSize size, std::function<void()>) {
        WritePadContext context;
        context.game = appGameContext();
        context.cards = [] { return LWAppState::instance().ziCardList(); };
        context.playPinyin = [](const QString& pinyin) {
            if (canSound()) PlaybackService::instance().playPinyinAudio(pinyin);
        };
        context.playSequence = [](QStringList syllables) -> QCoro::Task<> {
            if (canSound()) co_await PlaybackService::instance().playPinyinSequenceWithOverlap(std::move(syllables));
        };
        context.speakChinese = [](const QString& text) { PlaybackService::instance().speakChineseText(text); };
        context.mascot = &MascotBuddyService::instance();
        auto* control = new WritePadControl(std::move(context), {}, parent);
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
