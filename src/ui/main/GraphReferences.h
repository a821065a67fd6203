// The process-wide references of the join job's media objects: the editing timeline and the
// running job's graph. Empty at start; the join fills them when a job starts and empties them
// when it ends (the graph through JoinGraph::Release, its one way down). Only the
// user-interface thread touches them.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"
#include "src/media/join/JoinGraph.h"

extern ComPtr<IAMTimeline> g_timeline;
extern JoinGraph g_job;
