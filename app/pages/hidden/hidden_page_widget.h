#pragma once
// The card swiper page (route "hiddenPage", "/hiddenPage"): under an app
// bar titled with the page's text, a 200-pixel box holding a stack of four
// picture cards that the user swipes away in any direction; no loop, so
// after the fourth the box stays empty until the page opens again. The
// pictures come from the photo host of the deployment settings; while none
// is set up each card says so and nothing is sent, and a picture that does
// not come says it could not be loaded.

#include "app/pages/hidden/demo_photo_fetch.h"
#include "app/pages/hidden/hidden_page_model.h"
#include "app/pages/shells/page_frame.h"

#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QLabel;

namespace quillon {

class ApiManager;
class DemoPhotoCard;
class LoomworkSwipeableStack;
namespace config {
class DeploymentSettings;
}

struct HiddenPageEnvironment {
    // Names the photo host ("demoPhotoHost"); none: not set up.
    const config::DeploymentSettings* settings = nullptr;
    // Sends the picture requests; none: the program's.
    ApiManager* api = nullptr;
};

class HiddenPageWidget : public PageFrame {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> kSeeds = {306, 111, 7, 355};
    static constexpr int kStackHeight = 200;

    explicit HiddenPageWidget(HiddenPageEnvironment env = {}, QWidget* parent = nullptr);
    ~HiddenPageWidget() override;

    const std::shared_ptr<HiddenPageModel>& model() const { return _model; }
    LoomworkSwipeableStack* stack() const { return stack_; }
    QLabel* title() const { return title_; }
    // Card i while the stack holds it.
    DemoPhotoCard* card(int index) const;
    // The pictures that have come back so far, successful or not.
    int picturesSettled() const;

private:
    void startFetches();
    void apply(int index);

    HiddenPageEnvironment env_;
    std::shared_ptr<HiddenPageModel> _model;
    QLabel* title_ = nullptr;
    LoomworkSwipeableStack* stack_ = nullptr;
    std::array<QPointer<DemoPhotoCard>, 4> cards_;
    std::array<std::optional<DemoPhotoResult>, 4> results_;
};

}  // namespace quillon
