#!/usr/bin/env python3
"""Writes the game's placeholder sounds: two short loopable tunes, an engine hum loop, the engine note's layers
(one loop per pitch, which the race crossfades by the car's speed), the effects (crash, boost, coin, a tyre squeal
and a horn for near misses) and three UI blips.

Each sound is a 16-bit mono WAV under assets/; with --mp3 (needs the `lame` encoder, Debian package lame)
an .mp3 copy is written beside it for the packaged load type. The output is the same on every run, so the
files are committed and this only runs again when a sound changes.

    python3 scripts/make-sounds.py --mp3
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def note(name):
    """Frequency of a note such as 'A4' or 'C#5'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        steps += 1
        rest = rest[1:]
    return 440.0 * 2 ** ((steps + 12 * (int(rest) - 4)) / 12)


def envelope(t, length, attack=0.01, release=0.08):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(rate, freq, length, shape="sine", volume=0.5):
    out = []
    for i in range(int(rate * length)):
        t = i / rate
        phase = (freq * t) % 1.0
        if shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "triangle":
            v = 4 * abs(phase - 0.5) - 1
        else:
            v = math.sin(2 * math.pi * phase)
        out.append(v * volume * envelope(t, length))
    return out


def mix_into(track, sound, start):
    for i, v in enumerate(sound):
        if start + i < len(track):
            track[start + i] += v


def tune(rate, bpm, melody, bass, lead_shape, bass_shape):
    """A loop of len(melody) beats: one melody note and one bass note per beat, none ringing past the end."""
    beat = 60.0 / bpm
    track = [0.0] * int(round(rate * beat * len(melody)))
    for i, (m, b) in enumerate(zip(melody, bass)):
        start = int(round(rate * beat * i))
        if m:
            mix_into(track, tone(rate, note(m), beat * 0.9, lead_shape, 0.30), start)
        if b:
            mix_into(track, tone(rate, note(b), beat * 0.95, bass_shape, 0.25), start)
    return track


def noise(length_samples, seed=12345):
    """Deterministic white noise from a small linear congruential generator."""
    x = seed
    out = []
    for _ in range(length_samples):
        x = (1103515245 * x + 12345) & 0x7FFFFFFF
        out.append(x / 0x3FFFFFFF - 1.0)
    return out


def crash(rate):
    length = 0.7
    n = int(rate * length)
    raw = noise(n)
    out, low = [], 0.0
    for i, v in enumerate(raw):
        t = i / rate
        low += 0.15 * (v - low)  # a dull rumble under the bright noise
        out.append((0.45 * v + 0.9 * low) * math.exp(-5 * t) * envelope(t, length, 0.002, 0.05))
    return out


def sweep(rate, f0, f1, length, shape="square", volume=0.35):
    out, phase = [], 0.0
    for i in range(int(rate * length)):
        t = i / rate
        freq = f0 + (f1 - f0) * t / length
        phase = (phase + freq / rate) % 1.0
        v = 1.0 if phase < 0.5 else -1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * phase)
        out.append(v * volume * envelope(t, length, 0.005, 0.05))
    return out


def hum(rate, base=55.0, periods=110):
    """An engine's low drone that loops without a click: whole periods of a buzzy base note and its octave, with a
    slow throb and a little rumble."""
    n = int(round(rate * periods / base))
    length = n / rate
    rumble, low = noise(n, seed=777), 0.0
    out = []
    for i in range(n):
        t = i / rate
        phase = (base * t) % 1.0
        saw = 2 * phase - 1
        octave = math.sin(2 * math.pi * 2 * base * t)
        throb = 0.8 + 0.2 * math.sin(2 * math.pi * 4 * t / length * round(length))
        low += 0.05 * (rumble[i] - low)
        out.append((0.25 * saw + 0.2 * octave + 0.6 * low) * throb)
    return out


def engine_note(rate, base, periods):
    """One layer of the engine note: a loop of whole periods of a buzzy base (a saw with its octave and a fifth
    above, and a sub an octave below), the same mix at every pitch so that neighbouring layers blend."""
    n = int(round(rate * periods / base))
    out = []
    for i in range(n):
        t = i / rate
        phase = (base * t) % 1.0
        saw = 2 * phase - 1
        octave = math.sin(2 * math.pi * 2 * base * t)
        fifth = math.sin(2 * math.pi * 3 * base * t)
        sub = math.sin(2 * math.pi * 0.5 * base * t)
        out.append(0.3 * saw + 0.25 * octave + 0.12 * fifth + 0.35 * sub)
    return out


# The engine note's layers: base frequencies a minor third apart, each loop about one second of whole periods
# (an even number, so the sub an octave below closes too).
ENGINE_LAYERS = [55.0, 65.4, 77.8, 92.5, 110.0, 130.8]


def tyre(rate, length=0.55):
    """A tyre squeal: a high resonant whine that wavers, over a hiss, swelling in and fading out."""
    n = int(rate * length)
    hiss, low = noise(n, seed=4242), 0.0
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        freq = 1500 + 180 * math.sin(2 * math.pi * 9 * t) + 120 * t
        phase = (phase + freq / rate) % 1.0
        low += 0.35 * (hiss[i] - low)
        whine = math.sin(2 * math.pi * phase) + 0.3 * math.sin(4 * math.pi * phase)
        swell = min(1.0, t / 0.06) * math.exp(-2.2 * t)
        out.append((0.55 * whine + 0.45 * (hiss[i] - low)) * swell * envelope(t, length, 0.005, 0.08))
    return out


def horn(rate, length=0.45):
    """A car horn: two buzzy notes a major third apart, held."""
    out = []
    for i in range(int(rate * length)):
        t = i / rate
        v = 0.0
        for f in (392.0, 494.0):
            phase = (f * t) % 1.0
            v += 0.5 * (2 * phase - 1) + 0.3 * (1.0 if phase < 0.5 else -1.0)
        out.append(v * 0.5 * envelope(t, length, 0.02, 0.06))
    return out


def blips(rate, freqs, each, volume=0.4, shape="sine"):
    out = []
    for f in freqs:
        out += tone(rate, f, each, shape, volume)
    return out


def sounds():
    menu_rate, race_rate, fx_rate = 22050, 32000, 22050
    return {
        "Music/menu_music": (menu_rate, tune(
            menu_rate, 100,
            ["E5", "G5", "B5", "G5", "D5", "F#5", "A5", "F#5"],
            ["C3", None, "G3", None, "D3", None, "A3", None],
            "triangle", "sine")),
        "Music/race_music": (race_rate, tune(
            race_rate, 140,
            ["A4", "C5", "E5", "A5", "G4", "B4", "D5", "G5"],
            ["A2", "A2", "A2", "A2", "G2", "G2", "G2", "G2"],
            "square", "triangle")),
        "Sounds/engine": (fx_rate, hum(fx_rate)),
        "Sounds/crash": (fx_rate, crash(fx_rate)),
        "Sounds/boost": (fx_rate, sweep(fx_rate, 220, 880, 0.5)),
        "Sounds/coin": (fx_rate, blips(fx_rate, [note("B5"), note("E6")], 0.08)),
        "Sounds/tyre": (fx_rate, tyre(fx_rate)),
        "Sounds/horn": (fx_rate, horn(fx_rate)),
        **{f"Sounds/engine_{i + 1}": (fx_rate, engine_note(fx_rate, f, 2 * round(f / 2)))
           for i, f in enumerate(ENGINE_LAYERS)},
        "UI/UISounds/ui_click": (fx_rate, tone(fx_rate, 1200, 0.04, "sine", 0.4)),
        "UI/UISounds/ui_logo_land": (fx_rate, sweep(fx_rate, 660, 110, 0.35, "sine", 0.5)),
        "UI/UISounds/ui_logo_land2": (fx_rate, blips(fx_rate, [note("C5"), note("G5"), note("C6")], 0.12, 0.35, "triangle")),
    }


def write_wav(path, rate, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = min(1.0, 0.9 / peak) * 32767
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(v * scale))) for v in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mp3", action="store_true", help="also write .mp3 copies with lame")
    parser.add_argument("--out", default=os.path.join(ROOT, "assets"), help="the assets folder")
    args = parser.parse_args()
    if args.mp3 and not shutil.which("lame"):
        sys.exit("make-sounds: --mp3 needs the lame encoder (apt-get install lame)")
    for name, (rate, samples) in sounds().items():
        wav = os.path.join(args.out, name + ".wav")
        os.makedirs(os.path.dirname(wav), exist_ok=True)
        write_wav(wav, rate, samples)
        print(f"{os.path.relpath(wav, ROOT)}: {len(samples) / rate:.3f} s at {rate} Hz")
        if args.mp3:
            mp3 = os.path.join(args.out, name + ".mp3")
            subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", "64", "--tt", os.path.basename(name),
                            "--tc", "Velora", wav, mp3], check=True)


if __name__ == "__main__":
    main()
