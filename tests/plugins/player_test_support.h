#pragma once
// What the player's tests share: clips of known colours made with the
// libraries, a pacing hook that the test steps frame by frame, and event maps
// written as short texts.

#include "engine/embedding/encodable_value.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vornplayer::test {

// Picture n of a colour clip: straight RGBA, rows packed.
std::vector<uint8_t> colour_picture(int n, int width, int height);

struct ColourClip {
    int frames = 6;
    int width = 32;
    int height = 24;
    int fps = 25;
    int change_size_at = -1;  // from this frame on the pictures are width2 x height2
    int width2 = 48;
    int height2 = 40;
};
// Writes a lossless (PNG) clip of colour_picture(n); answers an empty text or what failed.
std::string make_colour_clip(const std::string& path, const ColourClip& spec);

// "4(-1,0)" for {"event": 4, "arg1": -1, "arg2": 0}; "prepared(400)" for the duration map.
std::string describe_event(const quillon::embedding::EncodableValue& event);

// Stands in for the wait between frames. Holding, each wait blocks until the
// test steps past it; open, it only records what was asked.
class Pacer {
public:
    static void sleep(void* user, int64_t microseconds);
    void hold();
    // Lets every present and later wait pass.
    void open();
    // Lets the oldest held wait pass.
    void step();
    size_t calls();
    std::vector<int64_t> asked();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int64_t> asked_;
    size_t passed_ = 0;
    bool holding_ = false;
};

}  // namespace vornplayer::test
