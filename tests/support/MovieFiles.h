// The test movies of the movie suites, made once per test program in a temporary folder,
// with files that are not movies beside them: a text file, an empty file, a QuickTime
// movie cut short, one whose sample description claims a width of 40000 pixels, and an AVI
// movie whose middle frames are overwritten.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "TemporaryFolder.h"
#include "TestMovies.h"
#include "UUDirectory.h"

class MovieFiles {
public:
    static MovieFiles& Get() {
        static MovieFiles files;
        return files;
    }
    bool IsValid() const { return mValid; }
    UUDirectory Folder() const {
        FSVolumeRefNum volume = 0;
        int32_t id = 0;
        EXPECT_EQ(noErr, FSGetDirectoryOfPOSIXPath(mFolder.Path().c_str(), &volume, &id));
        return UUDirectory(id, volume);
    }
    std::string PathOf(const std::string& name) const { return mFolder.PathOf(name); }

private:
    MovieFiles() {
        mValid = mFolder.IsValid() &&
                 MakeTestMovie(TestMovie::cFourColoursMov, PathOf("four.mov")) &&
                 MakeTestMovie(TestMovie::cFourColoursAvi, PathOf("four.avi")) &&
                 MakeTestMovie(TestMovie::cUnevenMov, PathOf("uneven.mov"));
        std::ofstream(PathOf("notes.mov")) << "Not a movie, only words.\n";
        std::ofstream(PathOf("empty.mov"));
        std::vector<char> mov = Read("four.mov");
        Write("cut.mov", std::vector<char>(mov.begin(), mov.begin() + long(mov.size() / 2)));
        // The width of the 'jpeg' sample description, 28 bytes after its type.
        size_t entry = std::string(mov.begin(), mov.end()).find("jpeg");
        if (entry != std::string::npos && entry + 30 <= mov.size()) {
            mov[entry + 28] = char(40000 >> 8);
            mov[entry + 29] = char(40000 & 0xFF);
        }
        Write("wide.mov", mov);
        std::vector<char> avi = Read("four.avi");
        for (size_t i = avi.size() / 3; i < avi.size() * 2 / 3; ++i)
            avi[i] = char(i * 7);
        Write("damaged.avi", avi);
    }
    std::vector<char> Read(const std::string& name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), {});
    }
    void Write(const std::string& name, const std::vector<char>& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary).write(bytes.data(), long(bytes.size()));
    }

    TemporaryFolder mFolder;
    bool mValid = false;
};
