#include "app/loomwork/controls/card_swiper_controller.h"
