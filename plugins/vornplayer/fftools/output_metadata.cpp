/*
 * Fills an output's format context with metadata, chapters and programs taken from the inputs and
 * from option values. copy_input_metadata runs the explicit maps first; they record in ManualFlags
 * which automatic copies to leave out, and the chapters and default copies then follow.
 * add_programs creates programs from option text, and apply_metadata_options writes single keys.
 * The last one addresses chapters and programs by index and overwrites what is there, so it has to
 * run after the other two. The functions answer 0 or a negative AVERROR and may leave part of the
 * data written when they fail.
 */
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

// The parsed form of a metadata specifier. The type is 'g' (global), 's' (stream), 'c' (chapter)
// or 'p' (program); index has a meaning for 'c' and 'p', stream_spec for 's'. The defaults
// describe global metadata.
struct MetadataTarget {
    char type = 'g';
    int index = 0;
    std::string stream_spec;
};

// An empty specifier leaves *out as it was, so callers pass a fresh target and get global
// metadata. "s:a:0" gives type 's' with stream_spec "a:0", and "c:2" gives chapter index 2. The
// index is not range-checked here, because the number of chapters or programs depends on the file
// it is used with.
int parse_meta_type(void* log_ctx, const std::string& spec, MetadataTarget* out) {
    if (spec.empty()) return 0;
    out->type = spec[0];
    switch (spec[0]) {
    case 'g': return 0;
    case 's':
        // A stream specifier has to be a bare "s" or go on with a colon, so "sv" is refused while
        // "s:v" is accepted.
        if (spec.size() > 1 && spec[1] != ':') {
            av_log(log_ctx, AV_LOG_FATAL, "Invalid metadata specifier %s.\n", spec.c_str() + 1);
            return AVERROR(EINVAL);
        }
        // The test on size keeps substr(2) within the string: for "s:" it starts exactly at the
        // end and yields an empty specifier.
        out->stream_spec = spec.size() > 1 ? spec.substr(2) : "";
        return 0;
    case 'c':
    // Base 0 lets strtol read hexadecimal too, so "p:0x10" means index 16. A bare "c" or "p" means
    // index 0.
    case 'p': out->index = spec.size() > 2 && spec[1] == ':' ? int(strtol(spec.c_str() + 2, nullptr, 0)) : 0; return 0;
    default: av_log(log_ctx, AV_LOG_FATAL, "Invalid metadata type %c.\n", spec[0]); return AVERROR(EINVAL);
    }
}

// Copies the input's chapters that fall inside the output's window, moved
// by the output's start. Answers 0 or AVERROR(ENOMEM).
int copy_chapters(OutputFile* of, InputFile* ifile, bool copy_metadata) {
    AVFormatContext* is = ifile->format_context;
    AVFormatContext* os = of->format_context;
    const int64_t start = of->start_time == AV_NOPTS_VALUE ? 0 : of->start_time;
    for (unsigned i = 0; i < is->nb_chapters; i++) {
        const AVChapter* in = is->chapters[i];
        // The start of the output's window in this chapter's own time base, since chapters may
        // differ in theirs. With a start of 10 s, no ts_offset and a time base of 1/1000 the
        // offset is 10000.
        const int64_t offset = av_rescale_q(start - ifile->ts_offset, AV_TIME_BASE_Q, in->time_base);
        // INT64_MAX stands for an unlimited recording time and is passed on unscaled. The check
        // for it below also keeps limit + offset from overflowing.
        const int64_t limit = of->recording_time == INT64_MAX
                                  ? INT64_MAX
                                  : av_rescale_q(of->recording_time, AV_TIME_BASE_Q, in->time_base);
        if (in->end < offset) continue;
        // Stopping here relies on chapters being in order of start time; a later chapter that
        // began earlier would be lost.
        if (limit != INT64_MAX && in->start > limit + offset) break;
        // The format context frees its chapters with itself.
        auto* out = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!out) return AVERROR(ENOMEM);
        out->id = in->id;
        out->time_base = in->time_base;
        // Times become relative to the output and are clipped to its window. With offset 10000 and
        // limit 4000, a chapter from 8000 to 15000 becomes 0 to 4000: its start would be -2000 and
        // its end 5000.
        out->start = std::max<int64_t>(0, in->start - offset);
        out->end = std::min(limit, in->end - offset);
        if (copy_metadata && av_dict_copy(&out->metadata, in->metadata, 0) < 0) {
            // The chapter is not yet in os->chapters, so nothing else would free it or the entries
            // already copied.
            av_dict_free(&out->metadata);
            av_free(out);
            return AVERROR(ENOMEM);
        }
        // An array that cannot grow fails the output: its chapters would be
        // lost without a word.
        if (av_dynarray_add_nofree(&os->chapters, reinterpret_cast<int*>(&os->nb_chapters), out) < 0) {
            av_dict_free(&out->metadata);
            av_free(out);
            return AVERROR(ENOMEM);
        }
    }
    return 0;
}

// The dictionary a metadata specifier names in a file: its global
// metadata, a chapter or a program ("s" is resolved by the caller).
int metadata_of(void* log_ctx, AVFormatContext* ctx, const MetadataTarget& t, AVDictionary*** out) {
    // The answer is the address of the dictionary pointer inside the context, not the dictionary
    // itself. av_dict_copy has to be able to create the dictionary when the pointer is still null.
    // The context keeps ownership.
    switch (t.type) {
    case 'c':
        if (t.index < 0 || unsigned(t.index) >= ctx->nb_chapters) {
            av_log(log_ctx, AV_LOG_FATAL, "Invalid %s index %d while processing metadata maps.\n", "chapter", t.index);
            return AVERROR(EINVAL);
        }
        *out = &ctx->chapters[t.index]->metadata;
        return 0;
    case 'p':
        if (t.index < 0 || unsigned(t.index) >= ctx->nb_programs) {
            av_log(log_ctx, AV_LOG_FATAL, "Invalid %s index %d while processing metadata maps.\n", "program", t.index);
            return AVERROR(EINVAL);
        }
        *out = &ctx->programs[t.index]->metadata;
        return 0;
    default: *out = &ctx->metadata; return 0;
    }
}

// Kinds of metadata that the explicit maps have dealt with. The flags add up over all maps of one
// output and are never cleared. Programs need no flag, as they have no automatic copy.
struct ManualFlags {
    bool global = false, streams = false, chapters = false;
};

// One -map_metadata value: "<input file>[:<input specifier>]" into the
// option's own specifier.
int map_metadata(OutputFile* of, const SpecifiedValue& v, ManualFlags* manual) {
    auto& inputs = of->run->input_files;
    AVFormatContext* oc = of->format_context;
    const char* text = v.str.c_str();
    char* rest = nullptr;
    // "0:s:1" gives index 0 and leaves ":s:1" in rest, from which the step below drops the
    // separator to get "s:1". A negative index such as -1 means "no input": it passes the range
    // check and serves to turn automatic copies off.
    const long index = strtol(text, &rest, 0);
    const std::string in_spec = *rest ? rest + 1 : "";
    if (index >= long(inputs.size())) {
        av_log(of, AV_LOG_FATAL, "Invalid input file index %d while processing metadata maps\n", int(index));
        return AVERROR(EINVAL);
    }
    MetadataTarget in, out;
    int ret = parse_meta_type(of, in_spec, &in);
    if (ret >= 0) ret = parse_meta_type(of, v.specifier, &out);
    if (ret < 0) return ret;
    const bool no_input = index < 0;
    // "-1" without a specifier on the option turns off all three automatic copies.
    const bool off_all = v.specifier.empty() && no_input;
    // Either side of the map counts. Mapping an input's global metadata to an output stream turns
    // off the automatic global copy as well as the stream copy. The flags are set before the
    // no_input return, as setting them is all such a map does.
    if (in.type == 'g' || out.type == 'g' || off_all) manual->global = true;
    if (in.type == 's' || out.type == 's' || off_all) manual->streams = true;
    if (in.type == 'c' || out.type == 'c' || off_all) manual->chapters = true;
    if (no_input) return 0;

    AVFormatContext* ic = inputs[size_t(index)]->format_context;
    AVDictionary** src = nullptr;
    if (in.type == 's') {
        // The first matching input stream is the source, and the loop ends as soon as src is set.
        // A source that matches nothing is an error.
        for (unsigned i = 0; i < ic->nb_streams && !src; i++) {
            const int m = check_specifier(ic, ic->streams[i], in.stream_spec.c_str());
            if (m < 0) return m;
            if (m) src = &ic->streams[i]->metadata;
        }
        if (!src) {
            av_log(of, AV_LOG_FATAL, "Stream specifier %s does not match  any streams.\n", in.stream_spec.c_str());
            return AVERROR(EINVAL);
        }
    } else if ((ret = metadata_of(of, ic, in, &src)) < 0) {
        return ret;
    }
    // Unlike the source side, the target side takes each matching output stream, and matching none
    // is no error.
    if (out.type == 's') {
        for (OutputStream* ost : of->streams) {
            const int m = check_specifier(oc, ost->stream, out.stream_spec.c_str());
            if (m < 0) return m;
            if (m && av_dict_copy(&ost->stream->metadata, *src, AV_DICT_DONT_OVERWRITE) < 0) return AVERROR(ENOMEM);
        }
        return 0;
    }
    AVDictionary** dst = nullptr;
    if ((ret = metadata_of(of, oc, out, &dst)) < 0) return ret;
    // Keys already present are kept, so when two maps write the same key to the same place, the
    // first map wins.
    return av_dict_copy(dst, *src, AV_DICT_DONT_OVERWRITE) < 0 ? AVERROR(ENOMEM) : 0;
}

}  // namespace

// The output's streams must exist before this call, because both stream maps and the automatic
// copy walk of->streams.
int copy_input_metadata(OutputFile* of, FileOptions* o) {
    auto& inputs = of->run->input_files;
    AVFormatContext* oc = of->format_context;
    ManualFlags manual;
    int ret = 0;
    for (const SpecifiedValue& v : o->map_metadata)
        if ((ret = map_metadata(of, v, &manual)) < 0) return ret;

    // INT_MAX is the default in FileOptions and means the option was not given; the first input
    // that has chapters is then used. A negative number given by the user passes the checks and
    // copies no chapters.
    int chapters_from = o->map_chapters;
    if (chapters_from == INT_MAX) {
        chapters_from = -1;
        for (InputFile* f : inputs) {
            if (f->format_context->nb_chapters) {
                chapters_from = f->index;
                break;
            }
        }
    } else if (chapters_from >= int(inputs.size())) {
        av_log(of, AV_LOG_FATAL, "Invalid input file index %d in chapter mapping.\n", chapters_from);
        return AVERROR(EINVAL);
    }
    // When a map has dealt with chapter metadata, the chapters are still copied, but without their
    // own metadata.
    if (chapters_from >= 0 && (ret = copy_chapters(of, inputs[size_t(chapters_from)], !manual.chapters)) < 0) {
        av_log(of, AV_LOG_ERROR, "Error copying chapters: %s\n", err2str(ret));
        return ret;
    }

    if (!manual.global && !inputs.empty()) {
        av_dict_copy(&oc->metadata, inputs[0]->format_context->metadata, AV_DICT_DONT_OVERWRITE);
        // The source's duration no longer describes an output whose length is limited. Setting a
        // key to null deletes it.
        if (of->recording_time != INT64_MAX) av_dict_set(&oc->metadata, "duration", nullptr, 0);
        // These keys describe the source file rather than the new one. They are deleted whoever
        // set them, so a creation_time given with the metadata option survives only if
        // apply_metadata_options runs after this.
        for (const char* key : {"creation_time", "company_name", "product_name", "product_version"})
            av_dict_set(&oc->metadata, key, nullptr, 0);
    }
    if (!manual.streams) {
        for (OutputStream* ost : of->streams) {
            // A stream without an input stream behind it, such as one fed by a complex
            // filtergraph, has no metadata to inherit.
            if (!ost->source_stream) continue;
            av_dict_copy(&ost->stream->metadata, ost->source_stream->stream->metadata, AV_DICT_DONT_OVERWRITE);
            // The source's "encoder" entry is not true of a stream that is encoded anew; a copied
            // stream keeps it.
            if (ost->encoder) av_dict_set(&ost->stream->metadata, "encoder", nullptr, 0);
        }
    }
    return 0;
}

// Each value is a colon-separated list such as "title=News:program_num=5:st=0:st=1". Known keys
// are deleted from the dictionary as they are used, so that whatever is left at the end can be
// reported as unknown.
int add_programs(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    int position = 0;
    for (const SpecifiedValue& v : o->program) {
        position++;
        AVDictionary* keys = nullptr;
        // Multikey mode keeps repeated "st" entries side by side. Without it each would replace
        // the one before, and the program would get just its last stream.
        int ret = av_dict_parse_string(&keys, v.str.c_str(), "=", ":", AV_DICT_MULTIKEY);
        if (ret < 0) {
            av_log(of, AV_LOG_ERROR, "Error parsing program setting %s\n", v.str.c_str());
            av_dict_free(&keys);
            return ret;
        }
        // Without a program_num the id is the option's position counted from 1, so the second
        // program gets id 2.
        int id = position;
        if (const AVDictionaryEntry* e = av_dict_get(keys, "program_num", nullptr, 0)) {
            // The number has to be read before the entry is deleted, because e->value belongs to
            // keys.
            id = int(strtol(e->value, nullptr, 0));
            av_dict_set(&keys, "program_num", nullptr, 0);
        }
        AVProgram* program = av_new_program(oc, id);
        if (!program) {
            av_dict_free(&keys);
            return AVERROR(ENOMEM);
        }
        if (const AVDictionaryEntry* e = av_dict_get(keys, "title", nullptr, 0)) {
            av_dict_set(&program->metadata, "title", e->value, 0);
            av_dict_set(&keys, "title", nullptr, 0);
        }
        // Passing the previous entry back in makes av_dict_get go on from there. The entries are
        // deleted in a second loop, as deleting during the walk would leave e pointing at freed
        // data.
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(keys, "st", e, 0));)
            av_program_add_stream_index(oc, id, unsigned(strtol(e->value, nullptr, 0)));
        while (av_dict_get(keys, "st", nullptr, 0)) av_dict_set(&keys, "st", nullptr, 0);
        if (const AVDictionaryEntry* e = av_dict_get(keys, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
            // The message reads e->key, which keys owns, so the dictionary is freed after it.
            av_log(of, AV_LOG_FATAL, "Unknown program key %s.\n", e->key);
            av_dict_free(&keys);
            return AVERROR(EINVAL);
        }
        av_dict_free(&keys);
    }
    return 0;
}

int apply_metadata_options(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    for (const SpecifiedValue& v : o->metadata) {
        const char* eq = strchr(v.str.c_str(), '=');
        if (!eq) {
            av_log(of, AV_LOG_FATAL, "No '=' character in metadata string %s.\n", v.str.c_str());
            return AVERROR(EINVAL);
        }
        // The split is at the first '=', so "title=a=b" gives the key "title" and the value "a=b".
        const std::string key(v.str.c_str(), size_t(eq - v.str.c_str()));
        // An empty value becomes null, which makes av_dict_set delete the key: "title=" removes a
        // title copied from an input.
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
                // "rotate" is kept as an override on the stream instead of as metadata. The angle
                // counts only if the whole value is a number: "90" is taken, while "90x" leaves
                // the override unset. The warning appears in both cases.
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
                    // No flag is passed, so a value given by the user replaces one copied from an
                    // input.
                    av_dict_set(&ost->stream->metadata, key.c_str(), value, 0);
                }
            }
            break;
        case 'c':
            // The index counts the output's chapters from 0, so it can match only chapters that
            // have already been added to oc.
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
