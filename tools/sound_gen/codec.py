"""Thin wrappers around the `lame` program, which encodes and decodes the music."""

import pathlib
import shutil
import subprocess
import sys
import tempfile

import dsp

BITRATE_KBPS = 160


def _lame():
    lame = shutil.which("lame")
    if lame is None:
        sys.exit("sound_gen: the `lame` program is needed (Debian package `lame`)")
    return lame


def encode_mp3(wav_path, mp3_path):
    # Constant bit rate with LAME's slowest, best quality search. lame writes
    # its Xing/LAME header by default; the header carries the encoder delay
    # and padding, which gapless decoders trim so the loop length is exact.
    subprocess.run([_lame(), "--quiet", "--noreplaygain", "-q", "0", "-b", str(BITRATE_KBPS), "--cbr",
                    "-m", "j", str(wav_path), str(mp3_path)], check=True)


def decode_mp3(mp3_path):
    """Returns (sample rate, channels) of the MP3 as a player hears it."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = pathlib.Path(tmp) / "decoded.wav"
        subprocess.run([_lame(), "--quiet", "--decode", str(mp3_path), str(wav)], check=True)
        return dsp.read_wav(wav)
