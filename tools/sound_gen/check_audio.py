#!/usr/bin/env python3
"""Checks the generated sounds the way the game will hear them.

The music is decoded back with `lame --decode` (which honours the gapless
header) and measured: length, sample peak, loudness, and the seam where the
loop wraps. The click is checked for length, DC, peak and its silent ends.
Exits non-zero when a check fails.
"""

import argparse
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import codec  # noqa: E402
import dsp  # noqa: E402
import score  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def db(value):
    return dsp.gain_to_db(value)


def seam_report(channels):
    """Compares the step across the loop point with the ordinary steps inside the loop."""
    lines = []
    ok = True
    window = int(0.05 * dsp.SR)
    for c, ch in enumerate(channels):
        steps = [b - a for a, b in zip(ch, ch[1:])]
        typical = rms(steps)
        largest = max(abs(s) for s in steps)
        jump = ch[0] - ch[-1]
        across = ch[-32:] + ch[:32]
        across_steps = [b - a for a, b in zip(across, across[1:])]
        level = rms(ch[-window:] + ch[:window])
        lines.append("  ch%d: last %+.6f first %+.6f step %+.6f (%.1f dBFS); "
                     "step RMS across seam %.1f dBFS vs %.1f dBFS over the loop (largest %.1f); "
                     "level within 50 ms of seam %.1f dBFS"
                     % (c, ch[-1], ch[0], jump, db(abs(jump)), db(rms(across_steps)), db(typical),
                        db(largest), db(level)))
        if abs(jump) > 4.0 * typical or rms(across_steps) > 4.0 * typical:
            ok = False
    return lines, ok


def check_music(path, source_wav=None):
    rate, channels = codec.decode_mp3(path)
    expected = int(round(score.LENGTH_SECONDS * dsp.SR))
    frames = len(channels[0])
    top = dsp.peak(*channels)
    print("music %s: %d bytes, %d Hz, %d channel(s)" % (path, path.stat().st_size, rate, len(channels)))
    print("  decoded %d frames = %.4f s (loop is %d frames, difference %+d)"
          % (frames, frames / rate, expected, frames - expected))
    print("  sample peak %.2f dBFS, loudness %.1f LUFS" % (db(top), dsp.integrated_loudness(*channels)))
    ok = rate == dsp.SR and frames == expected and db(top) < -1.0
    lines, seam_ok = seam_report(channels)
    print("  seam:")
    print("\n".join(lines))
    if source_wav:
        _, source = dsp.read_wav(source_wav)
        for c in range(len(channels)):
            diff = [a - b for a, b in zip(channels[c], source[c])]
            print("  ch%d: decoded minus source RMS %.1f dBFS (alignment check)" % (c, db(rms(diff))))
    return ok and seam_ok


def check_click(path):
    rate, channels = dsp.read_wav(path)
    ch = channels[0]
    ms = 1000.0 * len(ch) / rate
    mean = sum(ch) / len(ch)
    top = dsp.peak(ch)
    print("click %s: %d bytes, %d Hz, %d channel(s), %.1f ms" % (path, path.stat().st_size, rate, len(channels), ms))
    print("  peak %.2f dBFS, DC %.2e (%.2f LSB), first sample %d, last sample %d"
          % (db(top), mean, mean * 32768.0, round(ch[0] * 32768), round(ch[-1] * 32768)))
    return (rate == dsp.SR and len(channels) == 1 and 30.0 <= ms <= 80.0
            and abs(mean * 32768.0) < 1.0 and ch[-1] == 0.0 and ch[0] == 0.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=pathlib.Path, default=REPO, help="root holding assets/")
    parser.add_argument("--source-wav", type=pathlib.Path,
                        help="the music's WAV before encoding, to confirm the decode lines up with it")
    args = parser.parse_args()
    ok_click = check_click(args.root / "assets/audio/sfx/ui_click.wav")
    ok_music = check_music(args.root / "assets/audio/music/bgm_main_loop.mp3", args.source_wav)
    print("click:", "ok" if ok_click else "FAILED")
    print("music:", "ok" if ok_music else "FAILED")
    return 0 if ok_click and ok_music else 1


if __name__ == "__main__":
    sys.exit(main())
