#include "app/loomwork/audio_player/platform_audio_player.h"

#include "moc_platform_audio_player.cpp"
