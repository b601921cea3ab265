// FFmpeg's libraries are not loaded with the program: the first movie written (or read) loads
// them. Checked in a fresh process of its own, whose maps show what it has loaded.
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "MovieWriter.h"
#include "TemporaryFolder.h"

namespace {

bool IsMapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + library) != std::string::npos)
            return true;
    return false;
}

// Exits with 0 when libavformat came only with the first movie written, else with the step
// that found it wrong.
[[noreturn]] void WriteTheFirstMovieAndExit() {
    if (IsMapped("libavformat.so") || IsMapped("libavcodec.so"))
        _exit(1);
    TemporaryFolder folder;
    OSErr error = paramErr;
    std::unique_ptr<MovieWriter> writer =
        MovieWriter::Create(folder.PathOf("first.mov").c_str(), 16, 16, &error);
    if (!writer || error != noErr)
        _exit(2);
    writer.reset();
    _exit(IsMapped("libavformat.so") ? 0 : 3);
}

TEST(FFmpegLibrariesDeathTest, TheFirstMovieWrittenLoadsFFmpegAndTheStartDoesNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing loaded before
    EXPECT_EXIT(WriteTheFirstMovieAndExit(), testing::ExitedWithCode(0), "")
        << "1: loaded at the start; 2: the movie was not written; 3: not loaded by it";
}

} // namespace
