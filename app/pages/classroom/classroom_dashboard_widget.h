#pragma once
// The teacher's room dashboard. Until the classroom screens land it is a
// plain page naming what it will show.

#include "app/pages/classroom/classroom_stand_in_page.h"

namespace quillon {

class ClassroomDashboardWidget : public ClassroomStandInPage {
    Q_OBJECT
public:
    explicit ClassroomDashboardWidget(QWidget* parent = nullptr);
};

}  // namespace quillon
