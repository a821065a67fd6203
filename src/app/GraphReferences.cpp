#include "src/app/GraphReferences.h"

ComPtr<IAMTimeline> g_timeline;
ComPtr<IRenderEngine> g_jobEngine;
ComPtr<IMediaControl> g_jobControl;
ComPtr<IMediaEventEx> g_jobEvents;
