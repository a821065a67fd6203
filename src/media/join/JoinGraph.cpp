#include "src/media/join/JoinGraph.h"

void JoinGraph::Release()
{
    if (control) {
        control->Stop();
    }
    if (events) {
        events->SetNotifyWindow(0, 0, 0);
    }
    events.Reset();
    control.Reset();
    if (engine) {
        engine->ScrapIt();
    }
    engine.Reset();
}
