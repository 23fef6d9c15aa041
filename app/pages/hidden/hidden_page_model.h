#pragma once
// The card swiper page's model: the swiper's controller, made when the
// model is first set up and kept for the page's life.

#include "app/loomwork/controls/card_swiper_controller.h"
#include "app/loomwork/models/loomwork_model.h"

#include <memory>

namespace quillon {

class HiddenPageWidget;

class HiddenPageModel : public LoomworkModel<HiddenPageWidget> {
public:
    std::unique_ptr<CardSwiperController> swipeableStackController;

    void initState(QWidget*) override { swipeableStackController = std::make_unique<CardSwiperController>(); }
    void dispose() override {}
};

}  // namespace quillon
