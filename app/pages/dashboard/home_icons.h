#pragma once
// The entry icons of the home, drawn in code on a 24 x 24 grid.

#include "app/loomwork/controls/lw_icon.h"

namespace quillon::HomeIcons {

LWIcon speakingHead();
LWIcon pencil();
LWIcon microphone();
LWIcon gear();

}  // namespace quillon::HomeIcons
