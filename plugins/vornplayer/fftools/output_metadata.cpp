#include "plugins/vornplayer/fftools/output_metadata.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/eval.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace fftools {

namespace {

struct MetadataTarget {
    char type = 'g';
    int index = 0;
    std::string stream_spec;
};

int parse_meta_type(void* log_ctx, const std::string& spec, MetadataTarget* out) {
    if (spec.empty()) return 0;
    out->type = spec[0];
    switch (spec[0]) {
    case 'g': return 0;
    case 's':
        if (spec.size() > 1 && spec[1] != ':') {
            av_log(log_ctx, AV_LOG_FATAL, "Invalid metadata specifier %s.\n", spec.c_str() + 1);
            return AVERROR(EINVAL);
        }
        out->stream_spec = spec.size() > 1 ? spec.substr(2) : "";
        return 0;
    case 'c':
    case 'p': out->index = spec.size() > 2 && spec[1] == ':' ? int(strtol(spec.c_str() + 2, nullptr, 0)) : 0; return 0;
    default: av_log(log_ctx, AV_LOG_FATAL, "Invalid metadata type %c.\n", spec[0]); return AVERROR(EINVAL);
    }
}

void copy_chapters(OutputFile* of, InputFile* ifile) {
    AVFormatContext* is = ifile->format_context;
    AVFormatContext* os = of->format_context;
    const int64_t start = of->start_time == AV_NOPTS_VALUE ? 0 : of->start_time;
    for (unsigned i = 0; i < is->nb_chapters; i++) {
        const AVChapter* in = is->chapters[i];
        const int64_t offset = av_rescale_q(start - ifile->ts_offset, AV_TIME_BASE_Q, in->time_base);
        const int64_t limit = of->recording_time == INT64_MAX
                                  ? INT64_MAX
                                  : av_rescale_q(of->recording_time, AV_TIME_BASE_Q, in->time_base);
        if (in->end < offset) continue;
        if (limit != INT64_MAX && in->start > limit + offset) break;
        // The format context frees its chapters with itself.
        auto* out = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!out) return;
        out->id = in->id;
        out->time_base = in->time_base;
        out->start = std::max<int64_t>(0, in->start - offset);
        out->end = std::min(limit, in->end - offset);
        av_dict_copy(&out->metadata, in->metadata, 0);
        if (av_dynarray_add_nofree(&os->chapters, reinterpret_cast<int*>(&os->nb_chapters), out) < 0) {
            av_dict_free(&out->metadata);
            av_free(out);
            return;
        }
    }
}

}  // namespace

int copy_input_metadata(OutputFile* of, FileOptions* o) {
    auto& inputs = engine().input_files;
    AVFormatContext* oc = of->format_context;
    if (!o->map_metadata.empty()) {
        av_log(of, AV_LOG_ERROR, "-map_metadata is not part of this build yet.\n");
        return AVERROR(ENOSYS);
    }

    int chaptersFrom = o->map_chapters;
    if (chaptersFrom == INT_MAX) {
        chaptersFrom = -1;
        for (InputFile* f : inputs) {
            if (f->format_context->nb_chapters) {
                chaptersFrom = f->index;
                break;
            }
        }
    } else if (chaptersFrom >= int(inputs.size())) {
        av_log(of, AV_LOG_FATAL, "Invalid input file index %d in chapter mapping.\n", chaptersFrom);
        return AVERROR(EINVAL);
    }
    if (chaptersFrom >= 0) copy_chapters(of, inputs[size_t(chaptersFrom)]);

    if (!inputs.empty()) {
        av_dict_copy(&oc->metadata, inputs[0]->format_context->metadata, AV_DICT_DONT_OVERWRITE);
        if (of->recording_time != INT64_MAX) av_dict_set(&oc->metadata, "duration", nullptr, 0);
        for (const char* key : {"creation_time", "company_name", "product_name", "product_version"})
            av_dict_set(&oc->metadata, key, nullptr, 0);
    }
    for (OutputStream* ost : of->streams) {
        if (!ost->source_stream) continue;
        av_dict_copy(&ost->stream->metadata, ost->source_stream->stream->metadata, AV_DICT_DONT_OVERWRITE);
        if (ost->encoder) av_dict_set(&ost->stream->metadata, "encoder", nullptr, 0);
    }
    return 0;
}

int add_programs(OutputFile* of, FileOptions* o) {
    if (o->program.empty()) return 0;
    av_log(of, AV_LOG_ERROR, "-program is not part of this build yet.\n");
    return AVERROR(ENOSYS);
}

int apply_metadata_options(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    for (const SpecifiedValue& v : o->metadata) {
        const char* eq = strchr(v.str.c_str(), '=');
        if (!eq) {
            av_log(of, AV_LOG_FATAL, "No '=' character in metadata string %s.\n", v.str.c_str());
            return AVERROR(EINVAL);
        }
        const std::string key(v.str.c_str(), size_t(eq - v.str.c_str()));
        const char* value = *(eq + 1) ? eq + 1 : nullptr;
        MetadataTarget target;
        int ret = parse_meta_type(of, v.specifier, &target);
        if (ret < 0) return ret;
        switch (target.type) {
        case 's':
            for (OutputStream* ost : of->streams) {
                int m = check_specifier(oc, ost->stream, target.stream_spec.c_str());
                if (m < 0) return m;
                if (!m) continue;
                if (key == "rotate") {
                    char* tail = nullptr;
                    double angle = value ? av_strtod(value, &tail) : 0;
                    if (value && !*tail) {
                        ost->rotate_overridden = true;
                        ost->rotate_override_value = angle;
                    }
                    av_log(ost, AV_LOG_WARNING,
                           "Conversion of a 'rotate' metadata key to a proper display matrix rotation is "
                           "deprecated. See -display_rotation for setting rotation instead.");
                } else {
                    av_dict_set(&ost->stream->metadata, key.c_str(), value, 0);
                }
            }
            break;
        case 'c':
            if (target.index < 0 || unsigned(target.index) >= oc->nb_chapters) {
                av_log(of, AV_LOG_FATAL, "Invalid chapter index %d in metadata specifier.\n", target.index);
                return AVERROR(EINVAL);
            }
            av_dict_set(&oc->chapters[target.index]->metadata, key.c_str(), value, 0);
            break;
        case 'p':
            if (target.index < 0 || unsigned(target.index) >= oc->nb_programs) {
                av_log(of, AV_LOG_FATAL, "Invalid program index %d in metadata specifier.\n", target.index);
                return AVERROR(EINVAL);
            }
            av_dict_set(&oc->programs[target.index]->metadata, key.c_str(), value, 0);
            break;
        default: av_dict_set(&oc->metadata, key.c_str(), value, 0); break;
        }
    }
    return 0;
}

}  // namespace fftools
