// Reads the JSON source of a resource file: one entry per resource with its type, number,
// optional name and attributes, and its contents as a text, a text list, typed template
// fields or raw bytes.
#pragma once

#include <string>
#include <vector>

#include "ResourceFileWriter.h"

// false with a message naming the entry at fault.
bool ReadResourceSource(const std::string& sourceText, std::vector<BuiltResource>* resources,
                        std::string* error);
