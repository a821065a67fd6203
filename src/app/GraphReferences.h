// The process-wide references of the join job's media objects: the editing timeline, the
// render engine, and the graph's control and event interfaces. Empty at start; the join
// engine fills them when a job starts and empties them when it ends. Only the
// user-interface thread touches them.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/TimelineInterfaces.h"

extern ComPtr<IAMTimeline> g_timeline;
extern ComPtr<IRenderEngine> g_jobEngine;
extern ComPtr<IMediaControl> g_jobControl;
extern ComPtr<IMediaEventEx> g_jobEvents;
