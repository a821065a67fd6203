#!/usr/bin/python3
# What listeners get from a joined file in each player that is installed: three items (3 s,
# 20 s and 12.888 s of a quiet tone with a click every 0.5 s from each item's start, so
# chapters at 0, 3 and 23 s; the tone's pitch changes at every click, in a cycle of five, so a
# landing is known to the click, not only modulo the half second) joined with tessaro-join,
# then played through
#   FFmpeg (decoded to a file), GStreamer (decoded to a file; played in real time into a
#   PulseAudio null sink and recorded, RUNS times, each after the same sound as a WAV file
#   played the same way: what the sink and the recording lose by themselves on this machine),
#   VLC (its file output through transcode, and played at play speed into its audio-file
#   output).
# Per reader it prints where the first click lands (the sound's offset from the file's start;
# not known in real time), how much sound is missing and where (a click that comes early by
# the missing time, or the tone's end missing), and where seeks to a few times land (the
# chapter starts among them), as bench/seek_landing.py measures them.
# Usage: player_landing.py TESSARO_JOIN WORK_FOLDER [RUNS]
import math, os, shutil, signal, struct, subprocess, sys, time, wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import seek_landing  # noqa: E402

RATE = 44100
CLICK_EVERY = RATE // 2
TONE = 0.1
ITEMS = (3 * RATE, 20 * RATE, round(12.888 * RATE))
PITCHES = (300.0, 400.0, 500.0, 600.0, 700.0)  # the tone after the clicks k, k + 1, ...
SEEKS = (1.0, 3.0, 10.5, 23.0, 33.0)  # 3.0 and 23.0 are the chapter starts
AS_ROOT = os.geteuid() == 0

join, work = sys.argv[1], os.path.abspath(sys.argv[2])
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
os.makedirs(work, exist_ok=True)
# VLC refuses to run as root, and PulseAudio runs as the user it serves: both run as nobody then.
os.chmod(work, 0o777)


def as_user(arguments, env=None):
    if not AS_ROOT:
        return arguments
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    os.chmod(home, 0o777)
    extra = ["%s=%s" % pair for pair in (env or {}).items()]
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=" + home] + extra + arguments


def have(tool):
    return shutil.which(tool) is not None


def item_samples(frames, first_click):
    out = []
    for i in range(frames):
        pitch = PITCHES[(first_click + i // CLICK_EVERY) % len(PITCHES)]
        value = TONE * math.sin(2 * math.pi * pitch * i / RATE)
        out.append(0.9 if i % CLICK_EVERY == 0 else value)
    return out


def pitch_after(samples, at, count):
    """The index in PITCHES of the tone that sounds in samples[at:at + count]."""
    def power(f):
        w = 2 * math.cos(2 * math.pi * f / RATE)
        s1 = s2 = 0.0
        for x in samples[at:at + count]:
            s1, s2 = x + w * s1 - s2, s1
        return s1 * s1 + s2 * s2 - w * s1 * s2
    return max(range(len(PITCHES)), key=lambda k: power(PITCHES[k]))


def landing(samples, asked):
    """Seek error (ms, positive when the sound starts before `asked`): seek_landing's offset
    against the half-second grid, placed on the right click by the pitch that follows it."""
    modulo = seek_landing.landing(samples)
    first = next(i for i, x in enumerate(samples) if abs(x) > 0.5 * max(abs(y) for y in samples[:CLICK_EVERY + 200]))
    window = RATE // 20
    if first + 200 + window > len(samples):
        return modulo
    cycle = pitch_after(samples, first + 200, window)
    # Click k sounds at k / 2 s; of those followed by that pitch (2.5 s apart), the one that puts
    # the output's first sample nearest the time asked.
    candidates = [k for k in range(int(asked * 2) - 6, int(asked * 2) + 7) if k >= 0 and k % len(PITCHES) == cycle]
    click = min(candidates, key=lambda k: abs(k / 2.0 - first / RATE - asked))
    return (asked - (click / 2.0 - first / RATE)) * 1000.0


def write_wav(path, mono):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<hh", int(x * 32767), int(x * 32767)) for x in mono))


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, width, frames = w.getnchannels(), w.getsampwidth(), w.readframes(w.getnframes())
        if w.getframerate() != RATE or width != 2:
            raise SystemExit("%s: %d Hz, %d bytes a sample" % (path, w.getframerate(), width))
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [v / 32768.0 for v in values[::channels]]


def read_f32(path):
    data = open(path, "rb").read()
    return list(struct.unpack("<%df" % (len(data) // 4), data))


# The click positions (samples from the file's start) and the sound the join should hold.
reference, clicks, paths = [], [], []
for k, frames in enumerate(ITEMS):
    mono = item_samples(frames, len(clicks))
    clicks += [len(reference) + i for i in range(0, frames, CLICK_EVERY)]
    reference += mono
    paths.append(os.path.join(work, "item%d.wav" % (k + 1)))
    write_wav(paths[-1], mono)
joined = os.path.join(work, "joined.wma")
subprocess.run([join, joined] + paths, check=True)
os.chmod(joined, 0o644)


def analyse(samples, real_time):
    """First-click offset (ms, None in real time) and the missing sound: [(ms, where)]."""
    first = next((i for i, x in enumerate(samples) if abs(x) > 0.5), None)
    if first is None:
        return None, [("all", "no click found")]
    first = max(range(first, min(first + 20, len(samples))), key=lambda i: abs(samples[i]))
    missing, drift = [], 0
    # Which click that is, by the pitch after it: a player that starts late skips the first ones.
    heard = pitch_after(samples, first + 200, RATE // 20)
    if heard:
        # What sounds before that click is what was heard of the sound before it.
        onset = next(i for i, x in enumerate(samples) if abs(x) > 0.5 * TONE)
        lost = clicks[heard] - (first - onset)
        missing.append((lost * 1000.0 / RATE, "at the start (the first click heard is at %.1f s)"
                        % (clicks[heard] / RATE)))
        real_time = True  # the first sound is not at the output's start then
    first -= clicks[heard]
    last_heard = clicks[heard]
    for k, at in enumerate(clicks[heard + 1:], heard + 1):
        guess = first + at + drift
        lo, hi = max(guess - 2000, 0), min(guess + 2000, len(samples))
        if lo >= hi:
            missing.append((None, "output ends before the click at %.3f s" % (at / RATE)))
            return (None if real_time else first * 1000.0 / RATE), missing
        top = max(range(lo, hi), key=lambda i: abs(samples[i]))
        if abs(samples[top]) < 0.5:
            if max(abs(x) for x in samples[lo:]) < 0.5 * TONE:
                break  # the sound has ended: the tail below says how early
            missing.append((None, "click at %.3f s not heard" % (at / RATE)))
            continue
        step = top - guess
        if abs(step) > RATE // 2000:  # more than 0.5 ms
            kind = "missing" if step < 0 else "added"
            missing.append((abs(step) * 1000.0 / RATE, "%s between %.3f and %.3f s" %
                            (kind, clicks[k - 1] / RATE, at / RATE)))
        drift += step
        last_heard = at
    # The tail: the tone after the last click heard, 1 ms at a time, against the reference.
    offset = first + drift
    end = len(reference)
    window = RATE // 1000
    # The coder smears a click over a few ms: the tone is judged from 20 ms after it.
    good_until = last_heard + 20 * window
    for start in range(good_until, end - window + 1, window):
        if offset + start + window > len(samples):
            break
        error = sum((samples[offset + i] - reference[i]) ** 2 for i in range(start, start + window)) / window
        if error > (0.3 * TONE) ** 2 / 2:
            break
        good_until = start + window
    if end - good_until > window:
        missing.append(((end - good_until) * 1000.0 / RATE, "at the end"))
    return (None if real_time else first * 1000.0 / RATE), missing


def vlc_file_output(extra, out):
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(as_user(["cvlc", "-q", "--no-one-instance", "--play-and-exit"] + extra), check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(out) if os.path.exists(out) else []


def vlc_transcode(path, out, start=None, stop=None):
    extra = [path, "--sout", "#transcode{acodec=s16l}:std{access=file,mux=wav,dst=%s}" % out]
    if start is not None:
        extra += ["--start-time=%.3f" % start, "--stop-time=%.3f" % stop]
    return vlc_file_output(extra, out)


rows = []  # (reader, first ms, missing list, seeks)


def seek_column(function):
    results = []
    for t in SEEKS:
        try:
            results.append(landing(function(t), t))
        except Exception:  # noqa: BLE001 - one failed seek is one empty cell
            results.append(None)
    return results


# FFmpeg
if have("ffmpeg"):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", joined, "-f", "f32le", "-"], check=True,
                         capture_output=True).stdout
    samples = list(struct.unpack("<%df" % (len(raw) // 4), raw))[::2]
    rows.append(("FFmpeg, decoded",) + analyse(samples, False) +
                (seek_column(lambda t: seek_landing.ffmpeg_at(joined, t)),))
else:
    print("skipped: FFmpeg (ffmpeg not installed)")

# GStreamer to a file, and seeks
if have("gst-launch-1.0"):
    out = os.path.join(work, "gst.raw")
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + joined, "!", "decodebin", "!", "audioconvert",
                    "!", "audioresample", "!", "audio/x-raw,format=F32LE,channels=2,layout=interleaved,rate=%d" % RATE, "!", "filesink",
                    "location=" + out], check=True)
    try:
        import gi  # noqa: F401
        seeks = seek_column(lambda t: seek_landing.gstreamer_at(joined, t))
    except ImportError:
        print("GStreamer seeks skipped: python3-gst-1.0 not installed")
        seeks = [None] * len(SEEKS)
    rows.append(("GStreamer, decoded",) + analyse(read_f32(out)[::2], False) + (seeks,))
else:
    print("skipped: GStreamer (gst-launch-1.0 not installed)")

# GStreamer in real time through a PulseAudio null sink
pulse = None
if not (have("gst-launch-1.0") and have("pulseaudio") and have("parecord")):
    print("skipped: GStreamer in real time (needs pulseaudio, pulseaudio-utils and gstreamer1.0-pulseaudio)")
else:
    folder = os.path.join(work, "pulse")
    runtime = os.path.join(folder, "run")
    os.makedirs(runtime, exist_ok=True)
    os.chmod(folder, 0o777)
    if AS_ROOT:
        os.chown(runtime, 65534, 65534)
    os.chmod(runtime, 0o700)
    socket = os.path.join(folder, "native")
    pulse = subprocess.Popen(
        as_user(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                 "--use-pid-file=no", "-L", "module-null-sink sink_name=bench rate=%d channels=2" % RATE,
                 "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
                {"XDG_RUNTIME_DIR": runtime}), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, PULSE_SERVER="unix:" + socket)
    for _ in range(50):
        if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        print("skipped: GStreamer in real time (PulseAudio did not start)")
        pulse.terminate()
        pulse = None
    # The same sound as a WAV file, played the same way before each run: what the sink and the
    # recording lose by themselves on this machine.
    control = os.path.join(work, "reference.wav")
    write_wav(control, reference)

    def play_and_record(path, out):
        record = subprocess.Popen(["parecord", "--latency-msec=50", "-d", "bench.monitor", "--rate=%d" % RATE,
                                   "--channels=2", "--format=s16le", "--file-format=wav", out], env=env)
        time.sleep(1.0)
        subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + path, "!", "decodebin", "!",
                        "audioconvert", "!", "audioresample", "!", "pulsesink", "device=bench"], env=env, check=True)
        time.sleep(2.0)
        record.send_signal(signal.SIGINT)
        record.wait()
        return read_wav(out)

    # Silence played into the sink all the while, so the sink runs and its monitor delivers
    # before and after each playback.
    keep = subprocess.Popen(["pacat", "-p", "-d", "bench", "--raw", "--format=s16le", "--rate=%d" % RATE,
                             "--channels=2"], stdin=open("/dev/zero", "rb"), env=env)
    for run in range(runs if pulse else 0):
        rows.append(("GStreamer, real time, WAV %d" % (run + 1),) +
                    analyse(play_and_record(control, os.path.join(work, "control%d.wav" % run)), True) +
                    ([None] * len(SEEKS),))
        rows.append(("GStreamer, real time, run %d" % (run + 1),) +
                    analyse(play_and_record(joined, os.path.join(work, "pulse%d.wav" % run)), True) +
                    ([None] * len(SEEKS),))
    if pulse:
        keep.terminate()
        keep.wait()
        pulse.terminate()
        pulse.wait()

# VLC
if have("cvlc"):
    out = os.path.join(work, "vlc_sout.wav")
    samples = vlc_transcode(joined, out)
    seeks = seek_column(lambda t: vlc_transcode(joined, out, t, t + 0.6))
    rows.append(("VLC, file output",) + analyse(samples, False) + (seeks,))
    out = os.path.join(work, "vlc_played.wav")
    samples = vlc_file_output(["-A", "afile", "--audiofile-file", out, "--audiofile-format", "s16", joined], out)
    rows.append(("VLC, played (afile)",) + analyse(samples, False) + ([None] * len(SEEKS),))
else:
    print("skipped: VLC (cvlc not installed: vlc-bin, vlc-plugin-base)")

print()
print("joined file: %s, %.3f s of sound, chapters at 0, 3 and 23 s" % (joined, len(reference) / RATE))
print("seek error: ms, positive when the reader plays sound from before the time asked")
print("%-30s %12s  %-44s %s" % ("reader", "first sound", "sound missing",
                               "  ".join("%7s" % ("%gs" % t + ("*" if t in (3.0, 23.0) else "")) for t in SEEKS)))
for name, first, missing, seeks in rows:
    first_text = "n/a" if first is None else "%+.1f ms" % first
    lost = "none" if not missing else "; ".join(
        ("%.1f ms %s" % (ms, where)) if ms is not None else where for ms, where in missing)
    cells = "  ".join("%7s" % ("" if s is None else "%+.1f" % s) for s in seeks)
    print("%-30s %12s  %-44s %s" % (name, first_text, lost, cells))
print("* a chapter start")
