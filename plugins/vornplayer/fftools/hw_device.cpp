/*
 * Builds hardware device contexts, keeps them in a run's list under unique names, and hands
 * references to decoders, encoders and filters. Devices enter the list either from a description
 * string or on demand, when decoder set-up finds no registered one that fits; both routes go
 * through one replaceable maker function. For a decoder the order matters: the option text is
 * first resolved into stream fields, device set-up then reads and may change those fields, and
 * format negotiation relies on the result. Decoded pictures are copied out of the device
 * afterwards unless their format is already the wanted one. Lookup by type gives up when two
 * entries share it, so several devices of one type have to be told apart by name.
 */
#include "plugins/vornplayer/fftools/hw_device.h"

#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace fftools {

namespace {

int library_maker(AVBufferRef** out, AVHWDeviceType type, const char* device, AVDictionary* options,
                  AVBufferRef* source) {
    // A derived device takes nothing from the device text or the options. A description with a
    // source has neither, because everything after its '@' is read as the source's name.
    if (source) return av_hwdevice_ctx_create_derived(out, type, source, 0);
    return av_hwdevice_ctx_create(out, type, device, options, 0);
}

// How devices are made: the libraries' creation, or a test's stand-in. The one
// process-wide setting here; the devices themselves belong to their run.
DeviceMaker& device_maker() {
    static DeviceMaker maker = library_maker;
    return maker;
}

// Appends an entry; none when memory runs out.
HardwareDevice* register_device(HardwareDevices& devices, std::string name, AVHWDeviceType type,
                                AVBufferRef* reference) {
    auto* dev = new (std::nothrow) HardwareDevice;
    if (!dev) return nullptr;
    try {
        // The entry joins the list before its fields are filled in, so a failed push leaves only
        // an empty entry to delete. On a null result the reference still belongs to the caller,
        // who has to unref it.
        devices.devices.push_back(dev);
    } catch (const std::bad_alloc&) {
        delete dev;
        return nullptr;
    }
    dev->name = std::move(name);
    dev->type = type;
    dev->device_reference = reference;
    return dev;
}

// The type's name followed by the smallest number from 0 to 999 no entry
// uses; empty when there is none.
std::string default_name(HardwareDevices& devices, AVHWDeviceType type) {
    const char* type_name = av_hwdevice_get_type_name(type);
    if (!type_name) return {};
    // With "cuda0" and "cuda2" registered the answer is "cuda1": gaps are filled first. Entries
    // named by the user count too, since the search goes by name alone.
    for (int index = 0; index < 1000; index++) {
        std::string name = type_name + std::to_string(index);
        if (!hw_device_find_by_name(devices, name.c_str())) return name;
    }
    return {};
}

// Gives a printable text for a type without a name, so that the result can go straight into a %s
// of a log line.
const char* type_name(AVHWDeviceType type) {
    const char* name = av_hwdevice_get_type_name(type);
    return name ? name : "none";
}

// Logs and returns the error code in one go, so a parse step can leave with a single return
// statement.
int invalid_spec(const char* spec, const char* reason) {
    av_log(nullptr, AV_LOG_ERROR, "Invalid device description \"%s\": %s\n", spec, reason);
    return AVERROR(EINVAL);
}

int creation_failed(int code) {
    av_log(nullptr, AV_LOG_ERROR, "Device creation failed: %d.\n", code);
    return code;
}

// Works only while the codec context's opaque field holds its InputStream; format negotiation and
// picture download both depend on it.
InputStream* stream_of(AVCodecContext* c) { return static_cast<InputStream*>(c->opaque); }

// Finds a device for -hwaccel auto: a registered one of a type the codec
// can use, else the first of those types that can be made.
HardwareDevice* auto_device(InputStream* ist, const char* device_text) {
    HardwareDevices& devices = ist->run->hw_devices;
    const AVCodec* codec = ist->codec;
    // The registered devices are tried against all of the codec's configurations before anything
    // is created. A device that exists therefore wins even when the codec lists a type that could
    // be newly made ahead of it.
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config) break;
        if (HardwareDevice* dev = hw_device_find_by_type(devices, config->device_type)) {
            av_log(nullptr, AV_LOG_INFO, "Using auto hwaccel type %s with existing device %s.\n",
                   type_name(config->device_type), dev->name.c_str());
            return dev;
        }
    }
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config) break;
        HardwareDevice* dev = nullptr;
        // A type that cannot be made is logged and passed over, so the search goes on to the
        // codec's next type. A device made here stays registered, and later streams can find it.
        if (hw_device_create_from_type(devices, config->device_type, device_text, &dev) < 0) continue;
        if (device_text)
            av_log(nullptr, AV_LOG_INFO, "Using auto hwaccel type %s with new device created from %s.\n",
                   type_name(config->device_type), device_text);
        else
            av_log(nullptr, AV_LOG_INFO, "Using auto hwaccel type %s with new default device.\n",
                   type_name(config->device_type));
        return dev;
    }
    return nullptr;
}

}  // namespace

// Applies to the whole process, and so to the devices of every run made after the call.
void set_device_maker(DeviceMaker maker) { device_maker() = maker ? maker : library_maker; }

// Reads the description from left to right with p. For "cuda=gpu:1,primary_ctx=1" the type is
// "cuda", the name "gpu", the device "1" and the options "primary_ctx=1". Nothing is registered
// until the device has been made, so a failure leaves the list as it was.
int hw_device_create_from_spec(HardwareDevices& devices, const char* spec, HardwareDevice** out) {
    const char* p = spec;
    const size_t type_length = strcspn(p, ":=@");
    const std::string type_text(p, type_length);
    p += type_length;
    const AVHWDeviceType type = av_hwdevice_find_type_by_name(type_text.c_str());
    if (type == AV_HWDEVICE_TYPE_NONE) return invalid_spec(spec, "unknown device type");

    std::string name;
    if (*p == '=') {
        p++;
        // The name ends at the first ':', '@' or ','; that character stays at p and decides below
        // how the rest is read.
        const size_t name_length = strcspn(p, ":@,");
        name.assign(p, name_length);
        p += name_length;
        // A duplicate is refused because lookup by name returns the first match, which would leave
        // the second entry out of reach.
        if (hw_device_find_by_name(devices, name.c_str())) return invalid_spec(spec, "named device already exists");
    } else {
        name = default_name(devices, type);
        if (name.empty()) return creation_failed(AVERROR(ENOMEM));
    }

    std::string device;
    bool has_device = false;
    std::string options;
    HardwareDevice* source = nullptr;
    if (!*p) {
        // The default device of the type.
    } else if (*p == ':') {
        const char* rest = p + 1;
        const char* comma = strchr(rest, ',');
        device.assign(rest, comma ? size_t(comma - rest) : strlen(rest));
        // An empty device text, as in "cuda:,primary_ctx=1", counts as no device, so the maker
        // gets null and picks the type's default.
        has_device = !device.empty();
        if (comma) options = comma + 1;
    } else if (*p == ',') {
        options = p + 1;
    } else if (*p == '@') {
        // Only devices already in the list can be a source, so the source has to be described
        // before the devices derived from it.
        source = hw_device_find_by_name(devices, p + 1);
        if (!source) return invalid_spec(spec, "invalid source device name");
    } else {
        return invalid_spec(spec, "parse error");
    }

    AVDictionary* dict = nullptr;
    if (!options.empty() && av_dict_parse_string(&dict, options.c_str(), "=", ",", 0) < 0) {
        // A failed parse can leave the pairs read before the error in the dictionary, so it is
        // freed on this path as well.
        av_dict_free(&dict);
        return invalid_spec(spec, "failed to parse options");
    }
    AVBufferRef* reference = nullptr;
    int ret = device_maker()(&reference, type, has_device ? device.c_str() : nullptr, dict,
                             source ? source->device_reference : nullptr);
    // The dictionary stays ours whatever the maker answers, so it is freed before the result is
    // looked at.
    av_dict_free(&dict);
    if (ret < 0) return creation_failed(ret);

    HardwareDevice* dev = register_device(devices, std::move(name), type, reference);
    if (!dev) {
        // Registration failed and did not take over the reference, so the new device is dropped
        // here.
        av_buffer_unref(&reference);
        creation_failed(AVERROR(ENOMEM));
        return AVERROR(ENOMEM);
    }
    if (out) *out = dev;
    return 0;
}

// Decoder set-up comes here when no registered device fits. A null device text asks for the type's
// default device, and *out is written only on success.
int hw_device_create_from_type(HardwareDevices& devices, AVHWDeviceType type, const char* device,
                               HardwareDevice** out) {
    std::string name = default_name(devices, type);
    if (name.empty()) return AVERROR(ENOMEM);
    AVBufferRef* reference = nullptr;
    int ret = device_maker()(&reference, type, device, nullptr, nullptr);
    if (ret < 0) return creation_failed(ret);
    HardwareDevice* dev = register_device(devices, std::move(name), type, reference);
    if (!dev) {
        av_buffer_unref(&reference);
        return AVERROR(ENOMEM);
    }
    *out = dev;
    return 0;
}

HardwareDevice* hw_device_find_by_name(const HardwareDevices& devices, const char* name) {
    for (HardwareDevice* dev : devices.devices)
        if (dev->name == name) return dev;
    return nullptr;
}

// A second match turns the answer into none instead of a pick by order. With two devices of one
// type registered, a decoder that asks for that type without naming a device does not get either
// of them from here.
HardwareDevice* hw_device_find_by_type(const HardwareDevices& devices, AVHWDeviceType type) {
    HardwareDevice* found = nullptr;
    for (HardwareDevice* dev : devices.devices) {
        if (dev->type != type) continue;
        if (found) return nullptr;
        found = dev;
    }
    return found;
}

int hw_device_count(const HardwareDevices& devices) { return int(devices.devices.size()); }

HardwareDevice* hw_filter_device(const HardwareDevices& devices) { return devices.filter_device; }

void set_hw_filter_device(HardwareDevices& devices, HardwareDevice* device) { devices.filter_device = device; }

AVBufferRef* hw_device_for_filters(const HardwareDevices& r) {
    if (r.filter_device) return r.filter_device->device_reference;
    if (r.devices.empty()) return nullptr;
    // The list is in order of registration, so devices that decoders made for themselves count as
    // well, and the answer depends on which of them exist at the time of the call.
    const HardwareDevice* last = r.devices.back();
    if (r.devices.size() > 1)
        av_log(nullptr, AV_LOG_WARNING,
               "There are %d hardware devices. device %s of type %s is picked for filters by default. Set hardware "
               "device explicitly with the filter_hw_device option if device %s is not usable for filters.\n",
               int(r.devices.size()), last->name.c_str(), type_name(last->type), last->name.c_str());
    return last->device_reference;
}

HardwareDevices::~HardwareDevices() { hw_device_release_all(*this); }

// Drops only the list's own references; a codec context that took its own keeps the device alive
// until it lets go. The destructor calls this too, and after an explicit clean-up it finds an
// empty list.
void hw_device_release_all(HardwareDevices& r) {
    for (HardwareDevice* dev : r.devices) {
        av_buffer_unref(&dev->device_reference);
        delete dev;
    }
    r.devices.clear();
    r.devices.shrink_to_fit();
    // The choice points at an entry that was just deleted, so it has to be cleared along with the
    // list.
    r.filter_device = nullptr;
}

int input_stream_hwaccel_options(InputStream* ist, const std::string* hwaccel, const std::string* output_format,
                                 const std::string* device) {
    // With no format set, the download leaves the choice of a system memory format to the library.
    ist->hwaccel_output_format = AV_PIX_FMT_NONE;
    if (output_format) {
        ist->hwaccel_output_format = av_get_pix_fmt(output_format->c_str());
        if (ist->hwaccel_output_format == AV_PIX_FMT_NONE)
            av_log(ist, AV_LOG_FATAL, "Unrecognised hwaccel output format: %s", output_format->c_str());
    } else if (hwaccel && (*hwaccel == "cuvid" || *hwaccel == "qsv")) {
        // These two names keep decoded pictures in device memory by default, because a picture
        // already in the wanted format is not downloaded.
        const char* format = *hwaccel == "cuvid" ? "cuda" : "qsv";
        av_log(ist, AV_LOG_WARNING,
               "WARNING: defaulting hwaccel_output_format to %s for compatibility with old commandlines. This "
               "behaviour is DEPRECATED and will be removed in the future. Please explicitly set "
               "\"-hwaccel_output_format %s\".\n",
               format, format);
        ist->hwaccel_output_format = av_get_pix_fmt(format);
    } else if (hwaccel && *hwaccel == "mediacodec") {
        ist->hwaccel_output_format = av_get_pix_fmt("mediacodec");
    }

    ist->hwaccel_id = HwAccelKind::None;
    ist->hwaccel_device_type = AV_HWDEVICE_TYPE_NONE;
    if (hwaccel) {
        // "nvdec" and "cuvid" are not device type names in libavutil; both stand for decoding on a
        // "cuda" device. The output format default above still looks at the name as it was given.
        const std::string text = (*hwaccel == "nvdec" || *hwaccel == "cuvid") ? "cuda" : *hwaccel;
        if (text == "auto") {
            ist->hwaccel_id = HwAccelKind::Auto;
        } else if (text != "none") {
            const AVHWDeviceType type = av_hwdevice_find_type_by_name(text.c_str());
            if (type == AV_HWDEVICE_TYPE_NONE) {
                av_log(ist, AV_LOG_FATAL, "Unrecognized hwaccel: %s.\n", text.c_str());
                av_log(ist, AV_LOG_FATAL, "Supported hwaccels: ");
                AVHWDeviceType t = AV_HWDEVICE_TYPE_NONE;
                while ((t = av_hwdevice_iterate_types(t)) != AV_HWDEVICE_TYPE_NONE)
                    av_log(ist, AV_LOG_FATAL, "%s ", av_hwdevice_get_type_name(t));
                av_log(ist, AV_LOG_FATAL, "\n");
                return AVERROR(EINVAL);
            }
            ist->hwaccel_id = HwAccelKind::Generic;
            ist->hwaccel_device_type = type;
        }
    }
    // Kept even without hardware decoding; device set-up decides whether the text names a
    // registered device or is passed on for creating one.
    ist->hwaccel_device = device ? *device : std::string();
    return 0;
}

const AVCodec* hw_decoder_for_type(AVCodecID id, AVHWDeviceType type) {
    void* iter = nullptr;
    while (const AVCodec* c = av_codec_iterate(&iter)) {
        // The iteration also yields encoders, which can share the codec id, so both checks are
        // needed.
        if (c->id != id || !av_codec_is_decoder(c)) continue;
        for (int i = 0;; i++) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(c, i);
            if (!config) break;
            if (config->device_type == type) return c;
        }
    }
    return nullptr;
}

// Settles on one device in one of three ways: by the given name, by the wanted type, or by a
// search over what the codec supports. On success the stream's device type matches the device
// whenever hardware decoding was asked for, which the later format negotiation compares against.
int decoder_hw_device_setup(InputStream* ist) {
    HardwareDevices& devices = ist->run->hw_devices;
    HardwareDevice* dev = nullptr;
    int err = 0;
    bool search = false;
    const char* device_text = nullptr;
    const HwAccelKind kind = ist->hwaccel_id;

    if (!ist->hwaccel_device.empty()) {
        dev = hw_device_find_by_name(devices, ist->hwaccel_device.c_str());
        if (dev) {
            if (kind == HwAccelKind::Auto) {
                // In auto mode a named device settles the type, so no search is needed.
                ist->hwaccel_device_type = dev->type;
            } else if (dev->type != ist->hwaccel_device_type) {
                av_log(nullptr, AV_LOG_ERROR,
                       "Invalid hwaccel device specified for decoder: device %s of type %s is not usable with "
                       "hwaccel %s.\n",
                       dev->name.c_str(), type_name(dev->type), type_name(ist->hwaccel_device_type));
                return AVERROR(EINVAL);
            }
        } else if (kind == HwAccelKind::Auto) {
            search = true;
            device_text = ist->hwaccel_device.c_str();
        } else if (kind == HwAccelKind::Generic) {
            // The text matches no registered name, so it is taken as the library's device text,
            // and the new entry gets a default name instead.
            err = hw_device_create_from_type(devices, ist->hwaccel_device_type, ist->hwaccel_device.c_str(), &dev);
        } else {
            return 0;  // the device name is not used without hardware decoding
        }
    } else if (kind == HwAccelKind::Auto) {
        search = true;
    } else if (kind == HwAccelKind::Generic) {
        dev = hw_device_find_by_type(devices, ist->hwaccel_device_type);
        if (!dev && ist->hwaccel_device_type == AV_HWDEVICE_TYPE_QSV)
            dev = hw_device_find_by_name(devices, "__qsv_device");
        // Also reached when several devices of the type are registered, since the lookup by type
        // then answers none; one more is created in that case.
        if (!dev) err = hw_device_create_from_type(devices, ist->hwaccel_device_type, nullptr, &dev);
    } else {
        // Without -hwaccel a registered device is still used when it is the
        // only one of a type the codec can attach.
        for (int i = 0;; i++) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(ist->codec, i);
            if (!config) break;
            // Configurations that do not take a device through hw_device_ctx are passed over,
            // because that field is the only thing filled in below. The stream's kind stays None
            // on this path, so negotiation still skips hardware pixel formats.
            if (!(config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX)) continue;
            if ((dev = hw_device_find_by_type(devices, config->device_type))) break;
        }
        if (!dev) return 0;
    }

    if (search) {
        if (!avcodec_get_hw_config(ist->codec, 0)) return 0;  // the codec has no hardware decoding
        dev = auto_device(ist, device_text);
        if (!dev) {
            av_log(nullptr, AV_LOG_INFO, "Auto hwaccel disabled: no device found.\n");
            // Turning the kind back to None makes format negotiation pass over hardware formats,
            // so decoding goes on in software.
            ist->hwaccel_id = HwAccelKind::None;
            return 0;
        }
        ist->hwaccel_device_type = dev->type;
    }

    // Only a failed creation leads here, so err already holds its negative code.
    if (!dev) {
        av_log(nullptr, AV_LOG_ERROR, "No device available for decoder: device type %s needed for codec %s.\n",
               type_name(ist->hwaccel_device_type), ist->codec->name);
        return err;
    }
    // The context gets a reference of its own, so it does not depend on how long the list keeps
    // the entry.
    ist->decoder_context->hw_device_ctx = av_buffer_ref(dev->device_reference);
    return ist->decoder_context->hw_device_ctx ? 0 : AVERROR(ENOMEM);
}

// Walks the offered formats in the codec's order up to the closing AV_PIX_FMT_NONE. The first
// software format ends the walk; a hardware one is taken only if it belongs to the stream's device
// type. From vaapi, cuda, yuv420p, a stream set to cuda gets cuda, and one without hardware
// decoding gets yuv420p.
AVPixelFormat decoder_pick_hw_format(AVCodecContext* c, const AVPixelFormat* formats) {
    InputStream* ist = stream_of(c);
    for (const AVPixelFormat* p = formats; *p != AV_PIX_FMT_NONE; p++) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*p);
        if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) return *p;
        if (ist->hwaccel_id != HwAccelKind::Generic && ist->hwaccel_id != HwAccelKind::Auto) continue;
        const AVCodecHWConfig* match = nullptr;
        for (int i = 0;; i++) {
            const AVCodecHWConfig* config = avcodec_get_hw_config(c->codec, i);
            if (!config) break;
            // Only the hw_device_ctx method counts, since device set-up attaches the device in
            // that way.
            if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->pix_fmt == *p) {
                match = config;
                break;
            }
        }
        if (match && match->device_type == ist->hwaccel_device_type) {
            if (ist->decoder) ist->decoder->hw_pixel_format = *p;
            return *p;
        }
    }
    // Nothing usable was offered; the codec takes this answer as a failed negotiation.
    return AV_PIX_FMT_NONE;
}

// Replaces the contents of frame in place. Up to the unref every failure leaves the caller's frame
// as it was.
int hw_frame_download(AVCodecContext* c, AVFrame* frame) {
    const InputStream* ist = stream_of(c);
    if (frame->format == ist->hwaccel_output_format) return 0;
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> output(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (!output) return AVERROR(ENOMEM);
    output->format = ist->hwaccel_output_format;
    int ret = av_hwframe_transfer_data(output.get(), frame, 0);
    if (ret < 0) {
        av_log(c, AV_LOG_ERROR, "Failed to transfer data to output frame: %d.\n", ret);
        return ret;
    }
    // The transfer moves picture data only; timestamps and the other properties have to be copied
    // separately.
    if ((ret = av_frame_copy_props(output.get(), frame)) < 0) return ret;
    // av_frame_move_ref overwrites its destination without freeing it, so the hardware picture's
    // references must be dropped first or they would leak.
    av_frame_unref(frame);
    av_frame_move_ref(frame, output.get());
    return 0;
}

// Prefers the frames context that came with the picture, because the encoder can then read
// pictures straight from device memory. Without a frame, or when its format is not the encoder's,
// a registered device is looked for instead. No device is created here, and finding none is not an
// error.
int encoder_hw_device_setup(const HardwareDevices& devices, AVCodecContext* enc, const AVFrame* frame) {
    const AVCodec* codec = enc->codec;
    if (frame && frame->hw_frames_ctx) {
        const auto* frames = reinterpret_cast<const AVHWFramesContext*>(frame->hw_frames_ctx->data);
        if (frames->format == enc->pix_fmt) {
            for (int i = 0;; i++) {
                const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
                if (!config) break;
                // A configuration whose pixel format is AV_PIX_FMT_NONE applies to every format
                // the encoder supports, so it matches as well.
                if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_FRAMES_CTX) &&
                    (config->pix_fmt == AV_PIX_FMT_NONE || config->pix_fmt == enc->pix_fmt)) {
                    av_log(enc, AV_LOG_VERBOSE, "Using input frames context (format %s) with %s encoder.\n",
                           av_get_pix_fmt_name(enc->pix_fmt), codec->name);
                    enc->hw_frames_ctx = av_buffer_ref(frame->hw_frames_ctx);
                    return enc->hw_frames_ctx ? 0 : AVERROR(ENOMEM);
                }
            }
        }
    }
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config) break;
        if (!(config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX)) continue;
        const HardwareDevice* dev = hw_device_find_by_type(devices, config->device_type);
        if (!dev) return 0;
        av_log(enc, AV_LOG_VERBOSE, "Using device %s (type %s) with %s encoder.\n", dev->name.c_str(),
               type_name(dev->type), codec->name);
        // As with decoders, the encoder context owns this reference separately from the list.
        enc->hw_device_ctx = av_buffer_ref(dev->device_reference);
        return enc->hw_device_ctx ? 0 : AVERROR(ENOMEM);
    }
    return 0;
}

}  // namespace fftools
