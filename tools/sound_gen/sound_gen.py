#!/usr/bin/env python3
"""Synthesizes the game's sounds and writes them where the game loads them.

    assets/audio/music/bgm_main_loop.mp3   the looping background music
    assets/audio/sfx/ui_click.wav          the button click

Deterministic: all randomness comes from generators with fixed seeds, so a
re-run produces the same samples. Encoding the music needs the `lame` program.
"""

import argparse
import pathlib
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import click  # noqa: E402
import codec  # noqa: E402
import dsp  # noqa: E402
import music  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]
MUSIC_PATH = pathlib.Path("assets/audio/music/bgm_main_loop.mp3")
CLICK_PATH = pathlib.Path("assets/audio/sfx/ui_click.wav")
MUSIC_SEED = 20240611
CLICK_SEED = 7
TARGET_LUFS = -16.0
PEAK_CEILING_DB = -1.5


def make_click(out_root):
    samples = click.render(random.Random(CLICK_SEED))
    pcm = dsp.to_pcm16([samples], random.Random(CLICK_SEED), dither=False)
    path = out_root / CLICK_PATH
    path.parent.mkdir(parents=True, exist_ok=True)
    dsp.write_wav(path, pcm, 1)
    print("click: %s (%.1f ms)" % (path, 1000.0 * len(samples) / dsp.SR))


def make_music(out_root, keep_wav=None):
    started = time.time()
    channels, stats = music.render(random.Random(MUSIC_SEED), TARGET_LUFS, PEAK_CEILING_DB)
    print("music: %.1f s rendered in %.0f s; %.1f LUFS, peak %.2f dBFS before encoding"
          % (len(channels[0]) / dsp.SR, time.time() - started, stats["lufs"], stats["peak_db"]))
    path = out_root / MUSIC_PATH
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = pathlib.Path(tmp) / "bgm_main_loop.wav"
        # The encoder changes the level slightly; measure the decoded file and
        # encode once more with the difference made up, so the numbers hold
        # for what the player actually hears.
        for attempt in range(2):
            dsp.write_wav(wav, dsp.to_pcm16(channels, random.Random(MUSIC_SEED + 1)), 2)
            codec.encode_mp3(wav, path)
            _, decoded = codec.decode_mp3(path)
            lufs = dsp.integrated_loudness(*decoded)
            top = dsp.gain_to_db(dsp.peak(*decoded))
            print("music: encoded %.1f LUFS, peak %.2f dBFS" % (lufs, top))
            correction = min(TARGET_LUFS - lufs, PEAK_CEILING_DB - top)
            if attempt == 1 or abs(correction) < 0.1:
                break
            gain = dsp.db_to_gain(correction)
            channels = [[v * gain for v in ch] for ch in channels]
        if keep_wav:
            shutil.copyfile(wav, keep_wav)
    print("music: %s" % path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=pathlib.Path, default=REPO,
                        help="root under which assets/ is written (default: the repository)")
    parser.add_argument("--only", choices=("music", "click"), help="make just one of the two sounds")
    parser.add_argument("--keep-wav", type=pathlib.Path,
                        help="also keep the music's 16-bit WAV before encoding (for checking)")
    args = parser.parse_args()
    if args.only != "music":
        make_click(args.out)
    if args.only != "click":
        make_music(args.out, args.keep_wav)


if __name__ == "__main__":
    main()
