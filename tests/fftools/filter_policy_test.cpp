// What filter text and encoder parameters may reach: refused filters, file
// names outside the allowed folders, values loaded from files, and a walk
// over the linked library's filters for file-naming options the table lacks.

#include "plugins/vornplayer/fftools/access_policy.h"
#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <regex>

namespace fftools::test {
namespace {

bool listed(const FilterFileOption* table, const char* filter, const char* option) {
    for (const FilterFileOption* f = table; f->filter; f++)
        if (!strcmp(f->filter, filter) && !strcmp(f->option, option)) return true;
    return false;
}

bool refused(const char* filter) {
    for (const char* const* r = refused_filters(); *r; r++)
        if (!strcmp(*r, filter)) return true;
    return false;
}

TEST(FilterPolicy, EveryFileNamingOptionOfTheLinkedFiltersIsInTheTable) {
    // Option names that suggest a file, a folder, a model, a library or an address.
    const std::regex looksLikeFile(
        "file|path|dir|model|url|sofa|shader|labels|result|cover|object|source|input|output|log|dump|font|lut|"
        "address|host|port|plugin|lib|hmm|dict|^lm|map");
    std::vector<std::string> missing;
    void* it = nullptr;
    while (const AVFilter* f = av_filter_iterate(&it)) {
        if (!f->priv_class || refused(f->name)) continue;
        const AVClass* cls = f->priv_class;
        for (const AVOption* o = nullptr; (o = av_opt_next(&cls, o));) {
            if (o->type != AV_OPT_TYPE_STRING || !std::regex_search(o->name, looksLikeFile)) continue;
            // An alias of a listed option shares its storage.
            bool aliasListed = false;
            for (const AVOption* a = nullptr; (a = av_opt_next(&cls, a));)
                if (a->offset == o->offset && a->type == o->type &&
                    (listed(filter_file_options(), f->name, a->name) ||
                     listed(filter_plain_text_options(), f->name, a->name)))
                    aliasListed = true;
            if (!aliasListed) missing.push_back(std::string(f->name) + " " + o->name);
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

class FilterAccess : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClipSpec spec;
        spec.frames = 3;
        ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    }
    int transcode(const std::string& filter, const std::string& output = "out.mkv") {
        return run_engine({"-y", "-i", path("in.mkv"), "-c:v", "ffv1", "-vf", filter, path(output)});
    }
};

TEST_F(FilterAccess, RefusedFiltersAndOutsidePathsFail) {
    const struct {
        std::string filter;
        std::string message;
    } cases[] = {
        {"frei0r=distort0r", "Refusing the filter 'frei0r': it loads code or opens network sockets."},
        {"null,zmq", "Refusing the filter 'zmq'"},
        {"[in]lv2@x=p=urn:x[out]", "Refusing the filter 'lv2'"},
        {"movie=/etc/hostname", "Refusing '/etc/hostname': it lies outside the folders the app allows."},
        {"drawtext=text=a:fontfile=/usr/share/fonts/x.ttf", "Refusing '/usr/share/fonts/x.ttf'"},
        {"lut3d=file='/tmp/x.cube'", "Refusing '/tmp/x.cube'"},
        {"null,sendcmd=f=/etc/cmds", "Refusing '/etc/cmds'"},
        {"movie=http\\\\://127.0.0.1/x.mkv", "the http protocol is not allowed here"},
        {"scale=/w=/etc/hostname", "Refusing '/etc/hostname'"},
    };
    for (const auto& c : cases) {
        log_.clear();
        EXPECT_EQ(transcode(c.filter), AVERROR(EPERM)) << c.filter << "\n" << log_.text();
        EXPECT_TRUE(log_.contains(c.message)) << c.filter << "\n" << log_.text();
    }
}

TEST_F(FilterAccess, ValuesLoadedFromAFileInsideTheFolders) {
    writeFile("width.txt", "32");
    ASSERT_EQ(transcode("scale=/w=" + path("width.txt") + ":h=24"), 0) << log_.text();
    DecodedVideo v = decode_video(path("out.mkv"));
    EXPECT_EQ(v.width, 32);
    EXPECT_EQ(v.height, 24);
}

TEST_F(FilterAccess, EncoderParameterFilesPassTheFolderRules) {
    log_.clear();
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "libx264", "-x264-params", "cqmfile=/etc/cqm.cfg",
                          path("x.mp4")}),
              AVERROR(EPERM));
    EXPECT_TRUE(log_.contains("Refusing '/etc/cqm.cfg'")) << log_.text();
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "libx264", "-x264opts", "keyint=5:dump-yuv=/tmp/y.yuv",
                          path("x.mp4")}),
              AVERROR(EPERM));
    // A preset is looked up only beside the plugin: a name is never a path.
    log_.clear();
    EXPECT_LT(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "mpeg4", "-pre", "../../etc/x", path("x.avi")}), 0);
    EXPECT_TRUE(log_.contains("Preset ../../etc/x specified, but could not be opened.")) << log_.text();
}

}  // namespace
}  // namespace fftools::test
