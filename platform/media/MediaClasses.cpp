#include "platform/media/MediaClasses.h"

#include "platform/com/ComObject.h"
#include "platform/media/detect/MediaDetector.h"
#include "platform/media/devices/SystemDeviceEnum.h"
#include "platform/media/filters/AcmWrapper.h"
#include "platform/media/filters/CaptureGraphBuilder.h"
#include "platform/media/filters/FilePlaybackRecipe.h"
#include "platform/media/filters/FileWriter.h"
#include "platform/media/graph/FilterGraph.h"
#include "platform/media/timeline/RenderEngine.h"
#include "platform/media/timeline/Timeline.h"
// The render engine is made here, so the parts it holds must be complete here too.
#include "platform/media/timeline/TimelineSourceFilter.h"

namespace {

// The graph is made with the recipe RenderFile follows, which knows the concrete filters.
HRESULT CreateFilterGraph(REFIID iid, void** object)
{
    return MakeComObject<FilterGraph>(&FilePlaybackRecipe::Render)->QueryInterface(iid, object);
}

constexpr ClassEntry kMediaClasses[] = {
    {CLSID_FilterGraph, "FilterGraph", &CreateFilterGraph},
    {CLSID_AMTimeline, "AMTimeline", &CreateComInstance<Timeline>},
    {CLSID_RenderEngine, "RenderEngine", &CreateComInstance<RenderEngine>},
    {CLSID_CaptureGraphBuilder2, "CaptureGraphBuilder2", &CreateComInstance<CaptureGraphBuilder>},
    {CLSID_ACMWrapper, "ACMWrapper", &CreateComInstance<AcmWrapper>},
    {CLSID_FileWriter, "FileWriter", &CreateComInstance<FileWriter>},
    {CLSID_MediaDet, "MediaDet", &CreateComInstance<MediaDetector>},
    {CLSID_SystemDeviceEnum, "SystemDeviceEnum", &CreateComInstance<SystemDeviceEnum>},
};

} // namespace

std::span<const ClassEntry> MediaClassTable()
{
    return kMediaClasses;
}
