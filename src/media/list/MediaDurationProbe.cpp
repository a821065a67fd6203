/*
 * Builds a filter graph for the file with RenderFile, which chooses the decoders, then reads the
 * stop position through IMediaSeeking as the duration; the graph is never run. CoCreateInstance
 * needs COM initialized on the calling thread, as ParallelDurationProbe's workers do.
 */
#include "src/media/list/MediaDurationProbe.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/system/FileApi.h"

#include <vector>

bool MediaDurationProbe::Probe(const char* path, REFERENCE_TIME& duration)
{
    ComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)))) {
        return false;
    }
    std::vector<wchar_t> widePath(MAX_PATH, L'\0');
    // The path is converted with the ANSI code page into at most MAX_PATH wide characters; a
    // failed conversion leaves an empty string to pass on.
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.data(), static_cast<int>(widePath.size())) == 0) {
        widePath[0] = L'\0';
    }
    if (FAILED(graph->RenderFile(widePath.data(), nullptr))) {
        m_messages.ShowMessage(std::string("Cannot open ") + path +
                                   ". You need to install appropriate decoders.\nOr the file is corrupt.",
                               "Error");
        return false;
    }
    ComPtr<IMediaSeeking> seeking = graph.As<IMediaSeeking>();
    if (!seeking) {
        return false;
    }
    LONGLONG stop = 0;
    if (FAILED(seeking->GetStopPosition(&stop))) {
        return false;
    }
    duration = stop;
    return true;
}
