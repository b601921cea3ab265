// The contents of texts, text lists, raw bytes and the window, dialog, control, item list,
// menu bar, menu and version templates, each written big-endian as the resource holds it.
#pragma once

#include <cstdint>

#include "SourceChecker.h"

bool BuildString(Checker& c, const json& field, Bytes* data);
bool BuildStrings(Checker& c, const json& field, Bytes* data);
bool BuildRawBytes(Checker& c, const json& field, Bytes* data);
bool BuildWindow(Checker& c, const json& f, Bytes* data);
bool BuildDialog(Checker& c, const json& f, Bytes* data);
bool BuildControl(Checker& c, const json& f, Bytes* data);
bool BuildItemList(Checker& c, const json& field, Bytes* data);
bool BuildMenuBar(Checker& c, const json& field, Bytes* data);
// The menu id defaults to the resource's number.
bool BuildMenu(Checker& c, const json& f, int16_t resourceID, Bytes* data);
bool BuildVersion(Checker& c, const json& f, Bytes* data);
