// Runs the collection builder on a JSON source written by the test, in a folder of the
// test's own, and hands back the file it made.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"
#include "CollectionBytes.h"

class CollectionBuilder {
public:
    // Writes the source under sourceName and builds output from it; true when the builder
    // succeeds.
    bool Build(const std::string& source, const std::string& output, bool bigEndian,
               const std::string& sourceName = "source.json") {
        WriteText(sourceName, source);
        std::string command = std::string("'") + VISTREL_COLLECTION_BUILD + "' " +
                              (bigEndian ? "--big-endian " : "--little-endian ") + "'" +
                              mFolder.PathOf(sourceName) + "' '" + mFolder.PathOf(output) +
                              "' 2>'" + mFolder.PathOf("errors.txt") + "'";
        return std::system(command.c_str()) == 0;
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(mFolder.PathOf(name)) << text;
    }
    std::vector<uint8_t> Bytes(const std::string& output) const {
        return ReadWholeFile(mFolder.PathOf(output));
    }
    std::string Errors() const {
        std::vector<uint8_t> bytes = ReadWholeFile(mFolder.PathOf("errors.txt"));
        return std::string(bytes.begin(), bytes.end());
    }
    bool IsValid() const { return mFolder.IsValid(); }

private:
    TemporaryFolder mFolder;
};
