/*
 * Checks SenoneLogWindow, which copies a senone score log's header and a range of whole frames
 * from a file into a string. It returns false, and the copy is not checked, when the header is
 * unusable or no whole frame falls in the range. Each log is written by hand: a text header that
 * must give n_sen, then a binary byte-order word, then the frames. A frame either lists every
 * senone's score, or gives a count, one-byte index steps and the scores of just those senones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "SenoneLogWindow.h"
#include "TempFolder.h"

using namespace lhengine;

namespace {

constexpr std::uint32_t kByteOrderMark = 0x11223344;

std::string Header(const std::string& fields)
{
    std::string header = "s3\n" + fields + "endhdr\n";
    // The mark is copied in the machine's own byte order, like every value AppendInt16 writes.
    header.append(reinterpret_cast<const char*>(&kByteOrderMark), sizeof kByteOrderMark);
    return header;
}

void AppendInt16(std::string& bytes, std::int16_t value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A frame where every one of the four senones was scored.
std::string FullFrame(std::int16_t first)
{
    std::string frame;
    // A count equal to n_sen (4) marks a full frame: 2 bytes of count plus four 2-byte scores, 10
    // bytes in all.
    AppendInt16(frame, 4);
    for (std::int16_t senone = 0; senone < 4; ++senone) {
        AppendInt16(frame, static_cast<std::int16_t>(first + senone));
    }
    return frame;
}

// A frame where two senones were scored: their index steps, then scores.
std::string PartFrame(std::int16_t first)
{
    std::string frame;
    AppendInt16(frame, 2);
    // Two one-byte index steps follow the count, then the two scores: 2 + 2 + 4 = 8 bytes.
    frame += '\1';
    frame += '\2';
    AppendInt16(frame, first);
    AppendInt16(frame, static_cast<std::int16_t>(first + 1));
    return frame;
}

} // namespace

TEST(SenoneLogWindow, KeepsTheHeaderAndTheFramesAsked)
{
    testsupport::TempFolder folder;
    const std::string header = Header("version 0.1\nmdef_file /model/mdef\nn_sen 4\nlogbase 1.000100\n");
    const std::string frames[] = {FullFrame(10), PartFrame(20), FullFrame(30)};
    const std::string log = header + frames[0] + frames[1] + frames[2];
    // A maxFrames of the largest int stands for no limit on the number of frames.
    constexpr int kAll = std::numeric_limits<int>::max();

    struct Case {
        const char* what;
        std::string file;
        int firstFrame;
        int maxFrames;
        bool found;
        std::string window;
    };
    const Case cases[] = {
        {"from the first frame", log, 0, kAll, true, log},
        {"after a frame of all senones", log, 1, kAll, true, header + frames[1] + frames[2]},
        {"after a frame of some senones", log, 2, kAll, true, header + frames[2]},
        {"two frames from the first", log, 0, 2, true, header + frames[0] + frames[1]},
        {"one frame from the second", log, 1, 1, true, header + frames[1]},
        {"more frames than the log holds", log, 1, 5, true, header + frames[1] + frames[2]},
        {"no frame", log, 0, 0, false, {}},
        {"past the last frame", log, 3, kAll, false, {}},
        {"before the first frame", log, -1, kAll, false, {}},
        // A log still being written ends in part of a frame.
        {"a last frame cut short", log + frames[0].substr(0, 5), 1, kAll, true, header + frames[1] + frames[2]},
        {"a last frame cut short in its count", log + frames[0].substr(0, 1), 0, kAll, true, log},
        {"only a frame cut short", header + frames[0].substr(0, 5), 0, kAll, false, {}},
        {"a frame cut short before the first asked", header + frames[0].substr(0, 5), 1, kAll, false, {}},
        {"no senone count", Header("version 0.1\n") + frames[0] + frames[1], 1, kAll, false, {}},
        {"no byte-order mark", "s3\nn_sen 4\nendhdr\n" + frames[0], 0, kAll, false, {}},
        {"no header", frames[0] + frames[1], 1, kAll, false, {}},
        {"more senones than the model has", header + FullFrame(10).replace(0, 1, "\7") + frames[1], 1, kAll, false, {}},
        {"an empty file", "", 0, kAll, false, {}},
    };
    for (const Case& test : cases) {
        const std::string path = folder.File("log");
        // The temporary stream is closed at the end of the statement, so the file is whole before
        // it is read, and trunc drops the previous case's bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << test.file;
        // Only checked when the call succeeds, so the failing cases say nothing about what is left
        // in window.
        std::string window = "left as it was";
        EXPECT_EQ(SenoneLogWindow(path, test.firstFrame, test.maxFrames, window), test.found) << test.what;
        if (test.found) {
            EXPECT_EQ(window, test.window) << test.what;
        }
    }
    std::string window;
    // A file that does not exist is reported as not found.
    EXPECT_FALSE(SenoneLogWindow(folder.File("missing"), 0, kAll, window));
}
