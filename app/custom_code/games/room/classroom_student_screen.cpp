/*
 * Hands the placeholder base its route name and a second fixed text, adding no behaviour of its
 * own.
 */
#include "app/custom_code/games/room/classroom_student_screen.h"

namespace quillon {

ClassroomStudentScreen::ClassroomStudentScreen(QWidget* parent)
    : PlaceholderPage(QString::fromLatin1(kRouteName), QStringLiteral("ClassroomStudentScreen"), parent) {}

}  // namespace quillon

#include "moc_classroom_student_screen.cpp"
