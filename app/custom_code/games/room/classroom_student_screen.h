/*
 * Declares a placeholder page whose route name is a constant, readable without creating the
 * screen.
 */
#pragma once
// The pupil's room screen.

#include "app/pages/placeholder/placeholder_page.h"

namespace quillon {

class ClassroomStudentScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ClassroomStudentScreen(QWidget* parent = nullptr);
    static constexpr const char* kRouteName = "ClassroomStudentScreen";
};

}  // namespace quillon
