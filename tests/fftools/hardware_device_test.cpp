// The run's hardware devices: the description parser and registry with a
// stand-in device, the decoder's device choice and format negotiation, and
// hardware decoding on this machine through the libraries.

#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/records.h"
#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <fstream>
#include <iterator>

namespace fftools::test {
namespace {

// What the stand-in was asked to make.
struct MakeCall {
    AVHWDeviceType type;
    std::string device;  // "(none)" without device text
    std::string options;
    void* source;  // the source device's data when derived
};
std::vector<MakeCall> g_calls;
AVHWDeviceType g_failingType = AV_HWDEVICE_TYPE_NONE;
int g_liveDevices = 0;  // made by the stand-in and not yet freed
constexpr int kStandInFailure = -4242;

// Every test starts with a stand-in that records nothing yet and fails no type.
void resetStandIn() {
    g_calls.clear();
    g_failingType = AV_HWDEVICE_TYPE_NONE;
}

// A device context of the type that is allocated but never opened.
int standInMaker(AVBufferRef** out, AVHWDeviceType type, const char* device, AVDictionary* options,
                 AVBufferRef* source) {
    char* text = nullptr;
    av_dict_get_string(options, &text, '=', ',');
    g_calls.push_back({type, device ? device : "(none)", text ? text : "", source ? source->data : nullptr});
    av_free(text);
    if (type == g_failingType) return kStandInFailure;
    *out = av_hwdevice_ctx_alloc(type);
    if (!*out) return AVERROR(ENOMEM);
    reinterpret_cast<AVHWDeviceContext*>((*out)->data)->free = [](AVHWDeviceContext*) { g_liveDevices--; };
    g_liveDevices++;
    return 0;
}

std::string typeName(AVHWDeviceType type) { return av_hwdevice_get_type_name(type); }

// The first device type for which the codec's decoder can attach a device,
// or none (the Debian H.264 decoder has several).
AVHWDeviceType firstDeviceType(const AVCodec* codec) {
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config) return AV_HWDEVICE_TYPE_NONE;
        if (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) return config->device_type;
    }
}

class HardwareRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        resetStandIn();
        set_device_maker(standInMaker);
        begin_run_log(run_);
    }
    void TearDown() override {
        set_device_maker(nullptr);
        end_run_log();
    }
    fftools::Run run_;  // the run whose devices the tests make
    HardwareDevices& devices_ = run_.hw_devices;
    LogCapture log_;
};

TEST_F(HardwareRegistry, DescriptionsNameOpenAndDeriveDevices) {
    struct Case {
        const char* spec;
        const char* name;
        AVHWDeviceType type;
        const char* device;
        const char* options;
    };
    const Case cases[] = {
        {"cuda=gpu:0", "gpu", AV_HWDEVICE_TYPE_CUDA, "0", ""},
        {"cuda", "cuda0", AV_HWDEVICE_TYPE_CUDA, "(none)", ""},
        {"cuda", "cuda1", AV_HWDEVICE_TYPE_CUDA, "(none)", ""},
        {"cuda=dev:1,k=v,a=b", "dev", AV_HWDEVICE_TYPE_CUDA, "1", "k=v,a=b"},
        {"cuda=opts,k=v", "opts", AV_HWDEVICE_TYPE_CUDA, "(none)", "k=v"},
        {"vaapi=va:", "va", AV_HWDEVICE_TYPE_VAAPI, "(none)", ""},
        {"vaapi:/dev/dri/renderD128", "vaapi0", AV_HWDEVICE_TYPE_VAAPI, "/dev/dri/renderD128", ""},
        // A taken number is passed over: the next free default name follows.
        {"vaapi=vaapi2", "vaapi2", AV_HWDEVICE_TYPE_VAAPI, "(none)", ""},
        {"vaapi", "vaapi1", AV_HWDEVICE_TYPE_VAAPI, "(none)", ""},
        {"vaapi", "vaapi3", AV_HWDEVICE_TYPE_VAAPI, "(none)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        g_calls.clear();
        HardwareDevice* dev = nullptr;
        ASSERT_EQ(hw_device_create_from_spec(devices_, c.spec, &dev), 0);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->name, c.name);
        EXPECT_EQ(dev->type, c.type);
        EXPECT_EQ(hw_device_find_by_name(devices_, c.name), dev);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].type, c.type);
        EXPECT_EQ(g_calls[0].device, c.device);
        EXPECT_EQ(g_calls[0].options, c.options);
        EXPECT_EQ(g_calls[0].source, nullptr);
    }
    EXPECT_EQ(hw_device_count(devices_), int(std::size(cases)));

    // Derived from a registered source, by its device.
    HardwareDevice* q = nullptr;
    ASSERT_EQ(hw_device_create_from_spec(devices_, "qsv=q@gpu", &q), 0);
    EXPECT_EQ(q->name, "q");
    EXPECT_EQ(q->type, AV_HWDEVICE_TYPE_QSV);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().source, hw_device_find_by_name(devices_, "gpu")->device_reference->data);

    // Names are exact.
    EXPECT_EQ(hw_device_find_by_name(devices_, "GPU"), nullptr);
    EXPECT_EQ(hw_device_find_by_name(devices_, "gpu0"), nullptr);

    hw_device_release_all(devices_);
    EXPECT_EQ(hw_device_count(devices_), 0);
    EXPECT_EQ(hw_device_find_by_name(devices_, "gpu"), nullptr);
}

TEST_F(HardwareRegistry, BadDescriptionsGiveTheirReasonAndRegisterNothing) {
    ASSERT_EQ(hw_device_create_from_spec(devices_, "cuda=gpu", nullptr), 0);
    struct Case {
        const char* spec;
        const char* reason;
    };
    const Case cases[] = {
        {"nosuch", "unknown device type"},
        {"", "unknown device type"},
        {"cuda,k=v", "unknown device type"},  // the type runs up to ":", "=" or "@"
        {"cuda=gpu:1", "named device already exists"},
        {"qsv=q@nothing", "invalid source device name"},
        {"qsv@", "invalid source device name"},
        {"cuda=x:0,novalue", "failed to parse options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        log_.clear();
        g_calls.clear();
        EXPECT_EQ(hw_device_create_from_spec(devices_, c.spec, nullptr), AVERROR(EINVAL));
        EXPECT_TRUE(log_.contains(std::string("Invalid device description \"") + c.spec + "\": " + c.reason + "\n"))
            << log_.text();
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(hw_device_count(devices_), 1);
    }

    // A device the maker cannot make fails with the maker's code.
    g_failingType = AV_HWDEVICE_TYPE_VAAPI;
    log_.clear();
    EXPECT_EQ(hw_device_create_from_spec(devices_, "vaapi", nullptr), kStandInFailure);
    EXPECT_TRUE(log_.contains("Device creation failed: " + std::to_string(kStandInFailure) + ".\n"));
    HardwareDevice* dev = nullptr;
    EXPECT_EQ(hw_device_create_from_type(devices_, AV_HWDEVICE_TYPE_VAAPI, nullptr, &dev), kStandInFailure);
    EXPECT_EQ(dev, nullptr);
    EXPECT_EQ(hw_device_count(devices_), 1);
}

TEST_F(HardwareRegistry, LookupsByTypeAndTheFiltersDevice) {
    EXPECT_EQ(hw_device_for_filters(devices_), nullptr);
    HardwareDevice *a = nullptr, *b = nullptr, *v = nullptr;
    ASSERT_EQ(hw_device_create_from_spec(devices_, "cuda=a", &a), 0);
    EXPECT_EQ(hw_device_find_by_type(devices_, AV_HWDEVICE_TYPE_CUDA), a);
    EXPECT_EQ(hw_device_find_by_type(devices_, AV_HWDEVICE_TYPE_VAAPI), nullptr);
    // One device: it is the filters' without a warning.
    log_.clear();
    EXPECT_EQ(hw_device_for_filters(devices_), a->device_reference);
    EXPECT_FALSE(log_.contains("hardware devices"));

    ASSERT_EQ(hw_device_create_from_spec(devices_, "cuda=b", &b), 0);
    ASSERT_EQ(hw_device_create_from_spec(devices_, "vaapi=v", &v), 0);
    EXPECT_EQ(hw_device_find_by_type(devices_, AV_HWDEVICE_TYPE_CUDA), nullptr);  // two of the type: none
    EXPECT_EQ(hw_device_find_by_type(devices_, AV_HWDEVICE_TYPE_VAAPI), v);

    log_.clear();
    EXPECT_EQ(hw_device_for_filters(devices_), v->device_reference);
    EXPECT_TRUE(
        log_.contains("There are 3 hardware devices. device v of type vaapi is picked for filters by default. "
                      "Set hardware device explicitly with the filter_hw_device option if device v is not "
                      "usable for filters.\n"));
    set_hw_filter_device(devices_, a);
    log_.clear();
    EXPECT_EQ(hw_device_for_filters(devices_), a->device_reference);
    EXPECT_FALSE(log_.contains("hardware devices"));

    hw_device_release_all(devices_);
    EXPECT_EQ(hw_filter_device(devices_), nullptr);
    EXPECT_EQ(hw_device_for_filters(devices_), nullptr);
}

// A video input stream of the H.264 decoder, as decoder set-up sees it.
struct H264Stream {
    explicit H264Stream(fftools::Run& run) {
        ist.run = &run;
        ist.codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        ist.decoder_context = avcodec_alloc_context3(ist.codec);
        ist.decoder_context->opaque = &ist;
        ist.decoder = &decoder;
    }
    ~H264Stream() {
        avcodec_free_context(&ist.decoder_context);
        ist.decoder = nullptr;
    }
    const void* attached() const {
        const AVBufferRef* ref = ist.decoder_context->hw_device_ctx;
        return ref ? ref->data : nullptr;
    }
    InputStream ist;
    Decoder decoder;
};

TEST_F(HardwareRegistry, DecoderSetUpChoosesOrMakesItsDevice) {
    H264Stream s(run_);
    ASSERT_NE(s.ist.codec, nullptr);
    const AVHWDeviceType usable = firstDeviceType(s.ist.codec);
    if (usable == AV_HWDEVICE_TYPE_NONE) GTEST_SKIP() << "the linked H.264 decoder has no hardware configuration";
    const std::string usableName = typeName(usable);

    // Without -hwaccel nothing is needed while no device of its types exists.
    EXPECT_EQ(decoder_hw_device_setup(&s.ist), 0);
    EXPECT_EQ(s.attached(), nullptr);
    EXPECT_TRUE(g_calls.empty());

    // With two of the type registered, generic decoding makes a third.
    ASSERT_EQ(hw_device_create_from_spec(devices_, (usableName + "=one").c_str(), nullptr), 0);
    {
        H264Stream none(run_);
        ASSERT_EQ(decoder_hw_device_setup(&none.ist), 0);  // the only one of a usable type is taken
        EXPECT_EQ(none.attached(), hw_device_find_by_name(devices_, "one")->device_reference->data);
    }
    ASSERT_EQ(hw_device_create_from_spec(devices_, (usableName + "=two").c_str(), nullptr), 0);
    s.ist.hwaccel_id = HwAccelKind::Generic;
    s.ist.hwaccel_device_type = usable;
    ASSERT_EQ(decoder_hw_device_setup(&s.ist), 0);
    ASSERT_EQ(hw_device_count(devices_), 3);
    const HardwareDevice* made = hw_device_find_by_name(devices_, (usableName + "0").c_str());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(s.attached(), made->device_reference->data);

    // A named device of another type is refused.
    ASSERT_EQ(hw_device_create_from_spec(devices_, "opencl=cl", nullptr), 0);
    H264Stream wrong(run_);
    wrong.ist.hwaccel_id = HwAccelKind::Generic;
    wrong.ist.hwaccel_device_type = usable;
    wrong.ist.hwaccel_device = "cl";
    EXPECT_EQ(decoder_hw_device_setup(&wrong.ist), AVERROR(EINVAL));
    EXPECT_TRUE(
        log_.contains("Invalid hwaccel device specified for decoder: device cl of type opencl is not usable "
                      "with hwaccel " +
                      usableName + ".\n"));

    // Auto with a registered name takes that device and its type.
    H264Stream named(run_);
    named.ist.hwaccel_id = HwAccelKind::Auto;
    named.ist.hwaccel_device = "one";
    ASSERT_EQ(decoder_hw_device_setup(&named.ist), 0);
    EXPECT_EQ(named.ist.hwaccel_device_type, usable);
    EXPECT_EQ(named.attached(), hw_device_find_by_name(devices_, "one")->device_reference->data);

    // A device text that names no device opens a new one on it.
    H264Stream text(run_);
    text.ist.hwaccel_id = HwAccelKind::Generic;
    text.ist.hwaccel_device_type = usable;
    text.ist.hwaccel_device = "/dev/dri/renderD129";
    g_calls.clear();
    ASSERT_EQ(decoder_hw_device_setup(&text.ist), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].device, "/dev/dri/renderD129");
}

TEST_F(HardwareRegistry, AutoSearchUsesExistingThenNewDevicesElseSoftware) {
    const AVHWDeviceType usable = firstDeviceType(avcodec_find_decoder(AV_CODEC_ID_H264));
    if (usable == AV_HWDEVICE_TYPE_NONE) GTEST_SKIP() << "the linked H.264 decoder has no hardware configuration";
    const std::string usableName = typeName(usable);
    {
        H264Stream s(run_);
        s.ist.hwaccel_id = HwAccelKind::Auto;
        ASSERT_EQ(decoder_hw_device_setup(&s.ist), 0);
        EXPECT_TRUE(log_.contains("Using auto hwaccel type " + usableName + " with new default device.\n"));
        EXPECT_EQ(s.ist.hwaccel_device_type, usable);
        EXPECT_NE(s.attached(), nullptr);
    }
    {
        H264Stream s(run_);
        s.ist.hwaccel_id = HwAccelKind::Auto;
        ASSERT_EQ(decoder_hw_device_setup(&s.ist), 0);
        EXPECT_TRUE(
            log_.contains("Using auto hwaccel type " + usableName + " with existing device " + usableName + "0.\n"));
    }
    hw_device_release_all(devices_);

    // No device of any type can be made: decoding goes on in software.
    set_device_maker(
        [](AVBufferRef**, AVHWDeviceType, const char*, AVDictionary*, AVBufferRef*) { return AVERROR(ENODEV); });
    H264Stream s(run_);
    s.ist.hwaccel_id = HwAccelKind::Auto;
    log_.clear();
    ASSERT_EQ(decoder_hw_device_setup(&s.ist), 0);
    EXPECT_TRUE(log_.contains("Auto hwaccel disabled: no device found.\n"));
    EXPECT_EQ(s.ist.hwaccel_id, HwAccelKind::None);
    EXPECT_EQ(s.attached(), nullptr);
    EXPECT_EQ(hw_device_count(devices_), 0);

    // A generic request fails with the creation's error.
    H264Stream g(run_);
    g.ist.hwaccel_id = HwAccelKind::Generic;
    g.ist.hwaccel_device_type = usable;
    EXPECT_EQ(decoder_hw_device_setup(&g.ist), AVERROR(ENODEV));
    EXPECT_TRUE(
        log_.contains("No device available for decoder: device type " + usableName + " needed for codec h264.\n"));

    // A codec without hardware configurations needs nothing, and says nothing.
    InputStream ffv1;
    ffv1.run = &run_;
    ffv1.codec = avcodec_find_decoder(AV_CODEC_ID_FFV1);
    ffv1.decoder_context = avcodec_alloc_context3(ffv1.codec);
    ffv1.hwaccel_id = HwAccelKind::Auto;
    log_.clear();
    EXPECT_EQ(decoder_hw_device_setup(&ffv1), 0);
    EXPECT_FALSE(log_.contains("hwaccel"));
    avcodec_free_context(&ffv1.decoder_context);
}

TEST_F(HardwareRegistry, FormatNegotiationTakesTheDevicesFormatOrSoftware) {
    H264Stream s(run_);
    const AVHWDeviceType usable = firstDeviceType(s.ist.codec);
    if (usable == AV_HWDEVICE_TYPE_NONE) GTEST_SKIP() << "the linked H.264 decoder has no hardware configuration";
    AVPixelFormat hwFormat = AV_PIX_FMT_NONE;
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(s.ist.codec, i);
        ASSERT_NE(config, nullptr);
        if (config->device_type == usable && (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX)) {
            hwFormat = config->pix_fmt;
            break;
        }
    }
    const AVPixelFormat offered[] = {hwFormat, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    s.ist.decoder_context->codec = s.ist.codec;

    EXPECT_EQ(decoder_pick_hw_format(s.ist.decoder_context, offered), AV_PIX_FMT_YUV420P);  // kind none
    EXPECT_EQ(s.decoder.hw_pixel_format, AV_PIX_FMT_NONE);

    s.ist.hwaccel_id = HwAccelKind::Generic;
    s.ist.hwaccel_device_type = AV_HWDEVICE_TYPE_OPENCL;  // no configuration of this type
    EXPECT_EQ(decoder_pick_hw_format(s.ist.decoder_context, offered), AV_PIX_FMT_YUV420P);

    s.ist.hwaccel_device_type = usable;
    EXPECT_EQ(decoder_pick_hw_format(s.ist.decoder_context, offered), hwFormat);
    EXPECT_EQ(s.decoder.hw_pixel_format, hwFormat);

    const AVPixelFormat onlyHardware[] = {hwFormat, AV_PIX_FMT_NONE};
    s.ist.hwaccel_device_type = AV_HWDEVICE_TYPE_OPENCL;
    EXPECT_EQ(decoder_pick_hw_format(s.ist.decoder_context, onlyHardware), AV_PIX_FMT_NONE);
}

// An encoder that can use a device takes the only registered one of its type.
TEST_F(HardwareRegistry, EncoderTakesTheOnlyDeviceOfItsType) {
    const AVCodec* codec = nullptr;
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    for (const char* name : {"h264_nvenc", "hevc_nvenc", "h264_qsv", "hevc_qsv"}) {
        const AVCodec* c = avcodec_find_encoder_by_name(name);
        for (int i = 0; const AVCodecHWConfig* config = c ? avcodec_get_hw_config(c, i) : nullptr; i++)
            if (!codec && (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX)) {
                codec = c;
                type = config->device_type;
            }
    }
    if (!codec) GTEST_SKIP() << "the linked libraries have no encoder that takes a device";
    auto attachedTo = [&]() -> const void* {
        AVCodecContext* enc = avcodec_alloc_context3(codec);
        EXPECT_EQ(encoder_hw_device_setup(devices_, enc, nullptr), 0);
        const void* data = enc->hw_device_ctx ? enc->hw_device_ctx->data : nullptr;
        avcodec_free_context(&enc);
        return data;
    };
    EXPECT_EQ(attachedTo(), nullptr);  // no device: no hardware
    HardwareDevice* dev = nullptr;
    ASSERT_EQ(hw_device_create_from_type(devices_, type, nullptr, &dev), 0);
    EXPECT_EQ(attachedTo(), dev->device_reference->data);
    EXPECT_TRUE(log_.contains("Using device " + dev->name + " (type " + typeName(type) + ") with " + codec->name +
                              " encoder.\n"));
    ASSERT_EQ(hw_device_create_from_type(devices_, type, nullptr, &dev), 0);
    EXPECT_EQ(attachedTo(), nullptr);  // two of the type: neither is chosen
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HardwareRuns : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStandIn();
        set_device_maker(nullptr);
        input_ = path("in.mp4");
        VideoSpec spec;
        spec.seconds = 0.4;
        spec.width = 64;
        spec.height = 48;
        spec.audio = false;
        ASSERT_EQ(make_video(input_, spec), "");
    }
    void TearDown() override {
        set_device_maker(nullptr);
        EngineTest::TearDown();
    }
    // Decodes the input to raw pictures with the extra input options.
    int decode(const std::vector<std::string>& inputOptions, const std::string& out) {
        std::vector<std::string> args{"-hide_banner", "-y"};
        args.insert(args.end(), inputOptions.begin(), inputOptions.end());
        for (const char* a : {"-i", input_.c_str(), "-an", "-f", "rawvideo", "-pix_fmt", "yuv420p"}) args.push_back(a);
        args.push_back(path(out));
        return run_engine(args);
    }
    std::string input_;
};

// Every device type the libraries name: where it cannot be opened, asking
// for it fails with the creation's line, and auto decodes in software to the
// same pictures; where it opens, decoding with it works.
TEST_F(HardwareRuns, EveryDeviceTypeOpensOrFailsTheRun) {
    ASSERT_EQ(decode({}, "software.yuv"), 0) << log_.text();
    const std::string software = readFile(path("software.yuv"));
    ASSERT_FALSE(software.empty());

    bool anyOpens = false;
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE) {
        const std::string name = typeName(type);
        SCOPED_TRACE(name);
        AVBufferRef* probe = nullptr;
        const bool opens = av_hwdevice_ctx_create(&probe, type, nullptr, nullptr, 0) >= 0;
        av_buffer_unref(&probe);
        anyOpens |= opens;

        log_.clear();
        const int initStatus =
            run_engine({"-hide_banner", "-init_hw_device", name, "-i", input_, "-f", "null", path("out.null")});
        log_.clear();
        const int decodeStatus = decode({"-hwaccel", name}, name + ".yuv");
        if (opens) {
            EXPECT_EQ(initStatus, 0) << log_.text();
            EXPECT_EQ(decodeStatus, 0) << log_.text();
            EXPECT_EQ(readFile(path(name + ".yuv")).size(), software.size());
        } else {
            EXPECT_NE(initStatus, 0);
            EXPECT_NE(decodeStatus, 0);
            EXPECT_TRUE(log_.contains("Device creation failed: ")) << log_.text();
            EXPECT_TRUE(log_.contains("No device available for decoder: device type " + name)) << log_.text();
            EXPECT_TRUE(log_.contains("Hardware device setup failed for decoder: ")) << log_.text();
        }
    }

    log_.clear();
    ASSERT_EQ(decode({"-hwaccel", "auto"}, "auto.yuv"), 0) << log_.text();
    if (!anyOpens) {
        EXPECT_TRUE(log_.contains("Auto hwaccel disabled: no device found.\n")) << log_.text();
        EXPECT_EQ(readFile(path("auto.yuv")), software);
    }
}

TEST_F(HardwareRuns, BadHardwareOptionsAreReportedAndLeaveNothingBehind) {
    // An unknown method fails with the list of supported ones.
    EXPECT_NE(decode({"-hwaccel", "foo"}, "foo.yuv"), 0);
    EXPECT_TRUE(log_.contains("Unrecognized hwaccel: foo.\n"));
    std::string supported = "Supported hwaccels: ";
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE) supported += typeName(type) + " ";
    EXPECT_TRUE(log_.contains(supported + "\n")) << log_.text();

    // An unknown output format is only logged.
    log_.clear();
    EXPECT_EQ(decode({"-hwaccel", "auto", "-hwaccel_output_format", "nosuchformat"}, "fmt.yuv"), 0) << log_.text();
    EXPECT_TRUE(log_.contains("Unrecognised hwaccel output format: nosuchformat"));

    // The old cuvid name keeps frames on the device, with a warning.
    log_.clear();
    decode({"-hwaccel", "cuvid"}, "cuvid.yuv");
    EXPECT_TRUE(
        log_.contains("WARNING: defaulting hwaccel_output_format to cuda for compatibility with old "
                      "commandlines. This behaviour is DEPRECATED and will be removed in the future. Please "
                      "explicitly set \"-hwaccel_output_format cuda\".\n"));

    // Description errors and filter device errors fail the option.
    set_device_maker(standInMaker);
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"-init_hw_device", "nosuch"}, "Invalid device description \"nosuch\": unknown device type\n"},
        {{"-init_hw_device", "vaapi=a", "-init_hw_device", "vaapi=a"},
         "Invalid device description \"vaapi=a\": named device already exists\n"},
        {{"-init_hw_device", "vaapi=a", "-filter_hw_device", "b"}, "Invalid filter device b.\n"},
        {{"-init_hw_device", "vaapi=a", "-filter_hw_device", "a", "-filter_hw_device", "a"},
         "Only one filter device can be used.\n"},
    };
    for (const Case& c : cases) {
        log_.clear();
        std::vector<std::string> args{"-hide_banner"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        for (const std::string& a :
             {std::string("-i"), input_, std::string("-f"), std::string("null"), path("out.null")})
            args.push_back(a);
        EXPECT_NE(run_engine(args), 0);
        EXPECT_TRUE(log_.contains(c.line)) << log_.text();
        EXPECT_EQ(g_liveDevices, 0) << "the run's devices end with it";
    }
}

// The filters take the chosen device, else the last registered one; the
// next run starts with none.
TEST_F(HardwareRuns, FiltersDeviceIsChosenPerRun) {
    set_device_maker(standInMaker);
    const std::string clip = path("clip.nut");
    ClipSpec spec;
    spec.frames = 3;
    ASSERT_EQ(make_clip(clip, spec), "");
    const std::vector<std::string> transcode{"-i", clip, "-vf", "null", "-f", "null", path("out.null")};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "-hide_banner");
        args.insert(args.end(), transcode.begin(), transcode.end());
        log_.clear();
        return run_engine(args);
    };
    const char* pickedByDefault = "There are 2 hardware devices. device b of type vaapi is picked for filters";

    EXPECT_EQ(run({"-init_hw_device", "vaapi=a", "-init_hw_device", "vaapi=b"}), 0) << log_.text();
    EXPECT_TRUE(log_.contains(pickedByDefault));
    EXPECT_EQ(g_liveDevices, 0) << "the run's devices end with it";

    EXPECT_EQ(run({"-init_hw_device", "vaapi=a", "-init_hw_device", "vaapi=b", "-filter_hw_device", "a"}), 0);
    EXPECT_FALSE(log_.contains("hardware devices"));

    // The choice of the last run is gone: the default applies again.
    EXPECT_EQ(run({"-init_hw_device", "vaapi=a", "-init_hw_device", "vaapi=b"}), 0);
    EXPECT_TRUE(log_.contains(pickedByDefault));
    EXPECT_EQ(run({}), 0);
    EXPECT_FALSE(log_.contains("hardware devices"));
}

}  // namespace
}  // namespace fftools::test
