#include "app/pages/classroom/classroom_dashboard_widget.h"

namespace quillon {

ClassroomDashboardWidget::ClassroomDashboardWidget(QWidget* parent)
    : ClassroomStandInPage(
          QStringLiteral("Classroom dashboard"), QStringLiteral("课堂控制台"),
          QStringLiteral("Here the teacher will see the room code and QR code, the pupils who "
                         "joined, the sync mode, live quizzes and a quick launch of the room games."),
          QStringLiteral("这里将显示课堂代码和二维码、已加入的学生、同步模式、课堂测验，以及快速开始课堂游戏。"),
          parent) {
    setObjectName(QStringLiteral("ClassroomDashboardWidget"));
}

}  // namespace quillon

#include "moc_classroom_dashboard_widget.cpp"
