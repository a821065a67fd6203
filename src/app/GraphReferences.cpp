/*
 * Holds the process-wide editing timeline reference, empty until a job fills it.
 */
#include "src/app/GraphReferences.h"

ComPtr<IAMTimeline> g_timeline;
