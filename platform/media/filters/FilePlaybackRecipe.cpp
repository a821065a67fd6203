/*
 * Builds a file's playback graph: a FileSourceFilter named after the file, then an audio renderer
 * and a video renderer for the streams the source offers. Every filter that stays in the graph is
 * recorded, so a file with nothing rendered can be removed again.
 */
#include "platform/media/filters/FilePlaybackRecipe.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/filters/AudioRenderer.h"
#include "platform/media/filters/FileSourceFilter.h"
#include "platform/media/filters/VideoRenderer.h"

#include <vector>

HRESULT FilePlaybackRecipe::Render(IFilterGraph& graph, const std::string& path)
{
    HRESULT hr = S_OK;
    ComPtr<FileSourceFilter> source = FileSourceFilter::Create(path, &hr);
    if (!source) {
        return hr;
    }
    const std::size_t slash = path.find_last_of('/');
    std::wstring name;
    // The name is the part after the last '/'. Each byte becomes one wchar_t, so "/media/clip.wav"
    // gives L"clip.wav".
    for (char c : path.substr(slash == std::string::npos ? 0 : slash + 1)) {
        name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    std::vector<ComPtr<IBaseFilter>> added;
    // Removes every recorded filter, the source included; it runs only when no renderer could be
    // connected.
    const auto undo = [&] {
        for (auto& filter : added) {
            graph.RemoveFilter(filter.Get());
        }
    };

    hr = graph.AddFilter(source.Get(), name.c_str());
    if (FAILED(hr)) {
        return hr;
    }
    added.emplace_back(source.Get());
    int rendered = 0;
    // A stream whose renderer cannot be connected is left out, its renderer removed again.
    const auto render = [&](BasePin* output, BaseFilter* renderer, LPCWSTR rendererName) {
        if (FAILED(graph.AddFilter(renderer, rendererName))) {
            return;
        }
        // The renderer's first pin is its input. A null type leaves the type to be agreed between
        // the two pins.
        if (FAILED(output->Connect(renderer->PinAt(0), nullptr))) {
            graph.RemoveFilter(renderer);
            return;
        }
        added.emplace_back(renderer);
        ++rendered;
    };
    if (BasePin* audio = source->AudioPin()) {
        render(audio, MakeComObject<AudioRenderer>().Get(), L"Audio Renderer");
    }
    if (BasePin* video = source->VideoPin()) {
        render(video, MakeComObject<VideoRenderer>().Get(), L"Video Renderer");
    }
    // Audio connected and video failing still counts as success; only zero renderers rolls back.
    if (rendered == 0) {
        undo();
        return VFW_E_CANNOT_RENDER;
    }
    return S_OK;
}
