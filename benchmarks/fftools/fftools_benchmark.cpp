// The command engine against direct libav loops doing the same work, and the
// time a stop takes to end a run.
//
//   Remux/Engine           fftools_run "-i in.mp4 -c copy out.mp4" of a 60 s
//                          1280x720 30 fps H.264 + AAC MP4 made here with
//                          libx264.
//   Remux/DirectLoop       the same remux written directly against libav:
//                          open, copy the parameters, read, rescale, write.
//   Remux/EngineFaststart  the engine's remux with -movflags +faststart, and
//   Remux/DirectFaststart  the direct loop with the same muxer option.
//   Remux/EngineOverDirect the two remuxes in turn in every iteration (each first
//   (...Faststart)         every other time).
//   Transcode/X264OverDirect, X264AacOverDirect, Mpeg4OverDirect,
//   Mpeg4AacOverDirect     a 30 s 1280x720 30 fps H.264 + AAC MP4 (made here)
//                          scaled to 854x480 (-vf scale=854:480) and encoded
//                          with libx264 at preset ultrafast or with mpeg4,
//                          without sound (-an) or with the AAC track decoded
//                          and encoded with AAC, paired with one direct loop
//                          that does the same in one pass into one MP4:
//                          decoders and encoders with "threads" "auto", the
//                          video through the same libavfilter chain (then
//                          yuv420p), the audio gathered to the encoder's 1024
//                          samples, both written by the interleaving writer.
//   FilterGraph/EngineOverDirect  the same video through "pad, scale, format"
//                          into rawvideo and the null muxer, paired with the
//                          direct loop doing the same.
//   CancelMidRemux         from fftools_cancel() during a remux of that file
//                          until fftools_run has returned (goal: within 100 ms);
//                          the output is finalised in that time.
//   CancelStalledRead      the same for a run blocked on a TCP input on
//                          127.0.0.1 that accepts and never sends (goal:
//                          within about 200 ms).
//
// Every paired row's counters: "ratio" and "cpu_ratio", the medians of the
// per-iteration ratios of wall time and of process CPU time (getrusage of
// the whole process: the engine's threads and the codecs' alike), their
// least and greatest pair ("_lo", "_hi"), both sides' median times and the
// load average at the row's end. Goal for each
// paired row: within 1.05x of the direct loop in wall time and in CPU.
//
// The inputs are made once in a scratch folder beside the program.
//
// Usage: fftools_benchmark [--side=engine|direct] [--transcode-seconds=N]
//                          [--pairs=N] [Google Benchmark options]
//   --side runs only one side of the paired rows (no ratios), for a
//   profiler or perf stat around one side; --transcode-seconds makes the
//   transcode and filter-graph input that long (default 30), for a profiler
//   that runs many times slower; --pairs sets the iterations of every
//   paired row.

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path g_scratch;
// Which sides the paired rows run.
bool g_runEngine = true, g_runDirect = true;
int g_pairs = 0;  // iterations of every paired row; 0: each row's own
std::string g_input;
std::string g_transcodeInput;
const char* const kChain = "pad=1296:736:8:8,scale=854:480,format=yuv420p";

std::string scratch(const std::string& name) { return (g_scratch / name).string(); }

int runEngine(const std::vector<std::string>& args) {
    std::vector<char*> argv = {const_cast<char*>("ffmpeg")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return fftools_run(int(argv.size()) - 1, argv.data());
}

std::vector<std::string> remuxArgs(const std::string& out, bool faststart) {
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y",
                                     "-i",           g_input,     "-c",    "copy"};
    if (faststart) {
        args.push_back("-movflags");
        args.push_back("+faststart");
    }
    args.push_back(out);
    return args;
}

// A remux written directly against the libraries, with no engine around it.
int directRemux(const std::string& in, const std::string& out, bool faststart) {
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, in.c_str(), nullptr, nullptr);
    if (ret < 0) return ret;
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) return ret;
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    if (!oc) return AVERROR(ENOMEM);
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = avformat_new_stream(oc, nullptr);
        avcodec_parameters_copy(st->codecpar, ic->streams[i]->codecpar);
        st->codecpar->codec_tag = 0;
        st->time_base = ic->streams[i]->time_base;
    }
    AVDictionary* opts = nullptr;
    if (faststart) av_dict_set(&opts, "movflags", "+faststart", 0);
    if ((ret = avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE)) >= 0) ret = avformat_write_header(oc, &opts);
    av_dict_free(&opts);
    AVPacket* pkt = av_packet_alloc();
    while (ret >= 0 && av_read_frame(ic, pkt) >= 0) {
        AVStream* in_st = ic->streams[pkt->stream_index];
        av_packet_rescale_ts(pkt, in_st->time_base, oc->streams[pkt->stream_index]->time_base);
        pkt->pos = -1;
        ret = av_interleaved_write_frame(oc, pkt);
    }
    av_packet_free(&pkt);
    if (ret >= 0) ret = av_write_trailer(oc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return ret;
}


// What a direct transcode does: the input's video through a libavfilter
// chain into an encoder, and (with audio) its AAC track decoded and encoded
// with AAC, both written into one output in one pass, as the engine does.
struct DirectJob {
    std::string input;
    std::string output;            // ignored with the null muxer
    const char* format = nullptr;  // none: from the output's name
    const char* chain = "scale=854:480";
    const char* video_encoder = "libx264";
    std::vector<std::pair<const char*, const char*>> video_options;
    bool audio = false;
};

// One output stream fed by an encoder.
struct DirectOutput {
    AVCodecContext* enc = nullptr;
    AVStream* stream = nullptr;
};

// Sends a frame (none: the flush) to the encoder and writes what comes out.
int encodeAndWrite(const DirectOutput& out, AVFormatContext* oc, AVPacket* pkt, AVFrame* f) {
    int ret = avcodec_send_frame(out.enc, f);
    while (ret >= 0 && (ret = avcodec_receive_packet(out.enc, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, out.enc->time_base, out.stream->time_base);
        pkt->stream_index = out.stream->index;
        ret = av_interleaved_write_frame(oc, pkt);
    }
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
}

int openDecoder(AVStream* st, AVCodecContext** out) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    if (!dec) return AVERROR(ENOMEM);
    *out = dec;
    int ret = avcodec_parameters_to_context(dec, st->codecpar);
    if (ret < 0) return ret;
    dec->pkt_timebase = st->time_base;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "threads", "auto", 0);
    ret = avcodec_open2(dec, codec, &opts);
    av_dict_free(&opts);
    return ret;
}

int openEncoder(const AVCodec* codec, AVFormatContext* oc, AVDictionary** opts, DirectOutput* out) {
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) out->enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_dict_set(opts, "threads", "auto", 0);
    int ret = avcodec_open2(out->enc, codec, opts);
    if (ret < 0) return ret;
    if (!(out->stream = avformat_new_stream(oc, nullptr))) return AVERROR(ENOMEM);
    out->stream->time_base = out->enc->time_base;
    return avcodec_parameters_from_context(out->stream->codecpar, out->enc);
}

// The video decoder's frames through the chain into a yuv420p sink.
int makeVideoGraph(const AVCodecContext* dec, AVRational tb, const char* chain, AVFilterGraph** graph,
                   AVFilterContext** src, AVFilterContext** sink) {
    if (!(*graph = avfilter_graph_alloc())) return AVERROR(ENOMEM);
    char args[256];
    snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=0/1", dec->width,
             dec->height, dec->pix_fmt, tb.num, tb.den);
    int ret = avfilter_graph_create_filter(src, avfilter_get_by_name("buffer"), "in", args, nullptr, *graph);
    if (ret < 0) return ret;
    if ((ret = avfilter_graph_create_filter(sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            *graph)) < 0)
        return ret;
    const std::string full = std::string(chain) + ",format=yuv420p";
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = *src;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = *sink;
    ret = avfilter_graph_parse_ptr(*graph, full.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return ret < 0 ? ret : avfilter_graph_config(*graph, nullptr);
}

int directTranscode(const DirectJob& job) {
    AVFormatContext* ic = nullptr;
    AVFormatContext* oc = nullptr;
    AVCodecContext *vdec = nullptr, *adec = nullptr;
    AVFilterGraph* graph = nullptr;
    AVFilterContext *src = nullptr, *sink = nullptr;
    DirectOutput video, audio;
    AVAudioFifo* fifo = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVPacket* outPkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* filtered = av_frame_alloc();
    AVFrame* chunk = av_frame_alloc();
    int64_t nextVideo = 0, nextAudio = 0;
    int vidx = -1, aidx = -1;

    // Filtered video into its encoder, audio gathered into the encoder's frame size.
    auto pullVideo = [&] {
        int r = 0;
        while ((r = av_buffersink_get_frame(sink, filtered)) >= 0) {
            filtered->pts = nextVideo++;
            r = encodeAndWrite(video, oc, outPkt, filtered);
            av_frame_unref(filtered);
            if (r < 0) return r;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };
    auto drainFifo = [&](bool all) {
        const int size = audio.enc->frame_size;
        int r = 0;
        while (r >= 0 && (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0))) {
            chunk->nb_samples = std::min(size, av_audio_fifo_size(fifo));
            chunk->format = audio.enc->sample_fmt;
            av_channel_layout_copy(&chunk->ch_layout, &audio.enc->ch_layout);
            chunk->sample_rate = audio.enc->sample_rate;
            if ((r = av_frame_get_buffer(chunk, 0)) < 0) break;
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(chunk->data), chunk->nb_samples);
            chunk->pts = nextAudio;
            nextAudio += chunk->nb_samples;
            r = encodeAndWrite(audio, oc, outPkt, chunk);
            av_frame_unref(chunk);
        }
        return r;
    };
    auto drainDecoder = [&](AVCodecContext* dec) {
        int r = 0;
        while (r >= 0 && (r = avcodec_receive_frame(dec, frame)) >= 0) {
            if (dec == vdec) {
                frame->pts = frame->best_effort_timestamp;
                r = av_buffersrc_add_frame(src, frame);
                if (r >= 0) r = pullVideo();
            } else {
                av_audio_fifo_write(fifo, reinterpret_cast<void**>(frame->extended_data), frame->nb_samples);
                r = drainFifo(false);
            }
            av_frame_unref(frame);
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };

    int ret = avformat_open_input(&ic, job.input.c_str(), nullptr, nullptr);
    if (ret >= 0) ret = avformat_find_stream_info(ic, nullptr);
    if (ret >= 0) ret = vidx = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (ret >= 0 && job.audio) ret = aidx = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (ret >= 0) ret = openDecoder(ic->streams[vidx], &vdec);
    if (ret >= 0 && job.audio) ret = openDecoder(ic->streams[aidx], &adec);
    if (ret >= 0)
        ret = avformat_alloc_output_context2(&oc, nullptr, job.format, job.format ? nullptr : job.output.c_str());
    if (ret >= 0) ret = makeVideoGraph(vdec, ic->streams[vidx]->time_base, job.chain, &graph, &src, &sink);
    if (ret >= 0) {
        const AVCodec* codec = avcodec_find_encoder_by_name(job.video_encoder);
        const AVRational rate = ic->streams[vidx]->avg_frame_rate;
        video.enc = avcodec_alloc_context3(codec);
        video.enc->width = av_buffersink_get_w(sink);
        video.enc->height = av_buffersink_get_h(sink);
        video.enc->pix_fmt = AVPixelFormat(av_buffersink_get_format(sink));
        video.enc->time_base = av_inv_q(rate);
        video.enc->framerate = rate;
        AVDictionary* opts = nullptr;
        for (const auto& [key, value] : job.video_options) av_dict_set(&opts, key, value, 0);
        ret = openEncoder(codec, oc, &opts, &video);
        av_dict_free(&opts);
    }
    if (ret >= 0 && job.audio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audio.enc = avcodec_alloc_context3(aac);
        audio.enc->sample_rate = adec->sample_rate;
        audio.enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&audio.enc->ch_layout, &adec->ch_layout);
        audio.enc->time_base = AVRational{1, adec->sample_rate};
        AVDictionary* opts = nullptr;
        ret = openEncoder(aac, oc, &opts, &audio);
        av_dict_free(&opts);
        if (ret >= 0 && !(fifo = av_audio_fifo_alloc(audio.enc->sample_fmt, audio.enc->ch_layout.nb_channels,
                                                     audio.enc->frame_size)))
            ret = AVERROR(ENOMEM);
    }
    if (ret >= 0 && !(oc->oformat->flags & AVFMT_NOFILE)) ret = avio_open(&oc->pb, job.output.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    while (ret >= 0 && av_read_frame(ic, pkt) >= 0) {
        AVCodecContext* dec = pkt->stream_index == vidx ? vdec : pkt->stream_index == aidx ? adec : nullptr;
        if (dec && (ret = avcodec_send_packet(dec, pkt)) >= 0) ret = drainDecoder(dec);
        av_packet_unref(pkt);
    }
    if (ret >= 0 && (ret = avcodec_send_packet(vdec, nullptr)) >= 0) ret = drainDecoder(vdec);
    if (ret >= 0 && (ret = av_buffersrc_add_frame(src, nullptr)) >= 0) ret = pullVideo();
    if (ret >= 0) ret = encodeAndWrite(video, oc, outPkt, nullptr);
    if (ret >= 0 && adec && (ret = avcodec_send_packet(adec, nullptr)) >= 0) ret = drainDecoder(adec);
    if (ret >= 0 && adec && (ret = drainFifo(true)) >= 0) ret = encodeAndWrite(audio, oc, outPkt, nullptr);
    if (ret >= 0) ret = av_write_trailer(oc);

    av_audio_fifo_free(fifo);
    av_frame_free(&chunk);
    av_frame_free(&filtered);
    av_frame_free(&frame);
    av_packet_free(&outPkt);
    av_packet_free(&pkt);
    avfilter_graph_free(&graph);
    avcodec_free_context(&video.enc);
    avcodec_free_context(&audio.enc);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    if (oc && !(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return ret;
}

// The process's CPU time so far, every thread's (also those that ended).
double processCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(ru.ru_utime) + ms(ru.ru_stime);
}

double loadAverage() {
    double load = -1;
    if (FILE* f = fopen("/proc/loadavg", "r")) {
        if (fscanf(f, "%lf", &load) != 1) load = -1;
        fclose(f);
    }
    return load;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The engine's command and a direct loop in turn in every iteration; the
// counters give the medians of the per-iteration ratios of wall time and of
// process CPU time, both sides' times and the load average at the end.
void PairedRuns(benchmark::State& state, const std::vector<std::string>& args, const std::function<int()>& direct) {
    std::vector<double> ratios, cpuRatios, engineMs, directMs, engineCpuMs, directCpuMs;
    // Each goes first every other time, so that neither always finds the
    // caches as the other left them.
    bool engineFirst = true;
    struct Times {
        double wall = 0, cpu = 0;
        bool ok = false;
    };
    auto timed = [](const auto& run) {
        Times t;
        const double cpu0 = processCpuMs();
        const auto t0 = Clock::now();
        t.ok = run();
        t.wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        t.cpu = processCpuMs() - cpu0;
        return t;
    };
    auto engine = [&] { return runEngine(args) == 0; };
    auto directLoop = [&] { return direct() >= 0; };
    for (auto _ : state) {
        if (!g_runEngine || !g_runDirect) {
            const Times one = g_runEngine ? timed(engine) : timed(directLoop);
            if (!one.ok) state.SkipWithError("the run failed");
            state.SetIterationTime(one.wall / 1000);
            continue;
        }
        Times e, d;
        if (engineFirst) {
            e = timed(engine);
            d = timed(directLoop);
        } else {
            d = timed(directLoop);
            e = timed(engine);
        }
        engineFirst = !engineFirst;
        if (!e.ok) state.SkipWithError("the engine's run failed");
        if (!d.ok) state.SkipWithError("the direct loop failed");
        engineMs.push_back(e.wall);
        directMs.push_back(d.wall);
        engineCpuMs.push_back(e.cpu);
        directCpuMs.push_back(d.cpu);
        ratios.push_back(e.wall / d.wall);
        cpuRatios.push_back(d.cpu > 0 ? e.cpu / d.cpu : 0);
        state.SetIterationTime(e.wall / 1000);
    }
    if (ratios.empty()) return;
    state.counters["ratio"] = median(ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
    // The spread of the pairs: a median is only as good as the pairs agree.
    state.counters["ratio_lo"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_hi"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio_lo"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu_ratio_hi"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["pairs"] = double(ratios.size());
    state.counters["engine_ms"] = median(engineMs);
    state.counters["direct_ms"] = median(directMs);
    state.counters["engine_cpu_ms"] = median(engineCpuMs);
    state.counters["direct_cpu_ms"] = median(directCpuMs);
    state.counters["load"] = loadAverage();
}

std::vector<std::string> transcodeArgs(const std::vector<std::string>& codecArgs, const std::string& out) {
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y", "-i", g_transcodeInput};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.push_back(out);
    return args;
}

// 720p -> 480p with libx264 (preset ultrafast) or mpeg4 (its defaults),
// without sound (-an) or with the AAC track re-encoded (frames gathered to
// the encoder's 1024 samples); the direct loop does the same in one pass
// into one file.
void TranscodeOverDirect(benchmark::State& state, const char* encoder, bool audio) {
    std::vector<std::string> codecArgs = {"-vf", "scale=854:480", "-c:v", encoder};
    DirectJob job;
    job.input = g_transcodeInput;
    job.output = scratch("direct-480p.mp4");
    job.video_encoder = encoder;
    if (!strcmp(encoder, "libx264")) {
        codecArgs.insert(codecArgs.end(), {"-preset", "ultrafast"});
        job.video_options = {{"preset", "ultrafast"}};
    }
    if (audio) {
        codecArgs.insert(codecArgs.end(), {"-c:a", "aac"});
        job.audio = true;
    } else {
        codecArgs.insert(codecArgs.begin(), "-an");
    }
    PairedRuns(state, transcodeArgs(codecArgs, scratch("engine-480p.mp4")), [job] { return directTranscode(job); });
}

// The frames through "pad, scale, format" into rawvideo and the null muxer.
void FilterGraphOverDirect(benchmark::State& state) {
    DirectJob job;
    job.input = g_transcodeInput;
    job.format = "null";
    job.chain = kChain;
    job.video_encoder = "rawvideo";
    PairedRuns(state,
               transcodeArgs({"-an", "-vf", kChain, "-c:v", "rawvideo", "-f", "null"}, scratch("frames.null")),
               [job] { return directTranscode(job); });
}

void EngineRemux(benchmark::State& state, bool faststart) {
    const auto args = remuxArgs(scratch("engine.mp4"), faststart);
    for (auto _ : state)
        if (runEngine(args) != 0) state.SkipWithError("the engine's remux failed");
}

void DirectRemux(benchmark::State& state, bool faststart) {
    for (auto _ : state)
        if (directRemux(g_input, scratch("direct.mp4"), faststart) < 0) state.SkipWithError("the direct remux failed");
}

// Engine and direct loop one after the other in every iteration, so that a
// machine whose load changes treats both alike.
void EngineOverDirect(benchmark::State& state, bool faststart) {
    PairedRuns(state, remuxArgs(scratch("engine.mp4"), faststart),
               [faststart] { return directRemux(g_input, scratch("direct.mp4"), faststart); });
}

// Sees when a run has begun copying.
class RunWatch {
public:
    RunWatch() {
        fftools::set_log_observer([this](int, const std::string& line) {
            if (line.find("Stream mapping:") != std::string::npos) copying_ = true;
        });
    }
    ~RunWatch() { fftools::set_log_observer({}); }
    bool copying() const { return copying_; }
    void reset() { copying_ = false; }

private:
    std::atomic<bool> copying_{false};
};

void CancelMidRemux(benchmark::State& state) {
    RunWatch watch;
    // Info level, so that the watch sees the stream mapping; nothing is printed.
    auto args = remuxArgs(scratch("cancelled.mp4"), false);
    args[2] = "info";
    for (auto _ : state) {
        watch.reset();
        std::atomic<bool> done{false};
        Clock::time_point returned;
        std::thread run([&] {
            runEngine(args);
            returned = Clock::now();
            done = true;
        });
        while (!watch.copying()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const Clock::time_point asked = Clock::now();
        fftools_cancel();
        run.join();
        if (!done) state.SkipWithError("no return");
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
    }
}

void CancelStalledRead(benchmark::State& state) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    listen(fd, 8);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    const std::vector<std::string> args = {"-hide_banner", "-loglevel",           "quiet", "-y", "-i", url, "-c",
                                           "copy",         scratch("stalled.mp4")};
    for (auto _ : state) {
        Clock::time_point returned;
        std::thread run([&] {
            runEngine(args);
            returned = Clock::now();
        });
        int client = accept(fd, nullptr, nullptr);  // the engine now waits for data
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const Clock::time_point asked = Clock::now();
        fftools_cancel();
        run.join();
        close(client);
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
    }
    close(fd);
}

// After the table, each figure beside its goal with met or missed: the
// engine's wall and process CPU time over the direct loop's (the medians of
// the paired ratios, which a shared machine disturbs least, with the load
// average at the row's end), and how soon a stop ends a run.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            for (const auto& [key, counter] : r.counters) counters_[r.benchmark_name()][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        constexpr double kRatioGoal = 1.05;
        auto row = [](const char* name, double value, const char* unit, double goal) {
            if (value < 0) return;
            printf("  %-52s %8.3f%s  goal <= %.3g%s  [%s]\n", name, value, unit, goal, unit,
                   value <= goal ? "met" : "MISSED");
        };
        printf("goals (engine over the direct loop in the same run: wall time, process CPU of all threads):\n");
        for (const auto& [label, prefix] : kPairedRows) {
            const auto it = find(counters_, prefix);
            if (it == counters_.end()) continue;
            const auto& c = it->second;
            const double wall = c.count("ratio") ? c.at("ratio") : -1;
            const double cpu = c.count("cpu_ratio") ? c.at("cpu_ratio") : -1;
            const double load = c.count("load") ? c.at("load") : -1;
            auto at = [&c](const char* key) { return c.count(key) ? c.at(key) : -1.0; };
            printf("  %-52s wall %6.3fx  CPU %6.3fx  goal <= %.3gx  [%s]  (load %.1f)\n", label, wall, cpu,
                   kRatioGoal, wall <= kRatioGoal && cpu <= kRatioGoal ? "met" : "MISSED", load);
            printf("  %-52s pairs %.0f: wall %.3f-%.3fx, CPU %.3f-%.3fx; direct loop %.1f ms, %.1f ms CPU\n", "",
                   at("pairs"), at("ratio_lo"), at("ratio_hi"), at("cpu_ratio_lo"), at("cpu_ratio_hi"),
                   at("direct_ms"), at("direct_cpu_ms"));
        }
        const auto e = find(times_, "Remux/Engine/"), d = find(times_, "Remux/DirectLoop");
        if (e != times_.end() && d != times_.end() && d->second > 0)
            row("remux, engine over direct loop (separate runs)", e->second / d->second, "x", kRatioGoal);
        if (const auto it = find(times_, "CancelMidRemux"); it != times_.end())
            row("stop during a remux", it->second, " ms", 100);
        if (const auto it = find(times_, "CancelStalledRead"); it != times_.end())
            row("stop of a stalled read", it->second, " ms", 200);
    }

private:
    static constexpr std::pair<const char*, const char*> kPairedRows[] = {
        {"remux (-c copy)", "Remux/EngineOverDirect/"},
        {"remux +faststart", "Remux/EngineOverDirectFaststart"},
        {"transcode 720p -> 480p libx264", "Transcode/X264OverDirect"},
        {"transcode 720p -> 480p libx264 + AAC", "Transcode/X264AacOverDirect"},
        {"transcode 720p -> 480p mpeg4", "Transcode/Mpeg4OverDirect"},
        {"transcode 720p -> 480p mpeg4 + AAC", "Transcode/Mpeg4AacOverDirect"},
        {"filter graph pad,scale,format -> rawvideo, null", "FilterGraph/EngineOverDirect"},
    };
    template <typename Map>
    static typename Map::const_iterator find(const Map& in, const std::string& prefix) {
        for (auto it = in.begin(); it != in.end(); ++it)
            if (it->first.rfind(prefix, 0) == 0 || it->first + "/" == prefix) return it;
        return in.end();
    }
    std::map<std::string, double> times_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace

// A 1280x720 30 fps H.264 MP4 of the given length, made once.
bool makeInput(const std::string& file, double seconds, bool audio) {
    if (fs::exists(file)) return true;
    fftools::test::VideoSpec spec;
    spec.seconds = seconds;
    spec.width = 1280;
    spec.height = 720;
    spec.fps = 30;
    spec.gop = 60;
    spec.audio = audio;
    printf("Making %s ...\n", file.c_str());
    const std::string err = fftools::test::make_video(file, spec);
    if (!err.empty()) fprintf(stderr, "could not make the input: %s\n", err.c_str());
    return err.empty();
}

int main(int argc, char** argv) {
    int transcodeSeconds = 30;
    std::vector<char*> rest;
    for (int i = 0; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--side=engine") {
            g_runDirect = false;
        } else if (a == "--side=direct") {
            g_runEngine = false;
        } else if (a.rfind("--pairs=", 0) == 0) {
            g_pairs = std::max(1, atoi(a.c_str() + strlen("--pairs=")));
        } else if (a.rfind("--transcode-seconds=", 0) == 0) {
            transcodeSeconds = std::max(1, atoi(a.c_str() + strlen("--transcode-seconds=")));
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = int(rest.size());
    rest.push_back(nullptr);
    argv = rest.data();
    g_scratch = fs::path(argv[0]).parent_path() / "fftools-benchmark-media";
    fs::create_directories(g_scratch);
    g_input = scratch("input-720p-60s.mp4");
    g_transcodeInput = scratch("input-720p-" + std::to_string(transcodeSeconds) + "s.mp4");
    if (!makeInput(g_input, 60, true) || !makeInput(g_transcodeInput, transcodeSeconds, true)) return 1;
    printf("Input: %s, %.1f MB\n", g_input.c_str(), double(fs::file_size(g_input)) / 1e6);
    printf("Cores: %u (the machine is shared with other builds; figures vary with its load)\n",
           std::thread::hardware_concurrency());
    fftools_allow_folder(g_scratch.string().c_str());
    // The direct loops' codecs print their summaries at the default level.
    av_log_set_level(AV_LOG_ERROR);

    benchmark::RegisterBenchmark("Remux/Engine", EngineRemux, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/DirectLoop", DirectRemux, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineFaststart", EngineRemux, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/DirectFaststart", DirectRemux, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineOverDirect", EngineOverDirect, false)
        ->UseManualTime()
        ->Iterations(g_pairs ? g_pairs : 41)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineOverDirectFaststart", EngineOverDirect, true)
        ->UseManualTime()
        ->Iterations(g_pairs ? g_pairs : 41)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [name, encoder, audio] : {std::tuple{"Transcode/X264OverDirect", "libx264", false},
                                                std::tuple{"Transcode/X264AacOverDirect", "libx264", true},
                                                std::tuple{"Transcode/Mpeg4OverDirect", "mpeg4", false},
                                                std::tuple{"Transcode/Mpeg4AacOverDirect", "mpeg4", true}})
        benchmark::RegisterBenchmark(name, TranscodeOverDirect, encoder, audio)
            ->UseManualTime()
            ->Iterations(g_pairs ? g_pairs : 7)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterGraph/EngineOverDirect", FilterGraphOverDirect)
        ->UseManualTime()
        ->Iterations(g_pairs ? g_pairs : 7)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CancelMidRemux", CancelMidRemux)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CancelStalledRead", CancelStalledRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
