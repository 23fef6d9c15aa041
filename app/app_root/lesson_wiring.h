#pragma once
// The lesson picker as the learning screens open it: the pupil's choice
// becomes the selected lesson and its card list is built before the task
// completes.

#include <QCoro/QCoroTask>

class QWidget;

namespace quillon {

// Start-up's step: a new watch of the selection, which builds the selected
// lesson's card list now and after every change of the selection.
void startLessonWatch();

// Opens the lesson picker over the window of `from` with the selected book's
// lessons (lessonChoices); a new choice is stored and its card list built.
// Without any lesson to offer, nothing opens.
QCoro::Task<void> chooseLessonFrom(QWidget* from);

}  // namespace quillon
