/*
 * Holds the single definition of the timeline reference the header declares.
 */
#include "src/ui/main/GraphReferences.h"

ComPtr<IAMTimeline> g_timeline;
