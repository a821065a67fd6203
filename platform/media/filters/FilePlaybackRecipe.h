// FilePlaybackRecipe: what RenderFile builds for a file: a file source and, for each stream
// kind it offers (audio, video), a renderer connected to it. A stream whose renderer cannot
// be connected is left out; a file with no stream rendered leaves the graph as it was and
// fails with VFW_E_CANNOT_RENDER. The graph is handed the recipe when it is made, so the graph
// itself knows no concrete filter.
//
// Threads: the thread building the graph, through the graph's public building calls, with no
// graph lock held.
#pragma once

#include "platform/media/GraphInterfaces.h"

#include <string>

class FilePlaybackRecipe {
public:
    static HRESULT Render(IFilterGraph& graph, const std::string& path);
};
