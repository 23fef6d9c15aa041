// The listings and help pages print what the linked libraries offer on the
// help output, and end the run with status 0 even for names that match
// nothing.

#include "tests/fftools/engine_fixture.h"

#include <gtest/gtest.h>

namespace fftools::test {
namespace {

// Runs the engine in-process with one listing or help option at a time and compares the text it
// leaves on stdout with expected pieces. The table-driven tests share one path: a Case supplies
// arguments and fragments, runCapturingOutput turns the arguments into a Printed, and a loop
// checks the status and searches the text for the fragments. Matching by fragment lets entries be
// added or reordered around the expected ones without failing a test. The device listing is the
// exception and is compared as a whole. No state passes from one run to the next in this code, so
// the cases don't depend on their order.
struct Printed {
    int status = 0;
    std::string out;
};

// Stdout is redirected for the whole process while the engine runs, and googletest allows one
// stdout capture at a time, so calls must not be nested or made from several threads at once.
Printed runCapturingOutput(const std::vector<std::string>& args) {
    // The option goes in front of the caller's arguments, so cases list just what they test:
    // {"-h", "bsf"} runs as -hide_banner -h bsf.
    std::vector<std::string> all{"-hide_banner"};
    all.insert(all.end(), args.begin(), args.end());
    Printed p;
    testing::internal::CaptureStdout();
    // The run has to sit between the start of the capture and the fetch below, which also restores
    // stdout. An early return in between would leave the output redirected for later tests.
    p.status = run_engine(all);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

// The loops label failures with args[0] in the listing test and args[1] in the help tests, so a
// case needs at least one or two arguments respectively. A case with no fragments would check the
// status alone.
struct Case {
    std::vector<std::string> args;
    std::vector<std::string> fragments;
};

TEST(Listings, PrintWhatTheLibrariesOffer) {
    // Spaces and newlines in the fragments are part of the check, as they pin flag columns and
    // line ends. For example, wav is " DE wav" under -formats, where both directions are merged,
    // but "  E wav " under -muxers and " D  wav " under -demuxers.
    const std::vector<Case> cases = {
        {{"-formats"},
         {"File formats:\n D. = Demuxing supported\n .E = Muxing supported\n --\n",
          " DE wav             WAV / WAVE (Waveform Audio)\n", "  E mp4             MP4 (MPEG-4 Part 14)\n",
          " D  mov,mp4,m4a,3gp,3g2,mj2 QuickTime / MOV\n"}},
        {{"-muxers"}, {"File formats:\n", "  E mp4 ", "  E wav "}},
        {{"-demuxers"}, {" D  wav ", " D  mov,mp4,m4a,3gp,3g2,mj2 "}},
        {{"-codecs"},
         {"Codecs:\n D..... = Decoding supported\n", " -------\n", " DEV.L. mpeg4 ", " DEAIL. mp3 ",
          "(encoders: libx264 "}},
        {{"-decoders"}, {"Decoders:\n V..... = Video\n", " ------\n", " h264 "}},
        // Encoders carry their flag letters: mpeg4 threads by slices.
        {{"-encoders"},
         {"Encoders:\n", " V.S... mpeg4                MPEG-4 part 2\n",
          " V....D libx264              libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 (codec h264)\n"}},
        {{"-bsfs"}, {"Bitstream filters:\n", "\nh264_mp4toannexb\n"}},
        {{"-protocols"}, {"Supported file protocols:\nInput:\n", "  file\n", "Output:\n"}},
        {{"-filters"},
         {"Filters:\n  T.. = Timeline support\n", "  | = Source or sink filter\n",
          " scale             V->V       Scale the input video size and/or convert the image format.\n",
          " amix              N->A ", " nullsrc           |->V "}},
        {{"-pix_fmts"},
         {"FLAGS NAME            NB_COMPONENTS BITS_PER_PIXEL BIT_DEPTHS\n-----\n",
          "IO... yuv420p                3             12      8-8-8\n", "..H.. vaapi "}},
        {{"-layouts"},
         {"Individual channels:\nNAME           DESCRIPTION\n", "FL             front left\n",
          "\nStandard channel layouts:\nNAME           DECOMPOSITION\n", "stereo         FL+FR\n",
          "5.1            FL+FR+FC+LFE+BL+BR\n"}},
        {{"-sample_fmts"}, {"name   depth\n", "s16      16 \n", "fltp     32 \n"}},
        {{"-dispositions"}, {"default\n", "attached_pic\n"}},
        {{"-colors"}, {"name                             #RRGGBB\n", "AliceBlue                        #f0f8ff\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Printed p = runCapturingOutput(c.args);
        EXPECT_EQ(p.status, 0);
        // Each fragment is searched from the start of the output, so their order in the table is
        // not verified. Text that must be adjacent has to be in one fragment.
        for (const std::string& f : c.fragments) EXPECT_NE(p.out.find(f), std::string::npos) << f << "\n" << p.out;
    }

    // The engine links no device library: the device listing has no entry.
    EXPECT_EQ(runCapturingOutput({"-devices"}).out,
              "Devices:\n D. = Demuxing supported\n .E = Muxing supported\n --\n");
}

TEST(Listings, HelpPagesForOneCoderFormatProtocolFilterAndBsf) {
    // The second argument has the form topic=name. Fragments spanning several lines, such as the
    // Inputs and Outputs of scale, also check that these lines follow each other directly.
    const std::vector<Case> cases = {
        {{"-h", "encoder=libx264"},
         {"Encoder libx264 [libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10]:\n",
          "    General capabilities: ", "    Threading capabilities: ", "    Supported pixel formats: yuv420p",
          "libx264 AVOptions:\n", "  -preset "}},
        {{"-h", "decoder=h264"},
         {"Decoder h264 [H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10]:\n", "    Supported hardware devices: "}},
        {{"-h", "encoder=mp2"},
         {"Encoder mp2 [", "    Supported sample rates: 44100 48000", "    Supported sample formats: s16\n",
          "    Supported channel layouts: mono stereo\n"}},
        // A descriptor name prints every coder of the codec.
        {{"-h", "encoder=h264"}, {"Encoder libx264 ["}},
        {{"-h", "demuxer=wav"},
         {"Demuxer wav [WAV / WAVE (Waveform Audio)]:\n", "WAV demuxer AVOptions:\n", "  -ignore_length "}},
        {{"-h", "muxer=mp4"},
         {"Muxer mp4 [MP4 (MPEG-4 Part 14)]:\n", "    Common extensions: mp4.\n", "    Mime type: video/mp4.\n",
          "    Default video codec: h264.\n", "    Default audio codec: aac.\n", " muxer AVOptions:\n",
          "  -movflags "}},
        {{"-h", "protocol=file"}, {"file AVOptions:\n", "  -truncate "}},
        {{"-h", "filter=scale"},
         {"Filter scale\n  Scale the input video size and/or convert the image format.\n",
          "    Inputs:\n       #0: default (video)\n    Outputs:\n       #0: default (video)\n",
          " AVOptions:\n   w                 <string>     ..FV.....T. Output video width\n"}},
        {{"-h", "filter=amix"}, {"    Inputs:\n        dynamic (depending on the options)\n"}},
        {{"-h", "filter=nullsrc"}, {"    Inputs:\n        none (source filter)\n"}},
        {{"-h", "filter=overlay"}, {"This filter has support for timeline through the 'enable' option.\n"}},
        {{"-h", "bsf=h264_mp4toannexb"}, {"Bit stream filter h264_mp4toannexb\n    Supported codecs: h264\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Printed p = runCapturingOutput(c.args);
        EXPECT_EQ(p.status, 0);
        for (const std::string& f : c.fragments) EXPECT_NE(p.out.find(f), std::string::npos) << f << "\n" << p.out;
        EXPECT_EQ(p.out.find("Getting help:"), std::string::npos);  // the page only, no basic help
    }
}

TEST(Listings, NamesThatMatchNothingAreLoggedAndStillEndWithStatusZero) {
    // A missing name is covered in both spellings: "encoder=" and "filter=" have nothing after the
    // equals sign, while "protocol" and "bsf" have no equals sign at all.
    const std::vector<Case> cases = {
        {{"-h", "encoder="}, {"No codec name specified.\n"}},
        {{"-h", "decoder=nosuch"}, {"Codec 'nosuch' is not recognized by FFmpeg.\n"}},
        // A codec the libraries can only decode.
        {{"-h", "encoder=vp6"},
         {"Codec 'vp6' is known to FFmpeg, but no encoders for it are available. FFmpeg might need to be "
          "recompiled with additional external libraries.\n"}},
        {{"-h", "demuxer=nosuch"}, {"Unknown format 'nosuch'.\n"}},
        {{"-h", "muxer=nosuch"}, {"Unknown format 'nosuch'.\n"}},
        {{"-h", "protocol"}, {"No protocol name specified.\n"}},
        {{"-h", "protocol=nosuch"}, {"Unknown protocol 'nosuch'.\n"}},
        {{"-h", "filter="}, {"No filter name specified.\n"}},
        {{"-h", "filter=nosuch"}, {"Unknown filter 'nosuch'.\n"}},
        {{"-h", "bsf"}, {"No bitstream filter name specified.\n"}},
        {{"-h", "bsf=nosuch"}, {"Unknown bit stream filter 'nosuch'.\n"}},
        {{"-h", "nosuchtopic"}, {"Unknown help option 'nosuchtopic'.\n", "Getting help:\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Printed p = runCapturingOutput(c.args);
        EXPECT_EQ(p.status, 0);
        // The messages are looked for in the captured stdout, so they must arrive there; one sent
        // to stderr would fail the case.
        for (const std::string& f : c.fragments) EXPECT_NE(p.out.find(f), std::string::npos) << f << "\n" << p.out;
    }
}

// Collects the headings of the option sections for the failure message of the full help test,
// where the whole page would be too long to read.
std::string titles(const std::string& text) {
    std::string t;
    // Stepping by one from a match is enough to find the next heading, and it keeps the loop from
    // finding the same one forever.
    for (size_t pos = 0; (pos = text.find(" AVOptions:\n", pos)) != std::string::npos; pos++)
        t += text.substr(text.rfind('\n', pos) + 1, pos - text.rfind('\n', pos)) + "|";
    return t;
}

TEST(Listings, FullHelpAddsTheFilterAndBitstreamFilterClasses) {
    const Printed full = runCapturingOutput({"-h", "full"});
    EXPECT_EQ(full.status, 0);
    for (const char* f : {"AVCodecContext AVOptions:\n", "AVFormatContext AVOptions:\n", "SWScaler AVOptions:\n",
                          "SWResampler AVOptions:\n", "AVFilter AVOptions:\n", "scale(2ref) AVOptions:\n",
                          "h264_metadata_bsf AVOptions:\n"})
        EXPECT_NE(full.out.find(f), std::string::npos) << f << titles(full.out);
    // The counter-check: plain -h must lack the filter class section, which shows that it is the
    // "full" argument that brings it in.
    const Printed basic = runCapturingOutput({"-h"});
    EXPECT_EQ(basic.out.find("AVFilter AVOptions:"), std::string::npos);
}

}  // namespace
}  // namespace fftools::test
