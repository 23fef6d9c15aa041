#include "app/loomwork/controls/card_swiper_controller.h"

#include "moc_card_swiper_controller.cpp"
