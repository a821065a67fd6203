#include "src/app/GraphReferences.h"

ComPtr<IAMTimeline> g_timeline;
JoinGraph g_job;
