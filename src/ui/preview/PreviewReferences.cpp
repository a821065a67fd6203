/*
 * Defines the preview's shared references, each of which starts empty.
 */
#include "src/ui/preview/PreviewReferences.h"

ComPtr<IRenderEngine> g_previewEngine;
ComPtr<IGraphBuilder> g_previewGraph;
std::unique_ptr<CPreviewPlayer> g_player;
