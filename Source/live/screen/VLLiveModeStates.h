// The live states after camera initialisation: the three modes' waiting, working and viewer
// states, and the two full-screen states.
#pragma once

#include "VLLiveCaptureStates.h"
#include "VLLiveFullScreenStates.h"
#include "VLLiveState.h"
#include "VLLiveViewerStates.h"
