// The frames a transcode keeps in flight: the decoder's frame pool and the
// filter graph's stay at the few frames one frame's way through needs, however
// long the input, so that a long run neither grows its memory nor keeps
// zeroing fresh buffers.
//
// The pools take their buffers from av_buffer_allocz; this program's own
// definition (found before libavutil's by the codecs and filters) counts the
// large ones by size while a test watches, and hands every call on.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/buffer.h>
}

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>

#include <dlfcn.h>

namespace {

std::atomic<bool> g_watching{false};
std::mutex g_sizesMutex;
std::map<size_t, int> g_sizes;  // buffer size -> buffers made

}  // namespace

extern "C" AVBufferRef* av_buffer_allocz(size_t size) {
    using Allocate = AVBufferRef* (*)(size_t);
    static const auto real = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, "av_buffer_allocz"));
    if (g_watching.load() && size >= 4096) {
        std::lock_guard lock(g_sizesMutex);
        g_sizes[size]++;
    }
    return real(size);
}

namespace fftools::test {
namespace {

class FramesInFlight : public EngineTest {
protected:
    // Luma buffers the decoder's and the scaler's pools made during a run.
    struct Counts {
        int decoder_luma = 0;
        int scaler_luma = 0;
    };
    Counts transcode(const std::string& input) {
        {
            std::lock_guard lock(g_sizesMutex);
            g_sizes.clear();
        }
        g_watching = true;
        // Eight decoder threads whatever the machine: the decoder then holds
        // back several frames, which it hands out all at once at the end.
        // (mpeg4 encodes one frame at a time: it holds none back.)
        const int status = run_engine({"-y", "-threads", "8", "-i", input, "-an", "-vf", "scale=480:360", "-c:v",
                                       "mpeg4", "-f", "null", path("out.null")});
        g_watching = false;
        EXPECT_EQ(status, 0) << log_.text();
        Counts c;
        std::lock_guard lock(g_sizesMutex);
        // The decoder's 320x240 pictures: a luma plane of 76,800 bytes and
        // its padding (the chroma planes are a quarter of it). The scaler's
        // 480x360 ones: 172,800 bytes and a little padding; the encoder's own
        // pictures of that size carry wide edges and are larger.
        for (const auto& [size, count] : g_sizes) {
            if (size >= 320 * 240 && size < 320 * 240 * 2) c.decoder_luma += count;
            if (size >= 480 * 360 && size < 480 * 360 * 8 / 7) c.scaler_luma += count;
        }
        return c;
    }
};

TEST_F(FramesInFlight, ALongTranscodeKeepsTheDecodersAndTheGraphsPoolsBounded) {
    VideoSpec spec;
    spec.audio = false;
    spec.seconds = 2;
    ASSERT_EQ(make_video(path("short.mp4"), spec), "");
    spec.seconds = 16;
    ASSERT_EQ(make_video(path("long.mp4"), spec), "");

    const Counts shortRun = transcode(path("short.mp4"));
    const Counts longRun = transcode(path("long.mp4"));
    ASSERT_GT(shortRun.decoder_luma, 0) << "the decoder's buffers were not seen";
    ASSERT_GT(longRun.scaler_luma, 0) << "the scaler's buffers were not seen";
    // Eight times the frames, no more buffers: what the decoder holds (its
    // threads' frames and references), give or take its threads' timing.
    EXPECT_LE(longRun.decoder_luma, shortRun.decoder_luma + 2);
    EXPECT_LE(longRun.decoder_luma, 8 + 16 + 4);
    // A scaled frame goes on to the encoder before the next is made; the
    // rate conversion keeps the last one. The frames the decoder hands out
    // at the end do not pile up in the graph either.
    EXPECT_LE(longRun.scaler_luma, 3);
    EXPECT_LE(shortRun.scaler_luma, 3);
}

}  // namespace
}  // namespace fftools::test
