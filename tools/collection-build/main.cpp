// collection-build: compiles one JSON source into one collection file.
//   collection-build [--big-endian | --little-endian] <source.json> <output>
// The byte order is the machine's unless a flag or the source's "byteOrder" ("big" or
// "little") chooses; the flag wins.
#include <cstring>
#include <iostream>
#include <string>

#include "CollectionBuild.h"

using namespace CollectionBuild;

namespace {

// Turns the command line into one call of a build function chosen by the source's "kind". main
// loads the source, lets OrderOfSource set the byte order, applies the flag over it, then looks up
// and runs the builder. The exit status is 2 for wrong usage, 1 for a failed load, check or build,
// and 0 for success.
int Usage() {
    std::cerr << "usage: collection-build [--big-endian | --little-endian] <source.json> "
                 "<output>\n";
    return 2;
}

// Leaves *order as it was when the key is absent, so the default in Options stands.
bool OrderOfSource(const Source& source, UUReader::ByteOrder* order) {
    if (!source.document.contains("byteOrder"))
        return true;
    std::string text;
    if (!GetText(source, source.document, "byteOrder", &text))
        return false;
    if (text != "big" && text != "little")
        return Fail(source.Where(), "\"byteOrder\" is neither \"big\" nor \"little\"");
    *order = text == "big" ? UUReader::cBigEndian : UUReader::cLittleEndian;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* flag = nullptr;
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0)
        flag = argv[first++];
    // With a flag, first is 2, so four arguments including the program name leave the two paths.
    if (argc - first != 2)
        return Usage();
    if (flag && std::strcmp(flag, "--big-endian") != 0 && std::strcmp(flag, "--little-endian") != 0)
        return Usage();
    Source source;
    Options options;
    options.output = argv[first + 1];
    if (!source.Load(argv[first]) || !OrderOfSource(source, &options.byteOrder))
        return 1;
    // Applied after OrderOfSource so that the flag overrides the source. A malformed "byteOrder"
    // has already ended the run by then, even when a flag is given.
    if (flag)
        options.byteOrder =
            std::strcmp(flag, "--big-endian") == 0 ? UUReader::cBigEndian : UUReader::cLittleEndian;
    std::string kind;
    if (!GetText(source, source.document, "kind", &kind))
        return 1;
    BuildFunction build = FindKind(kind);
    if (!build) {
        Fail(source.Where(), "unknown kind \"" + kind + "\"");
        return 1;
    }
    return build(source, options) ? 0 : 1;
}
