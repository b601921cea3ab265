// Writes the movie fuzzer's seeds into the folder given: the test movies (four Motion JPEG
// frames as QuickTime and AVI, and frames at uneven times), made with the ffmpeg tool.
#include <cstdio>
#include <string>

#include "TestMovies.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: movie_seeds folder\n");
        return 2;
    }
    std::string folder = argv[1];
    bool made = MakeTestMovie(TestMovie::cFourColoursMov, folder + "/four.mov") &&
                MakeTestMovie(TestMovie::cFourColoursAvi, folder + "/four.avi") &&
                MakeTestMovie(TestMovie::cUnevenMov, folder + "/uneven.mov");
    return made ? 0 : 1;
}
