// rsrc-build: compiles the JSON source of resources into a resource file.
//   rsrc-build SOURCE.json OUTPUT.rsrc
// The file written is read back through the platform's resource reader before the tool
// reports success.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ResourceFileWriter.h"
#include "ResourceManager.h"
#include "ResourceSource.h"

namespace {

bool ReadWholeFile(const char* path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    *text = contents.str();
    return !in.bad();
}

// Written beside the target and then renamed over it, so that a failed build never
// leaves a partial file behind.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::string partial = std::string(path) + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out && std::rename(partial.c_str(), path) == 0)
        return true;
    std::remove(partial.c_str());
    return false;
}

// The layout just written must open with the reader that the program uses.
bool ReadsBack(const std::vector<uint8_t>& bytes) {
    int16_t reference = OpenResFileFromMemory(bytes.data(), bytes.size());
    if (reference == -1)
        return false;
    CloseResFile(reference);
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "rsrc-build: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Fail("usage: rsrc-build SOURCE.json OUTPUT.rsrc");
    std::string source, error;
    if (!ReadWholeFile(argv[1], &source))
        return Fail(std::string("cannot read ") + argv[1]);
    std::vector<BuiltResource> resources;
    std::vector<uint8_t> file;
    if (!ReadResourceSource(source, &resources, &error) ||
        !LayOutResourceFile(std::move(resources), &file, &error))
        return Fail(std::string(argv[1]) + ": " + error);
    if (!ReadsBack(file))
        return Fail("the file laid out does not read back; this is a fault of the tool");
    if (!WriteWholeFile(argv[2], file))
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
