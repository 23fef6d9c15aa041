// Start-up's wiring of the teacher toolbox: the toolbox page hosts a
// ToolboxControl with the app's own collaborators and the app state.

#include "app/app_root/toolbox_wiring.h"

#include "app/app_root/video_screens_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/toolbox_control/toolbox_control.h"
#include "app/custom_code/widgets/toolbox_control/video_generator_app_services.h"
#include "app/pages/shells/page_shells.h"

namespace quillon {

void installToolboxScreen() {
    setShellControl(QStringLiteral("ToolboxWidget"), [](QWidget* parent, QSize size, std::function<void()>) {
        auto generatorServices = [](QWidget* page) -> std::shared_ptr<video_generator::VideoGeneratorServices> {
            return std::make_shared<VideoGeneratorAppServices>(appVideoScreenCollaborators(), page);
        };
        auto* control = new ToolboxControl(LWAppState::instance(), {}, std::move(generatorServices), parent);
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
