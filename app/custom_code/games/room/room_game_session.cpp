#include "app/custom_code/games/room/room_game_session.h"

#include "moc_room_game_session.cpp"
