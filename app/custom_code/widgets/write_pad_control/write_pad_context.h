#pragma once
// What the write pad screen takes from the rest of the app: the game layer's
// services (progress, delayed steps, the completion dialog's context), the
// stroke-order views' services, the lesson's cards, sounds, the mascot and a
// clock for the run's stopwatch. Start-up fills it with the program's
// services; tests give fakes, manual schedulers and a stepped clock.

#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/handwriting/stroke_name_audio.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace quillon {

class MascotBuddyService;

struct WritePadContext {
    GameContext game;
    HanZiWidgetServices views;
    // The lesson's cards (the app state's card list), read when a run or a quiz starts.
    std::function<QList<ZiCardStruct>()> cards;
    // The word database's records of the characters of a text (strokes,
    // medians, pinyin), for the built-in characters a run without a lesson
    // offers; empty: they stay as they are.
    std::function<QCoro::Task<QList<ZiDataStruct>>(QString text)> lookupCharacters;
    std::function<void(const QString& pinyin)> playPinyin;
    PinyinSequencePlayer playSequence;
    std::function<void(const QString& text)> speakChinese;
    // The mascot the pad reports to and lets speak; none: no mascot.
    MascotBuddyService* mascot = nullptr;
    // The floating panda's clock, timers, stored places and pictures; a
    // clock or timers left out come from `game`.
    MascotBuddyEnvironment mascotView;
    // Milliseconds of a steady clock for the run's stopwatch; empty: the system's.
    std::function<qint64()> clockMs;
    // The quiz's random seed; none: a fresh one every quiz.
    std::optional<quint32> quizSeed;
    // The header's lesson button: opens the lesson picker and completes once
    // a new choice's cards are built; empty: no lesson button.
    std::function<QCoro::Task<void>(QWidget* from)> chooseLesson;
    // The selected lesson's name, to tell a new choice; empty: none.
    std::function<QString()> lessonName;
    // The header's settings button; empty: push the named route "Settings".
    std::function<void(QWidget* from)> openSettings;
    // Leaving the page (the header's back, after a quiz); empty: pop the page's route when its navigator can.
    std::function<bool(QWidget* from)> leavePage;
};

}  // namespace quillon
