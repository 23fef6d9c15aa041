#pragma once
// The gallery's pass over the presentation add-in's side of the pupil's room
// screen, with the scripted add-in on the relay at `relayUrl`: the waiting
// room of a presentation room (its slide and recent activities), the
// activity dialog of each type, the multiple-choice view (chosen, submitted),
// the live slide screen, and the waiting room of a room the app made with
// the add-in bound as its display (the live slide card).

#include <QString>

#include <functional>

namespace quillon {
class ClassroomStudentScreen;
}

namespace quillon::test {

struct PresentationGallerySteps {
    // Joins the room as the program's pupil, the way a user does (Settings,
    // Join a class); answers the room screen shown, none when it did not open.
    std::function<ClassroomStudentScreen*(const QString& roomCode)> join;
    // Renders the window under a name; `dialogLayer` when a dialog dims the page.
    std::function<void(const QString& name, bool dialogLayer)> render;
    // Leaves the room screen (and the pages it pushed) for the next step.
    std::function<void()> leave;
};

// False (with the reason) when a view could not be reached.
bool renderPresentationPupilViews(const QString& relayUrl, const PresentationGallerySteps& steps, QString* why);

}  // namespace quillon::test
