#!/usr/bin/python3
# Where seeks land in a joined file of clicks: the input has one click every 0.5 s, so the
# first click after a seek to a multiple of 0.5 s shows how far from the asked time the
# sound starts. Prints one line per reader and time: the landing error in ms, positive
# when the reader plays sound from before the asked time, negative when it starts late.
# Usage: seek_landing.py FILE.wma T1 T2 ...   (needs ffmpeg and python3-gst-1.0)
import struct, subprocess, sys

RATE = 44100
PERIOD = 22050

def landing(samples):
    """Offset (ms) of the first click in `samples` (mono floats) against the click grid."""
    head = samples[:3 * PERIOD]
    peak = max(abs(x) for x in head[:PERIOD + 200])
    first = next(i for i, x in enumerate(head) if abs(x) > 0.5 * peak)
    top = max(range(first, min(first + 20, len(head))), key=lambda i: abs(head[i]))
    offset = top if top < PERIOD / 2 else top - PERIOD
    return offset * 1000.0 / RATE

def ffmpeg_at(path, seconds):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-ss", str(seconds), "-i", path, "-t", "0.3", "-f", "f32le",
                          "-ac", "1", "-ar", str(RATE), "-"], check=True, capture_output=True).stdout
    return list(struct.unpack("<%df" % (len(raw) // 4), raw))

def gstreamer_at(path, seconds):
    import gi
    gi.require_version("Gst", "1.0")
    from gi.repository import Gst
    Gst.init(None)
    pipeline = Gst.parse_launch(
        "filesrc name=src ! asfdemux ! decodebin ! audioconvert ! audioresample ! "
        "audio/x-raw,format=F32LE,channels=1,rate=%d ! appsink name=sink sync=false" % RATE)
    pipeline.get_by_name("src").set_property("location", path)
    sink = pipeline.get_by_name("sink")
    pipeline.set_state(Gst.State.PAUSED)
    pipeline.get_state(Gst.CLOCK_TIME_NONE)
    pipeline.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE, int(seconds * Gst.SECOND))
    pipeline.get_state(Gst.CLOCK_TIME_NONE)
    pipeline.set_state(Gst.State.PLAYING)
    samples = []
    while len(samples) < 3 * PERIOD:
        sample = sink.emit("pull-sample")
        if sample is None:
            break
        buffer = sample.get_buffer()
        data = buffer.extract_dup(0, buffer.get_size())
        samples.extend(struct.unpack("<%df" % (len(data) // 4), data))
    pipeline.set_state(Gst.State.NULL)
    return samples

if __name__ == "__main__":
    path = sys.argv[1]
    for t in sys.argv[2:]:
        print("%-10s ffmpeg -ss %8s: %+7.2f ms" % (path.split("/")[-1], t, landing(ffmpeg_at(path, float(t)))))
        print("%-10s gstreamer  %8s: %+7.2f ms" % (path.split("/")[-1], t, landing(gstreamer_at(path, float(t)))))
