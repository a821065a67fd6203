// The process-wide references of the running preview: its render engine, the graph that
// engine built and the player that plays it. Empty at start; the Preview command fills them
// when a preview starts and empties them when it ends. Only the user-interface thread
// touches them. The timeline is the shared g_timeline.
#pragma once

#include "src/ui/preview/CPreviewPlayer.h"

#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/TimelineInterfaces.h"

#include <memory>

extern ComPtr<IRenderEngine> g_previewEngine;
extern ComPtr<IGraphBuilder> g_previewGraph;
extern std::unique_ptr<CPreviewPlayer> g_player;
