// The contents of black-and-white cursors ('CURS') and colour cursors ('crsr'), drawn in the
// source as 16 rows of 16 characters.
#pragma once

#include "SourceChecker.h"

bool BuildCursor(Checker& c, const json& f, Bytes* data);
bool BuildColourCursor(Checker& c, const json& f, Bytes* data);
