// The process-wide reference of the editing timeline the preview builds and plays. Empty at
// start; the preview fills it when it starts and empties it when it ends. A join keeps its own
// timeline and graph in its JoinJob. Only the user-interface thread touches it.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"

extern ComPtr<IAMTimeline> g_timeline;
