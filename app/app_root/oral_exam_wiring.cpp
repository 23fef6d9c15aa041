// Start-up's wiring of the video oral exam: the Oral Test page hosts an
// OralAnswerTestControl with the app's own collaborators and the app state.

#include "app/app_root/oral_exam_wiring.h"

#include "app/app_root/video_screens_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_answer_test_control.h"
#include "app/custom_code/widgets/oral_answer_test_control/oral_exam_app_services.h"
#include "app/pages/shells/page_shells.h"

namespace quillon {

void installOralExamScreen() {
    setShellControl(QStringLiteral("OralAnswerTestWidget"),
                    [](QWidget* parent, QSize size, std::function<void()> onBack) {
                        const OralAnswerTestControl::ServicesFor services = [](QWidget* screen) {
                            return std::make_shared<OralExamAppServices>(appVideoScreenCollaborators(), screen);
                        };
                        return new OralAnswerTestControl(size.width(), size.height(), std::move(onBack), services,
                                                         LWAppState::instance(), parent);
                    });
}

}  // namespace quillon
