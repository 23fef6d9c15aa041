#pragma once
// The player's video engine: one worker thread per player opens a file or
// stream, decodes its first usable video stream, converts every frame to RGBA
// into one buffer and reports through an event callback and a frame callback.
// There is no sound output. A plain function interface: a handle, functions
// answering 0 or -1, callbacks with a user-data pointer. Every function but
// the callbacks runs on the platform thread.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct NativePlayer NativePlayer;

// States of a player.
enum {
    PLAYER_STATE_IDLE = 0,
    PLAYER_STATE_INITIALIZED = 1,
    PLAYER_STATE_PREPARING = 2,
    PLAYER_STATE_PREPARED = 3,
    PLAYER_STATE_STARTED = 4,
    PLAYER_STATE_PAUSED = 5,
    PLAYER_STATE_COMPLETED = 6,
    PLAYER_STATE_STOPPED = 7,
    PLAYER_STATE_ERROR = 8,
};

// Event codes given to the event callback.
enum {
    PLAYER_EVENT_PREPARED = 0,
    PLAYER_EVENT_STARTED = 1,
    PLAYER_EVENT_PAUSED = 2,
    PLAYER_EVENT_COMPLETED = 3,
    PLAYER_EVENT_ERROR = 4,  // first value: the negative error code, or -1
    PLAYER_EVENT_VIDEO_SIZE = 6,  // first value width, second value height
    PLAYER_EVENT_SEEK_COMPLETED = 7,
};

typedef void (*player_event_fn)(void* user, int32_t code, int32_t first, int32_t second);
typedef void (*player_frame_fn)(void* user);
// Waits between frames; given the frame's duration in microseconds.
typedef void (*player_sleep_fn)(void* user, int64_t microseconds);

NativePlayer* player_engine_create(void);
void player_engine_destroy(NativePlayer* p);
int player_engine_assign_source(NativePlayer* p, const char* url);
int player_engine_prepare(NativePlayer* p);
int player_engine_start(NativePlayer* p);
int player_engine_pause(NativePlayer* p);
int player_engine_stop(NativePlayer* p);
int player_engine_reset(NativePlayer* p);
int player_engine_seek(NativePlayer* p, int64_t msec);
void player_engine_volume(NativePlayer* p, float volume);
int64_t player_engine_position(NativePlayer* p);
int64_t player_engine_duration(NativePlayer* p);
int player_engine_state(NativePlayer* p);
float player_engine_get_volume(NativePlayer* p);
// The RGBA buffer (stride width * 4) with its size; none when closed. Read it
// from the frame callback: the worker is the only one that writes it.
const uint8_t* player_engine_frame(NativePlayer* p, int32_t* width, int32_t* height);
// A PNG of the last decoded frame, in a block the caller frees with free();
// none before the first frame has been decoded, or when encoding failed.
uint8_t* player_engine_snapshot_png(NativePlayer* p, size_t* length);
void player_engine_on_event(NativePlayer* p, player_event_fn fn, void* user);
void player_engine_on_frame(NativePlayer* p, player_frame_fn fn, void* user);
// The wait between frames; none restores the real sleep (av_usleep).
void player_engine_on_sleep(NativePlayer* p, player_sleep_fn fn, void* user);

// Whether a picture of this size may be held: sides of 1 to 16384 pixels and
// at most 2^31 - 1 bytes of RGBA.
int player_frame_size_allowed(int64_t width, int64_t height);
}
