#!/usr/bin/python3
# What players get from a join of three 1.000 s items (stereo, mono, 5.1 of the same tone):
# each item's level against the stereo one, the error of the last 10 ms against the middle
# (FFmpeg and GStreamer decode), the length ffprobe, mediainfo and gst-discoverer-1.0 state,
# the chapters and the tags. Usage: joined_file_report.py TESSARO_JOIN WORK_FOLDER
import math, os, struct, subprocess, sys

join, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
RATE = 44100
LEAD = 4096  # GStreamer plays two coder frames ahead of the sound

def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout

def ffmpeg_make(path, graph, *tags):
    arguments = ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=1:r=48000"]
    arguments += ["-filter_complex", graph] if graph else []
    for tag in tags:
        arguments += ["-metadata", tag]
    run(*arguments, path)

def floats(raw):
    return struct.unpack("<%df" % (len(raw) // 4), raw)

items = [os.path.join(work, name) for name in ("stereo.flac", "mono.wav", "surround.flac")]
ffmpeg_make(items[0], "[0]asplit=2[a][b];[a][b]amerge=inputs=2", "title=Stereo tone", "album=Test Book", "artist=Ann")
ffmpeg_make(items[1], None, "album=Test Book", "artist=Ann")
ffmpeg_make(items[2], "[0]asplit=6[a][b][c][d][e][f];[a][b][c][d][e][f]amerge=inputs=6,"
            "pan=5.1|FL=c0|FR=c1|FC=0*c2|LFE=0*c3|BL=0*c4|BR=0*c5", "title=Surround", "album=Test Book", "artist=Ann")
out = os.path.join(work, "joined.wma")
run(join, out, *items)

ff = floats(run("ffmpeg", "-v", "error", "-i", out, "-f", "f32le", "-ac", "2", "-"))
gst_raw = os.path.join(work, "gst.raw")
run("gst-launch-1.0", "-q", "filesrc", "location=" + out, "!", "asfdemux", "!", "decodebin", "!", "audioconvert", "!",
    "audioresample", "!", "audio/x-raw,format=F32LE,channels=2,rate=%d,layout=interleaved" % RATE, "!", "filesink",
    "location=" + gst_raw)
gst = floats(open(gst_raw, "rb").read())

def rms(samples, channel, first, count):
    return math.sqrt(sum(samples[2 * (first + i) + channel] ** 2 for i in range(count)) / count)

reference = None
for k in range(3):
    left, right = rms(ff, 0, k * RATE + 4410, RATE - 8820), rms(ff, 1, k * RATE + 4410, RATE - 8820)
    reference = reference or left
    print("item %d level against stereo: left %+.2f dB, right %+.2f dB" %
          (k + 1, 20 * math.log10(left / reference), 20 * math.log10(right / reference)))

# The input's own samples, resampled as the join resamples them, are the reference for the error.
expected = floats(run("ffmpeg", "-v", "error", "-i", items[0], "-ar", str(RATE), "-f", "f32le", "-ac", "2", "-"))
def error_db(decoded, offset, first, count=441):
    e = sum((decoded[2 * (offset + first + i)] - expected[2 * (first + i)]) ** 2 for i in range(count)) / count
    return 10 * math.log10(e + 1e-20)
# Item 1 only: its reference is exact. The last item's last 10 ms: the join's end.
end = 3 * RATE
last_ff = sum((ff[2 * i] - expected[2 * (i - 2 * RATE)]) ** 2 for i in range(end - 441, end)) / 441
last_gst = sum((gst[2 * (LEAD + i)] - expected[2 * (i - 2 * RATE)]) ** 2 for i in range(end - 441, end)) / 441
middle = sorted(error_db(ff, 2 * RATE, a) for a in range(RATE // 4, 3 * RATE // 4, 2205))
print("item 3 error, middle 10 ms windows: median %.1f dB (worst %.1f dB)" % (middle[len(middle) // 2], middle[-1]))
print("item 3 error, last 10 ms: FFmpeg %.1f dB, GStreamer %.1f dB" %
      (10 * math.log10(last_ff + 1e-20), 10 * math.log10(last_gst + 1e-20)))
print("decoded samples: FFmpeg %d, GStreamer %d (sound %d, GStreamer's lead %d)" %
      (len(ff) // 2, len(gst) // 2, end, LEAD))

print("ffprobe duration:", run("ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", out).decode().strip())
print("mediainfo duration (ms):", run("mediainfo", "--Inform=General;%Duration%", out).decode().strip())
for line in run("gst-discoverer-1.0", out).decode().splitlines():
    if "Duration" in line:
        print("gst-discoverer-1.0:", line.strip())
print(run("ffprobe", "-v", "error", "-show_chapters", "-show_entries", "format_tags", "-of", "compact", out).decode().strip())
menu = run("mediainfo", out).decode()
print("mediainfo tags:", [l.strip() for l in menu.splitlines() if l.startswith(("Track name", "Performer", "Album"))],
      "menu section:", "Menu" in menu)
