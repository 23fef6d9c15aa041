#pragma once
// The gallery's room quiz pass: every phase of the teacher's quiz host and
// of the pupil's quiz screen, each on the page the room screens push it on,
// with their own quiz clients on manual timers against the relay at `relayUrl`
// (which must run the quiz service) and scripted devices in the quiz.

#include <QString>

#include <functional>

namespace quillon {
class LWNavigator;
}

namespace quillon::test {

// Pushes each phase on the navigator and calls `render` with its name
// (render settles the window first); pops everything it pushed at the end.
// False (with the reason) when a phase could not be reached.
bool renderQuizPhases(LWNavigator* navigator, const QString& relayUrl,
                      const std::function<void(const QString& name)>& render, QString* why);

}  // namespace quillon::test
