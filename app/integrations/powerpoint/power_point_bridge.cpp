/*
 * Hands the caller sole ownership of a do-nothing bridge.
 */
#include "app/integrations/powerpoint/power_point_bridge.h"

namespace quillon {

std::unique_ptr<PowerPointBridge> createPowerPointBridge() { return std::make_unique<NoPowerPointBridge>(); }

}  // namespace quillon
