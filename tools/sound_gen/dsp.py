"""Small signal-processing toolkit shared by the music and the click.

Everything works on plain Python lists of floats so the generator needs
nothing beyond the standard library. The music is a loop, so every filter
with memory is run "circularly": the end of the signal is fed in first as a
warm-up, which makes the filter state at the loop start equal to the state
at the loop end and leaves no seam.
"""

import math
import struct
import wave

SR = 44100


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def gain_to_db(gain):
    return 20.0 * math.log10(gain) if gain > 1e-12 else -240.0


def midi_to_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


_NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_to_midi(name):
    """'F#4' -> 66. Sharps only: the pentatonic scale used here needs no flats."""
    step = _NOTE_STEPS[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        step += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def smoothstep(x):
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return x * x * (3.0 - 2.0 * x)


def pan_gains(pan):
    """Equal-power pan, pan in [-1, 1]."""
    angle = (pan + 1.0) * math.pi / 4.0
    return math.cos(angle), math.sin(angle)


def mix_into(bus, signal, start, gain=1.0):
    """Adds signal into a loop-length bus at start, wrapping past the end."""
    n_bus = len(bus)
    pos = start % n_bus
    offset = 0
    remaining = len(signal)
    while remaining > 0:
        count = min(remaining, n_bus - pos)
        chunk = signal[offset:offset + count]
        bus[pos:pos + count] = [b + gain * s for b, s in zip(bus[pos:pos + count], chunk)]
        offset += count
        remaining -= count
        pos = 0


# ---------------------------------------------------------------- filters

class Biquad:
    """Direct form I biquad with RBJ cookbook designs."""

    def __init__(self, b0, b1, b2, a1, a2):
        self.coeffs = (b0, b1, b2, a1, a2)

    @classmethod
    def _make(cls, b0, b1, b2, a0, a1, a2):
        return cls(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0)

    @classmethod
    def lowpass(cls, freq, q=0.7071, sr=SR):
        w = 2.0 * math.pi * freq / sr
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        return cls._make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    @classmethod
    def highpass(cls, freq, q=0.7071, sr=SR):
        w = 2.0 * math.pi * freq / sr
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        return cls._make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    @classmethod
    def peaking(cls, freq, gain_db, q=1.0, sr=SR):
        a = 10.0 ** (gain_db / 40.0)
        w = 2.0 * math.pi * freq / sr
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        return cls._make(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a)

    @classmethod
    def highshelf(cls, freq, gain_db, q=0.7071, sr=SR):
        a = 10.0 ** (gain_db / 40.0)
        w = 2.0 * math.pi * freq / sr
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        sa = 2.0 * math.sqrt(a) * alpha
        return cls._make(a * ((a + 1) + (a - 1) * c + sa),
                         -2 * a * ((a - 1) + (a + 1) * c),
                         a * ((a + 1) + (a - 1) * c - sa),
                         (a + 1) - (a - 1) * c + sa,
                         2 * ((a - 1) - (a + 1) * c),
                         (a + 1) - (a - 1) * c - sa)

    def run(self, x):
        b0, b1, b2, a1, a2 = self.coeffs
        x1 = x2 = y1 = y2 = 0.0
        out = [0.0] * len(x)
        for i, v in enumerate(x):
            y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2 = x1
            x1 = v
            y2 = y1
            y1 = y
            out[i] = y
        return out


def run_circular(process, x, warmup):
    """Runs process over a loop so that its state wraps from end to start."""
    warmup = min(warmup, len(x))
    y = process(x[len(x) - warmup:] + x)
    return y[warmup:]


def filter_chain_circular(x, filters, warmup=SR):
    def process(sig):
        for f in filters:
            sig = f.run(sig)
        return sig
    return run_circular(process, x, warmup)


# ---------------------------------------------------------------- echo

def feedback_echo(x, delay, feedback):
    """y[n] = x[n] + feedback * y[n - delay], computed a delay-sized block at a time."""
    y = list(x)
    for start in range(delay, len(y), delay):
        end = min(start + delay, len(y))
        prev = y[start - delay:end - delay]
        y[start:end] = [a + feedback * b for a, b in zip(y[start:end], prev)]
    return y


# ---------------------------------------------------------------- reverb

class FdnReverb:
    """Eight-line feedback delay network with a Householder mix.

    Every delay is longer than the processing block, so each block is a
    handful of list comprehensions rather than a per-sample Python loop.
    Damping is a two-tap average in each line, which darkens the tail the
    way a wooden hall does.
    """

    DELAYS = (1433, 1601, 1867, 2053, 2251, 2399, 2617, 2797)

    def __init__(self, t60=3.2, damping=0.3, predelay=0.03):
        self.gains = [10.0 ** (-3.0 * d / (t60 * SR)) for d in self.DELAYS]
        self.damping = damping
        self.predelay = int(predelay * SR)
        self.block = min(self.DELAYS)

    def run(self, left, right):
        n = len(left)
        pad = [0.0] * self.predelay
        src_l = pad + left
        src_r = pad + right
        lines = [[0.0] * d for d in self.DELAYS]
        pos = [0] * len(lines)
        last = [0.0] * len(lines)
        out_l = [0.0] * (n + self.predelay)
        out_r = [0.0] * (n + self.predelay)
        count = len(lines)
        mix = 2.0 / count
        a = self.damping
        b = 1.0 - a
        for start in range(0, n, self.block):
            end = min(start + self.block, n)
            size = end - start
            taps = []
            for i, line in enumerate(lines):
                p = pos[i]
                d = len(line)
                if p + size <= d:
                    seg = line[p:p + size]
                else:
                    seg = line[p:] + line[:size - (d - p)]
                g = self.gains[i]
                prev = [last[i]] + seg[:-1]
                taps.append([g * (b * s + a * q) for s, q in zip(seg, prev)])
                last[i] = seg[-1]
            total = [sum(v) for v in zip(*taps)]
            in_l = src_l[start:end]
            in_r = src_r[start:end]
            for i, line in enumerate(lines):
                feed = in_l if i % 2 == 0 else in_r
                new = [t - mix * s + f for t, s, f in zip(taps[i], total, feed)]
                p = pos[i]
                d = len(line)
                if p + size <= d:
                    line[p:p + size] = new
                else:
                    first = d - p
                    line[p:] = new[:first]
                    line[:size - first] = new[first:]
                pos[i] = (p + size) % d
            # Alternate signs between taps so the two outputs decorrelate.
            out_l[start:end] = [(t0 - t2 + t4 - t6) * 0.5
                                for t0, t2, t4, t6 in zip(taps[0], taps[2], taps[4], taps[6])]
            out_r[start:end] = [(t1 + t3 - t5 - t7) * 0.5
                                for t1, t3, t5, t7 in zip(taps[1], taps[3], taps[5], taps[7])]
        return out_l[:n], out_r[:n]

    def run_circular(self, left, right, warmup_seconds=14.0):
        warm = min(int(warmup_seconds * SR), len(left))
        wl, wr = self.run(left[len(left) - warm:] + left, right[len(right) - warm:] + right)
        return wl[warm:], wr[warm:]


# ---------------------------------------------------------------- loudness

def integrated_loudness(left, right):
    """Gated, K-weighted loudness in LUFS (400 ms blocks, 75 % overlap)."""
    weighted = []
    for ch in (left, right):
        shelf = Biquad.highshelf(1681.97, 3.9998, q=0.7071)
        hp = Biquad.highpass(38.135, q=0.5003)
        weighted.append(hp.run(shelf.run(ch)))
    block = int(0.4 * SR)
    hop = block // 4
    powers = []
    for start in range(0, len(left) - block + 1, hop):
        p = 0.0
        for ch in weighted:
            seg = ch[start:start + block]
            p += sum(v * v for v in seg) / block
        powers.append(p)

    def lufs(p):
        return -0.691 + 10.0 * math.log10(p) if p > 0 else -240.0

    gated = [p for p in powers if lufs(p) > -70.0]
    if not gated:
        return -240.0
    relative = lufs(sum(gated) / len(gated)) - 10.0
    gated = [p for p in gated if lufs(p) > relative]
    return lufs(sum(gated) / len(gated))


def peak(*channels):
    return max(max(abs(v) for v in ch) for ch in channels)


# ---------------------------------------------------------------- files

def to_pcm16(channels, rng, dither=True):
    """Interleaves and quantizes to 16 bit with TPDF dither from a seeded generator."""
    frames = len(channels[0])
    count = len(channels)
    data = [0] * (frames * count)
    for c, ch in enumerate(channels):
        for i, v in enumerate(ch):
            noise = (rng.random() - rng.random()) if dither else 0.0
            s = int(round(v * 32767.0 + noise))
            data[i * count + c] = max(-32768, min(32767, s))
    return data


def write_wav(path, samples, channels):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def read_wav(path):
    """Returns (sample rate, list of channels as floats in [-1, 1])."""
    with wave.open(str(path), "rb") as w:
        count = w.getnchannels()
        rate = w.getframerate()
        if w.getsampwidth() != 2:
            raise ValueError("expected 16-bit PCM: %s" % path)
        raw = w.readframes(w.getnframes())
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    return rate, [[v / 32768.0 for v in values[c::count]] for c in range(count)]
