/*
 * Turns command-line options into printed information or into process-wide library settings. The
 * informational handlers first call set_help_output and then log their text at info level, sharing
 * the banner and library lines with print_banner. The setting handlers parse their whole argument
 * before touching a library; those for CPU flags, CPU count and allocation limit also raise a flag
 * in the Run, which restore_library_settings reads later to undo just what was changed. The open
 * report file and its level live in the Run too. Handlers answer 0 or a negative AVERROR.
 */
#include "plugins/vornplayer/fftools/log_options.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/listings.h"

extern "C" {
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavutil/avstring.h>
#include <libavutil/cpu.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <dlfcn.h>

namespace fftools {

namespace {

constexpr const char* kProgramName = "ffmpeg";

struct LevelName {
    const char* name;
    int level;
};
// Searched by exact name in opt_loglevel, and listed in this order when an argument is neither one
// of these names nor a number.
constexpr LevelName kLevels[] = {
    {"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
    {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
    {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},     {"trace", AV_LOG_TRACE},
};

// The two switches work independently. A version line shows the version compiled against, then the
// one the loaded library reports. A configuration line appears just for a library whose text
// differs from libavutil's, which print_banner_head prints.
void print_library_lines(bool versions, bool configuration, const char* indent, int level) {
    int count = 0;
    const compat::LibraryInfo* libs = compat::library_infos(&count);
    for (int i = 0; i < count; i++) {
        const compat::LibraryInfo& lib = libs[i];
        if (versions) {
            unsigned v = lib.running();
            av_log(nullptr, level, "%slib%-11s %2d.%3d.%3d / %2d.%3d.%3d\n", indent, lib.name,
                   AV_VERSION_MAJOR(lib.compiled), AV_VERSION_MINOR(lib.compiled), AV_VERSION_MICRO(lib.compiled),
                   AV_VERSION_MAJOR(v), AV_VERSION_MINOR(v), AV_VERSION_MICRO(v));
        }
        if (configuration) {
            const char* cfg = lib.configuration();
            if (strcmp(avutil_configuration(), cfg)) {
                // The libraries are the process's: the mismatch is told once.
                static std::atomic<bool> warned{false};
                // exchange answers the old value, so when several threads get here at once a
                // single one sees false and prints the warning.
                if (!warned.exchange(true))
                    av_log(nullptr, level, "%sWARNING: library configuration mismatch\n", indent);
                av_log(nullptr, level, "%s%-11s configuration: %s\n", indent, lib.name, cfg);
            }
        }
    }
}

void print_banner_head(const char* indent, int level) {
    av_log(nullptr, level, "%s version %s Copyright (c) %s the FFmpeg developers\n", kProgramName, av_version_info(),
           compat::kCopyrightYears);
    av_log(nullptr, level, "%sbuilt with %s\n", indent, compat::compiler_text().c_str());
    av_log(nullptr, level, "%sconfiguration: %s\n", indent, avutil_configuration());
}

// A filter over the option flags: an option is shown when it has all the required bits, none of
// the rejected bits and, if alternatives is not 0, at least one of those. A section that is not
// basic is left to the long and full help.
struct HelpSection {
    const char* title;
    int required;
    int rejected;
    int alternatives;
    bool basic;
};
constexpr int kPerFile = PER_FILE | PER_STREAM | AT_OFFSET;
// The sections are printed in this order. An option with PER_FILE | ADVANCED and no media bit is
// refused by the main per-file section because of ADVANCED, and lands in the advanced one, where
// PER_FILE meets the alternatives.
constexpr HelpSection kSections[] = {
    {"Print help / information / capabilities:", EXITS, 0, 0, true},
    {"Global options (affect whole program instead of just one file):", 0, kPerFile | EXITS | ADVANCED, 0, true},
    {"Advanced global options:", ADVANCED, kPerFile | EXITS, 0, false},
    {"Per-file main options:", 0, ADVANCED | AUDIO | VIDEO | SUBTITLE | EXITS, kPerFile, true},
    {"Advanced per-file options:", ADVANCED, AUDIO | VIDEO | SUBTITLE, kPerFile, false},
    {"Video options:", VIDEO, ADVANCED | AUDIO, 0, true},
    {"Advanced Video options:", ADVANCED | VIDEO, AUDIO, 0, false},
    {"Audio options:", AUDIO, ADVANCED | VIDEO, 0, true},
    {"Advanced Audio options:", ADVANCED | AUDIO, VIDEO, 0, false},
    {"Subtitle options:", SUBTITLE, 0, 0, true},
};

// Walks the whole option table, which ends at an entry without a name. The title waits for the
// first match, so a section without options prints no title, just the closing empty line.
void print_section(const HelpSection& s) {
    bool first = true;
    for (const OptionSpec* po = option_table(); po->name; po++) {
        if ((po->flags & s.required) != s.required || (po->flags & s.rejected)) continue;
        if (s.alternatives && !(po->flags & s.alternatives)) continue;
        if (first) {
            av_log(nullptr, AV_LOG_INFO, "%s\n", s.title);
            first = false;
        }
        // Name and argument name are joined first so that the pair is padded as one column. The
        // av_strl functions cut a text that is too long for the buffer and still terminate it.
        char buf[128];
        av_strlcpy(buf, po->name, sizeof(buf));
        if (po->arg_name) {
            av_strlcat(buf, " ", sizeof(buf));
            av_strlcat(buf, po->arg_name, sizeof(buf));
        }
        av_log(nullptr, AV_LOG_INFO, "-%-17s  %s\n", buf, po->help);
    }
    av_log(nullptr, AV_LOG_INFO, "\n");
}

}  // namespace

// Reads flag words ("repeat", "level") with an optional sign, then a level name or number. For
// "repeat+level+verbose", the bare "repeat" clears all flags, "+level" adds the level prefix, and
// "+verbose" is no flag word, so the loop stops and it is looked up as the level. Flags and level
// live in locals until the end, so an invalid argument leaves the library's settings as they were.
int opt_loglevel(Run&, FileOptions*, const char*, const char* arg) {
    FF_ASSERT(arg);
    int flags = av_log_get_flags();
    int level = av_log_get_level();
    int words = 0;
    while (*arg) {
        const char* token = arg;
        int cmd = 0;
        if (*token == '+' || *token == '-') cmd = *token++;
        // After the first word, another one needs a sign to be joined on; without it the rest of
        // the text is read as the level.
        if (!cmd && words) break;
        const char* rest = nullptr;
        if (av_strstart(token, "repeat", &rest)) {
            // An unsigned first word replaces the current flags, while a signed one edits them.
            if (!words && !cmd) flags = 0;
            if (cmd == '-')
                flags |= AV_LOG_SKIP_REPEATED;
            else
                flags &= ~AV_LOG_SKIP_REPEATED;
        } else if (av_strstart(token, "level", &rest)) {
            if (!words && !cmd) flags = 0;
            if (cmd == '-')
                flags &= ~AV_LOG_PRINT_LEVEL;
            else
                flags |= AV_LOG_PRINT_LEVEL;
        } else {
            break;
        }
        // Moves on only past a recognised word. For "-8" the sign was read through token alone, so
        // arg still holds "-8" and the number keeps its minus.
        arg = rest;
        words++;
    }
    if (*arg) {
        if (*arg == '+')
            arg++;
        else if (!words)
            flags = av_log_get_flags();
        bool named = false;
        for (const LevelName& l : kLevels) {
            if (!strcmp(l.name, arg)) {
                level = l.level;
                named = true;
                break;
            }
        }
        if (!named) {
            char* tail = nullptr;
            long n = strtol(arg, &tail, 10);
            // The number must use up the whole text. The test for an empty text catches a "+" with
            // nothing behind it, as in "level+", which strtol would otherwise read as 0.
            if (!*arg || *tail) {
                av_log(nullptr, AV_LOG_FATAL, "Invalid loglevel \"%s\". Possible levels are numbers or:\n", arg);
                for (const LevelName& l : kLevels) av_log(nullptr, AV_LOG_FATAL, "\"%s\"\n", l.name);
                return AVERROR(EINVAL);
            }
            level = int(n);
        }
    }
    av_log_set_flags(flags);
    av_log_set_level(level);
    return 0;
}

int opt_report(Run& run, FileOptions*, const char*, const char*) { return report_file_open(run); }

// Does nothing when the run already has a report, so asking for it twice keeps the first file. The
// file is stored in the Run only once it is open, which lets close_report_file decide by the
// pointer alone.
int report_file_open(Run& e) {
    if (e.report_file) return 0;
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    char name[64];
    // tm counts years from 1900 and months from 0, hence the two additions.
    snprintf(name, sizeof(name), "%s-%04d%02d%02d-%02d%02d%02d.log", kProgramName, tm.tm_year + 1900, tm.tm_mon + 1,
             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Raises the report level to the current log level if that is more detailed, and never lowers
    // it.
    e.report_level = std::max(e.report_level, av_log_get_level());
    // The policy is asked before fopen, because opening for writing would already create the file.
    int ret = AccessPolicy::instance().check(nullptr, name);
    if (ret < 0) return ret;
    FILE* f = fopen(name, "w");
    if (!f) {
        // errno is turned into ret at once, since the logging below may overwrite it.
        ret = AVERROR(errno);
        av_log(nullptr, AV_LOG_ERROR, "Failed to open report \"%s\": %s\n", name, err2str(ret));
        return ret;
    }
    e.report_file = f;
    av_log(nullptr, AV_LOG_INFO,
           "%s started on %04d-%02d-%02d at %02d:%02d:%02d\nReport written to \"%s\"\nLog level: %d\n", kProgramName,
           tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, name, e.report_level);
    return 0;
}

// Also puts the report level back to its debug default, so a report opened later does not inherit
// a raised one. With no file open, just the fields are reset.
void close_report_file(Run& e) {
    if (e.report_file) fclose(e.report_file);
    e.report_file = nullptr;
    e.report_level = AV_LOG_DEBUG;
}

// An argument made up only of letters, digits and + , - . / : @ _ is returned unchanged. Anything
// else is put in double quotes, with a backslash before the characters a shell still interprets
// there: a b$c becomes "a b\$c".
std::string quote_argument_for_report(const std::string& arg) {
    // An empty argument counts as not plain, so it shows up as "" instead of vanishing from the
    // command line.
    bool plain = !arg.empty();
    for (unsigned char c : arg) {
        if (!((c >= 0x2B && c <= 0x3A) || (c >= 0x40 && c <= 0x5A) || c == 0x5F || (c >= 0x61 && c <= 0x7A)))
            plain = false;
    }
    if (plain) return arg;
    std::string out = "\"";
    // Bytes are read as unsigned: a byte such as 0xC3 would be negative in a signed char, slip
    // past the upper bound test in another form and print as more than two hex digits.
    for (unsigned char c : arg) {
        if (c == '\\' || c == '"' || c == '$' || c == '`') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            char hex[8];
            snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Stays silent when the command line asks for the version, because opt_version prints the same
// head itself.
void print_banner(const Run& run, int argc, char** argv) {
    if (run.banner_hidden) return;
    if (find_early_option(argc, argv, option_table(), "version")) return;
    print_banner_head("  ", AV_LOG_INFO);
    print_library_lines(false, true, "  ", AV_LOG_INFO);
    print_library_lines(true, false, "  ", AV_LOG_INFO);
}

void show_usage() {
    av_log(nullptr, AV_LOG_INFO, "Hyper fast Audio and Video encoder\n");
    av_log(nullptr, AV_LOG_INFO, "usage: %s [options] [[infile options] -i infile]... {[outfile options] outfile}...\n",
           kProgramName);
    av_log(nullptr, AV_LOG_INFO, "\n");
}

int opt_version(Run&, FileOptions*, const char*, const char*) {
    set_help_output(true);
    print_banner_head("", AV_LOG_INFO);
    print_library_lines(true, false, "", AV_LOG_INFO);
    return 0;
}

int opt_buildconf(Run&, FileOptions*, const char*, const char*) {
    set_help_output(true);
    av_log(nullptr, AV_LOG_INFO, "\n%sconfiguration:\n", "  ");
    // Items are split at each " --", so a value that itself begins with
    // "--" (as pkg-config flags do) stays with its item.
    std::string cfg = avutil_configuration();
    // Leading spaces are skipped; an empty or blank configuration gives npos and the loop does not
    // run.
    size_t pos = cfg.find_first_not_of(' ');
    while (pos != std::string::npos && pos < cfg.size()) {
        size_t next = cfg.find(" --", pos);
        std::string item = cfg.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!item.empty()) av_log(nullptr, AV_LOG_INFO, "%s%s%s\n", "  ", "  ", item.c_str());
        // Steps over the space but not the dashes. For "--a --b" the first match is at 3, the item
        // is "--a", and the next search starts at 4 with "--b".
        pos = next == std::string::npos ? next : next + 1;
    }
    return 0;
}

// The topic is either "kind=name" for one help page, or empty, "long" or "full" for the general
// help. An unknown topic is logged as an error, yet the basic help still follows and the result is
// 0.
int opt_help(Run&, FileOptions*, const char*, const char* arg) {
    set_help_output(true);
    std::string topic = arg ? arg : "";
    std::string name;
    // Splits at the first '=', so "filter=scale" gives topic "filter" and name "scale", and
    // further '=' signs stay in the name. The name must be taken before the topic is shortened.
    if (size_t eq = topic.find('='); eq != std::string::npos) {
        name = topic.substr(eq + 1);
        topic.resize(eq);
    }
    if (show_help_page(topic, name)) return 0;
    if (!topic.empty() && topic != "long" && topic != "full")
        av_log(nullptr, AV_LOG_ERROR, "Unknown help option '%s'.\n", topic.c_str());
    const bool more = topic == "long" || topic == "full";
    show_usage();
    av_log(nullptr, AV_LOG_INFO,
           "Getting help:\n"
           "    -h      -- print basic options\n"
           "    -h long -- print more options\n"
           "    -h full -- print all options (including all format and codec specific options, very long)\n"
           "    -h type=name -- print all options for the named decoder/encoder/demuxer/muxer/filter/bsf/protocol\n"
           "    See man %s for detailed description of the options.\n\n",
           kProgramName);
    for (const HelpSection& s : kSections)
        if (s.basic || more) print_section(s);
    av_log(nullptr, AV_LOG_INFO, "\n");
    // The class listings come only with "full"; "long" stops after the advanced sections.
    if (topic == "full") {
        const int codec_flags = AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_DECODING_PARAM;
        show_class_options(avcodec_get_class(), codec_flags);
        show_class_options(avformat_get_class(), codec_flags);
        show_class_options(sws_get_class(), codec_flags);
        show_class_options(swr_get_class(), AV_OPT_FLAG_AUDIO_PARAM);
        show_class_options(avfilter_get_class(),
                           AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_FILTERING_PARAM);
        show_class_options(av_bsf_get_class(),
                           AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_BSF_PARAM);
    }
    return 0;
}

int opt_license(Run&, FileOptions*, const char*, const char*) {
    set_help_output(true);
    av_log(nullptr, AV_LOG_INFO,
           "%s is free software; you can redistribute it and/or\n"
           "modify it under the terms of the GNU Lesser General Public\n"
           "License as published by the Free Software Foundation; either\n"
           "version 2.1 of the License, or (at your option) any later version.\n"
           "\n"
           "%s is distributed in the hope that it will be useful,\n"
           "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
           "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU\n"
           "Lesser General Public License for more details.\n"
           "\n"
           "You should have received a copy of the GNU Lesser General Public\n"
           "License along with %s; if not, write to the Free Software\n"
           "Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA\n",
           kProgramName, kProgramName, kProgramName);
    return 0;
}

// One handler serves several options: the option's own name selects the listing. The answer of
// show_listing is dropped, so the result is 0 either way.
int opt_listing(Run&, FileOptions*, const char* opt, const char*) {
    set_help_output(true);
    show_listing(opt);
    return 0;
}

int opt_hwaccels(Run&, FileOptions*, const char*, const char*) {
    set_help_output(true);
    av_log(nullptr, AV_LOG_INFO, "Hardware acceleration methods:\n");
    // NONE both starts the iteration and marks its end.
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
        av_log(nullptr, AV_LOG_INFO, "%s\n", av_hwdevice_get_type_name(type));
    av_log(nullptr, AV_LOG_INFO, "\n");
    return 0;
}

int opt_max_alloc(Run& run, FileOptions*, const char*, const char* arg) {
    char* tail = nullptr;
    unsigned long long max = strtoull(arg, &tail, 10);
    // Rejects an empty text and trailing characters, so "64M" is an error and not 64.
    if (!*arg || *tail) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid max_alloc \"%s\".\n", arg);
        return AVERROR(EINVAL);
    }
    av_max_alloc(size_t(max));
    run.max_alloc_changed = true;
    return 0;
}

int opt_cpuflags(Run& run, FileOptions*, const char*, const char* arg) {
    // The parser starts from the flags in force, so an argument with + or - entries edits those
    // and leaves the others alone.
    unsigned flags = unsigned(av_get_cpu_flags());
    int ret = av_parse_cpu_caps(&flags, arg);
    if (ret < 0) return ret;
    av_force_cpu_flags(int(flags));
    run.cpu_flags_changed = true;
    return 0;
}

// Borrows the AVOption parser for the number: a one-entry table gives the range -1 to INT_MAX, and
// the table ends with an empty entry.
int opt_cpucount(Run& run, FileOptions*, const char*, const char* arg) {
    static const AVOption options[] = {make_option("count", AV_OPT_TYPE_INT, -1, -1, INT_MAX, nullptr), {}};
    static const AVClass cls = make_class("cpucount", av_default_item_name, options, AV_CLASS_CATEGORY_NA);
    // The option functions expect an object whose first member is its AVClass pointer; the pointer
    // variable alone serves as that object.
    const AVClass* pclass = &cls;
    int count = -1;
    int ret = av_opt_eval_int(&pclass, options, arg, &count);
    if (ret < 0) return ret;
    av_cpu_force_count(count);
    run.cpu_count_changed = true;
    return 0;
}

// Undoes only what this run changed: -1 brings CPU flag detection back, 0 stops forcing a CPU
// count, and INT_MAX is the libraries' default limit. Clearing the flags makes a second call do
// nothing.
void restore_library_settings(Run& e) {
    if (e.cpu_flags_changed) av_force_cpu_flags(-1);
    if (e.cpu_count_changed) av_cpu_force_count(0);
    if (e.max_alloc_changed) av_max_alloc(INT_MAX);
    e.cpu_flags_changed = e.cpu_count_changed = e.max_alloc_changed = false;
}

// Asks the loader which library holds this very function, then resolves links in that path and
// drops the file name, so "/a/b/x.so" gives "/a/b". A failed lookup or path error gives an empty
// string.
std::string plugin_folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&plugin_folder), &info) || !info.dli_fname) return {};
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(info.dli_fname, ec);
    return ec ? std::string() : p.parent_path().string();
}

}  // namespace fftools
