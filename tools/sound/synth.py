#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/<name>.wav (16-bit mono, 22050 Hz).

Python 3 standard library only; the random source has a fixed seed, so every run
writes the same files. `python3 tools/sound/synth.py --check` only analyses the files
already written (peak level, length, and for the loops the jump across the seam).

Sounds: bg (stadium ambience with a soft pad, looped by the game), hit, six, wicket,
ending, wheel03 (ticking wheel, looped), wheelStop, starfall.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds"))
LOOPS = ("bg", "wheel03")


def secs(n):
    return int(round(n * RATE))


def silence(duration):
    return [0.0] * secs(duration)


def mix(dst, src, at=0.0, gain=1.0):
    i0 = secs(at)
    for i, v in enumerate(src):
        j = i0 + i
        if j >= len(dst):
            break
        dst[j] += v * gain
    return dst


def lowpass(x, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def bandpass(x, lo, hi):
    high = lowpass(x, hi)
    low = lowpass(x, lo)
    return [h - l for h, l in zip(high, low)]


def noise(rnd, duration):
    return [rnd.uniform(-1, 1) for _ in range(secs(duration))]


def tone(freq, duration, decay=None, partials=((1, 1.0),), attack=0.004, vibrato=0.0, glide=None):
    """A note: summed partials, a short attack and an exponential (or no) decay.
    glide: end frequency for a linear pitch slide."""
    n = secs(duration)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq if glide is None else freq + (glide - freq) * (i / max(1, n - 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        v = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            v += amp * math.sin(phase[k])
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out.append(v * env)
    # a short fade at the very end so no note stops on a step
    tail = min(n, secs(0.006))
    for i in range(tail):
        out[n - 1 - i] *= i / float(tail)
    return out


BELL = ((1, 1.0), (2.0, 0.45), (3.01, 0.22), (4.2, 0.12))
WOOD = ((1, 1.0), (1.58, 0.5), (2.41, 0.25))


def envelope(x, points):
    """Piecewise-linear gain over time: points = [(t, gain), ...]."""
    out = []
    for i, v in enumerate(x):
        t = i / RATE
        g = points[-1][1]
        for (t0, g0), (t1, g1) in zip(points, points[1:]):
            if t0 <= t < t1:
                g = g0 + (g1 - g0) * (t - t0) / (t1 - t0)
                break
        out.append(v * g)
    return out


def crowd(rnd, duration, brightness=1.0):
    """Many voices at once: band-limited noise with slowly wandering loudness."""
    n = noise(rnd, duration)
    body = bandpass(n, 250, 1400 * brightness)
    air = bandpass(noise(rnd, duration), 1500, 3500 * brightness)
    swell, g, out = 0.0, 1.0, []
    for i in range(len(body)):
        if i % 441 == 0:
            g = rnd.uniform(0.7, 1.3)
        swell += 0.002 * (g - swell)
        out.append((body[i] * 1.6 + air[i] * 0.5) * swell)
    return out


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def seamless(x, loop_len, fade):
    """Folds the material past loop_len back over the start, so sample loop_len-1 runs
    on into sample 0; then turns the loop to begin on a rising zero crossing."""
    L, F = secs(loop_len), secs(fade)
    y = list(x[:L])
    for i in range(F):
        w = i / float(F)
        y[i] = x[i] * w + x[L + i] * (1 - w)
    crossings = [z for z in range(1, L) if y[z - 1] < 0 <= y[z]]
    if not crossings:
        return y
    z = min(crossings, key=lambda i: abs(y[i - 1]) + abs(y[i]))
    return y[z:] + y[:z]


# the sounds ---------------------------------------------------------------

def hit(rnd):
    # a dry knock of leather on willow: a woody resonance, a click and a low thump
    out = silence(0.16)
    mix(out, tone(1150, 0.16, decay=0.018, partials=WOOD, attack=0.0008))
    mix(out, tone(190, 0.12, decay=0.03, attack=0.001), gain=0.6)
    click = bandpass(noise(rnd, 0.02), 1800, 6000)
    mix(out, envelope(click, [(0, 0), (0.001, 1), (0.02, 0)]), gain=1.4)
    return normalise(out, 0.9)


def six(rnd):
    # the crowd roars up while a bright brass-like arpeggio rings out
    out = silence(1.55)
    roar = envelope(crowd(rnd, 1.55, 1.3), [(0, 0), (0.18, 1), (1.0, 0.8), (1.55, 0)])
    mix(out, roar, gain=0.5)
    brass = ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15))
    for k, f in enumerate((523.25, 659.25, 783.99)):
        mix(out, tone(f, 0.2, decay=0.25, partials=brass, attack=0.01), at=0.05 + 0.1 * k, gain=0.35)
    mix(out, envelope(tone(1046.5, 0.9, partials=brass, attack=0.02, vibrato=0.004), [(0, 1), (0.6, 0.8), (0.9, 0)]), at=0.35, gain=0.4)
    mix(out, envelope(tone(523.25, 0.9, partials=brass, attack=0.02), [(0, 1), (0.6, 0.8), (0.9, 0)]), at=0.35, gain=0.25)
    return normalise(out, 0.85)


def wicket(rnd):
    # stumps clatter (a few wooden knocks), then the crowd's low groan
    out = silence(1.05)
    for at, f in ((0.0, 820), (0.045, 1240), (0.1, 960), (0.19, 700), (0.3, 1100)):
        mix(out, tone(f * rnd.uniform(0.97, 1.03), 0.2, decay=0.04, partials=WOOD, attack=0.0008), at=at, gain=0.7)
    groan = []
    ph = [0.0, 0.0, 0.0]
    n = secs(0.8)
    for i in range(n):
        t = i / RATE
        f = 200 - 70 * (t / 0.8)
        v = 0.0
        for k, (m, a) in enumerate(((1, 1.0), (2, 0.5), (3, 0.25))):
            ph[k] += 2 * math.pi * f * m / RATE
            v += a * math.sin(ph[k])
        groan.append(v)
    murmur = bandpass(noise(rnd, 0.8), 150, 700)
    groan = [g * 0.5 + m * 1.5 for g, m in zip(lowpass(groan, 900), murmur)]
    mix(out, envelope(groan, [(0, 0), (0.15, 1), (0.55, 0.7), (0.8, 0)]), at=0.2, gain=0.5)
    return normalise(out, 0.85)


def ending(rnd):
    # victory jingle: a rising bell melody over a bass, ending on a held chord
    out = silence(2.1)
    melody = ((392.0, 0.0), (523.25, 0.16), (659.25, 0.32), (783.99, 0.48), (659.25, 0.64), (1046.5, 0.8))
    for f, at in melody:
        mix(out, tone(f, 0.6, decay=0.22, partials=BELL), at=at, gain=0.45)
    for f in (523.25, 659.25, 783.99, 1046.5):
        mix(out, envelope(tone(f, 1.1, partials=BELL, attack=0.01), [(0, 1), (0.4, 0.7), (1.1, 0)]), at=0.98, gain=0.28)
    for f, at, d in ((130.81, 0.0, 0.5), (196.0, 0.48, 0.5), (130.81, 0.98, 1.1)):
        mix(out, envelope(tone(f, d, partials=((1, 1.0), (2, 0.3)), attack=0.01), [(0, 1), (d, 0)]), at=at, gain=0.35)
    return normalise(out, 0.85)


def wheel03(rnd):
    # 0.6 s of six even ticks; each tick has died away long before the next, and the
    # loop ends after the last tail, so it repeats without a seam
    out = silence(0.6)
    for k in range(6):
        t = tone(2400, 0.04, decay=0.006, partials=WOOD, attack=0.0005)
        c = bandpass(noise(rnd, 0.01), 2000, 7000)
        mix(out, t, at=k * 0.1, gain=0.7)
        mix(out, envelope(c, [(0, 0), (0.0008, 1), (0.01, 0)]), at=k * 0.1, gain=0.6)
    return normalise(out, 0.7)


def wheel_stop(rnd):
    out = silence(0.9)
    mix(out, tone(1318.5, 0.9, decay=0.28, partials=BELL))
    mix(out, tone(1975.5, 0.9, decay=0.2, partials=BELL), gain=0.4)
    mix(out, tone(659.25, 0.5, decay=0.15, partials=WOOD), gain=0.3)
    return normalise(out, 0.85)


def starfall(rnd):
    # a cascade of high chimes drifting down, with a sprinkle of tiny sparkles
    out = silence(1.3)
    scale = (2093.0, 1760.0, 1567.98, 1318.51, 1174.66, 1046.5, 880.0, 783.99)
    for k, f in enumerate(scale):
        mix(out, tone(f, 0.5, decay=0.12, partials=BELL), at=k * 0.08, gain=0.5)
    for _ in range(22):
        at = rnd.uniform(0, 0.95)
        mix(out, tone(rnd.uniform(3000, 5200), 0.08, decay=0.02), at=at, gain=rnd.uniform(0.08, 0.2))
    return normalise(out, 0.8)


def bg(rnd):
    # 10 s: a murmuring crowd under a slow, quiet pad (C, Am, F, G; 2.5 s each)
    loop, fade = 10.0, 0.6
    total = loop + fade
    out = silence(total)
    mix(out, crowd(rnd, total, 0.8), gain=0.35)
    chords = ((261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66))
    pad = ((1, 1.0), (2, 0.18), (3, 0.05))
    step = 2.5
    k = 0
    while k * step < total:
        start = k * step - 0.4
        for f in chords[k % 4]:
            note = tone(f, step + 1.0, partials=pad, attack=0.001, vibrato=0.002)
            note = envelope(note, [(0, 0), (0.6, 1), (step + 0.2, 0.8), (step + 1.0, 0)])
            if start < 0:
                note = note[secs(-start):]
                mix(out, note, at=0, gain=0.12)
            else:
                mix(out, note, at=start, gain=0.12)
        bass = envelope(tone(chords[k % 4][0] / 2, step + 0.6, partials=pad, attack=0.001), [(0, 0), (0.3, 1), (step, 0.7), (step + 0.6, 0)])
        if start < 0:
            mix(out, bass[secs(-start):], at=0, gain=0.1)
        else:
            mix(out, bass, at=start, gain=0.1)
        k += 1
    return normalise(seamless(out, loop, fade), 0.35)


SOUNDS = {"bg": bg, "hit": hit, "six": six, "wicket": wicket, "ending": ending,
          "wheel03": wheel03, "wheelStop": wheel_stop, "starfall": starfall}


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples))


def check():
    ok = True
    for name in SOUNDS:
        path = os.path.join(OUT, name + ".wav")
        with wave.open(path) as w:
            assert w.getframerate() == RATE and w.getsampwidth() == 2 and w.getnchannels() == 1, name
            data = w.readframes(w.getnframes())
        x = struct.unpack("<%dh" % (len(data) // 2), data)
        peak = max(abs(v) for v in x)
        rms = math.sqrt(sum(v * v for v in x) / float(len(x)))
        line = "%-10s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS  first %6d last %6d" % (
            name, len(x) / float(RATE), 20 * math.log10(max(1, peak) / 32767.0),
            20 * math.log10(max(1, rms) / 32767.0), x[0], x[-1])
        if peak >= 32767:
            ok = False
            line += "  CLIPS"
        if name in LOOPS:
            # the jump from the last sample back to the first, against the typical
            # step between neighbouring samples inside the loop
            steps = sorted(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
            typical = steps[len(steps) * 99 // 100]
            seam = abs(x[0] - x[-1])
            line += "  seam jump %d (99th pct step %d)" % (seam, typical)
            if seam > typical:
                ok = False
                line += "  SEAM"
        print(line)
    return ok


def main():
    if "--check" not in sys.argv:
        for name, make in SOUNDS.items():
            write(name, make(random.Random(1729)))
    sys.exit(0 if check() else 1)


if __name__ == "__main__":
    main()
