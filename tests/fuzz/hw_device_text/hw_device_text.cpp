// The command engine's reading of -init_hw_device descriptions: one
// description per line of the input, registered in turn with a stand-in
// device (no real device is opened). Whatever the text, every description
// is registered under a unique name or refused, and the registry empties.

#include "plugins/vornplayer/fftools/hw_device.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" {
#include <libavutil/log.h>
}

#include <string>

namespace {

int standInDevice(AVBufferRef** out, AVHWDeviceType type, const char*, AVDictionary*, AVBufferRef*) {
    *out = av_hwdevice_ctx_alloc(type);
    return *out ? 0 : AVERROR(ENOMEM);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        av_log_set_level(AV_LOG_QUIET);
        fftools::set_device_maker(standInDevice);
        return true;
    }();
    (void)ready;
    const std::string_view input = quillon::fuzz::text(data, size);
    fftools::HardwareDevices devices;
    int lines = 0;
    for (size_t from = 0; from <= input.size() && lines < 64; lines++) {
        size_t end = input.find('\n', from);
        if (end == std::string_view::npos) end = input.size();
        const std::string spec(input.substr(from, end - from));
        from = end + 1;
        const int before = fftools::hw_device_count(devices);
        fftools::HardwareDevice* dev = nullptr;
        if (fftools::hw_device_create_from_spec(devices, spec.c_str(), &dev) == 0) {
            FUZZ_CHECK(dev && fftools::hw_device_count(devices) == before + 1);
            FUZZ_CHECK(fftools::hw_device_find_by_name(devices, dev->name.c_str()) == dev);
        } else {
            FUZZ_CHECK(fftools::hw_device_count(devices) == before);
        }
    }
    fftools::hw_device_release_all(devices);
    FUZZ_CHECK(fftools::hw_device_count(devices) == 0 && !fftools::hw_device_for_filters(devices));
    return 0;
}
