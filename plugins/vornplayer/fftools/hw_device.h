#pragma once
// The hardware devices of one run: those named with -init_hw_device and those
// that decoders and encoders create for themselves. Decoders attach one when
// hardware decoding is asked for (-hwaccel) or possible with a registered
// device, negotiate a hardware pixel format with the codec and download the
// decoded pictures to system memory; filter graphs and encoders take theirs
// from here. A run's devices are touched only by its main thread during
// set-up and clean-up, and are freed when the run ends.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
}

#include <string>
#include <vector>

namespace fftools {

struct InputStream;

struct HardwareDevice {
    std::string name;  // unique among the registered devices
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    AVBufferRef* device_reference = nullptr;  // owned
};

// The devices of one run (the run's registry) and its -filter_hw_device
// choice; the devices go with it.
struct HardwareDevices {
    HardwareDevices() = default;
    HardwareDevices(const HardwareDevices&) = delete;
    HardwareDevices& operator=(const HardwareDevices&) = delete;
    ~HardwareDevices();

    std::vector<HardwareDevice*> devices;  // owned
    HardwareDevice* filter_device = nullptr;
};

// How a video input stream asks for hardware decoding.
enum class HwAccelKind { None, Auto, Generic };

// Makes one device context: of the type on the device text with the options,
// or (with a source) derived from the source's device. Every device the
// engine makes goes through this one function; the libraries' creation is
// the default, and tests put a stand-in in its place. Answers 0 or an error.
using DeviceMaker = int (*)(AVBufferRef** out, AVHWDeviceType type, const char* device, AVDictionary* options,
                            AVBufferRef* source);
// Installs a maker; none puts the libraries' creation back.
void set_device_maker(DeviceMaker maker);

// -init_hw_device: TYPE[=NAME][:DEVICE[,OPTIONS]], TYPE[=NAME],OPTIONS or
// TYPE[=NAME]@SOURCE. Answers 0 or an error; the new entry in *out when asked.
int hw_device_create_from_spec(HardwareDevices& devices, const char* spec, HardwareDevice** out);
// A device of the type, on the device text when there is one, with the
// type's next free default name.
int hw_device_create_from_type(HardwareDevices& devices, AVHWDeviceType type, const char* device, HardwareDevice** out);
// The first entry of exactly that name, or none.
HardwareDevice* hw_device_find_by_name(const HardwareDevices& devices, const char* name);
// The entry of that type when there is exactly one, else none.
HardwareDevice* hw_device_find_by_type(const HardwareDevices& devices, AVHWDeviceType type);
int hw_device_count(const HardwareDevices& devices);

// -filter_hw_device's choice for the run (none until made).
HardwareDevice* hw_filter_device(const HardwareDevices& devices);
void set_hw_filter_device(HardwareDevices& devices, HardwareDevice* device);
// The device hardware filters should use: the chosen one, else the last
// registered (with a warning when there are several), else none. The caller
// takes its own reference.
AVBufferRef* hw_device_for_filters(const HardwareDevices& devices);

// Frees every entry and clears the filter choice; the run's clean-up.
void hw_device_release_all(HardwareDevices& devices);

// Resolves -hwaccel, -hwaccel_device and -hwaccel_output_format of a video
// input stream into its fields. Answers 0 or AVERROR(EINVAL) for an unknown
// -hwaccel.
int input_stream_hwaccel_options(InputStream* ist, const std::string* hwaccel, const std::string* output_format,
                                 const std::string* device);
// The first decoder of the codec id with a hardware configuration of the
// type, or none.
const AVCodec* hw_decoder_for_type(AVCodecID id, AVHWDeviceType type);

// Gives the stream's codec context the device its hardware decoding needs;
// called before the codec opens. Answers 0 or an error.
int decoder_hw_device_setup(InputStream* ist);
// The codec context's format negotiation (its opaque value is the stream).
AVPixelFormat decoder_pick_hw_format(AVCodecContext* c, const AVPixelFormat* formats);
// Brings a decoded hardware picture to the stream's output format.
int hw_frame_download(AVCodecContext* c, AVFrame* frame);

// The encoder's device: the frames' own hardware frames when the encoder
// takes them, else a registered device of the type the encoder can use.
int encoder_hw_device_setup(const HardwareDevices& devices, AVCodecContext* enc, const AVFrame* frame);

}  // namespace fftools
