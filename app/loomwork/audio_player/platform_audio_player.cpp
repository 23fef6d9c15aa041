#include "app/loomwork/audio_player/platform_audio_player.h"
