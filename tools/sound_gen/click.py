"""The button click: a soft "tock", like a jade counter set down on wood.

A few damped resonances (a woody body and one faint, longer, glassy
partial) are struck by a rounded mallet, so the sound starts from zero
without a hard edge. It is faded to exact zero and has its mean removed so
that rapid repeated presses never thump.
"""

import math

from dsp import SR, Biquad, db_to_gain

LENGTH_SECONDS = 0.06

# (frequency Hz, amplitude, decay time constant s)
MODES = (
    (520.0, 0.35, 0.006),   # the thump of the wooden body
    (910.0, 1.00, 0.009),   # the main "tock"
    (2080.0, 0.40, 0.005),
    (3420.0, 0.12, 0.014),  # the faint jade ring
)


def render(rng, peak_db=-6.0):
    total = int(round(LENGTH_SECONDS * SR))
    strike = int(0.0012 * SR)  # a soft mallet takes about a millisecond to press in
    out = [0.0] * total
    for freq, amp, tau in MODES:
        w = 2.0 * math.pi * freq / SR
        for n in range(total):
            t = n / SR
            out[n] += amp * math.exp(-t / tau) * math.sin(w * n)

    # A touch of contact noise, dark and very short.
    noise = Biquad.lowpass(3000.0).run([rng.uniform(-1.0, 1.0) for _ in range(total)])
    for n in range(total):
        out[n] += 0.08 * math.exp(-n / (0.0015 * SR)) * noise[n]

    window = [1.0] * total
    for n in range(strike):
        window[n] = 0.5 - 0.5 * math.cos(math.pi * n / strike)
    fade = int(0.02 * SR)
    for n in range(fade):
        window[total - fade + n] = 0.5 + 0.5 * math.cos(math.pi * (n + 1) / fade)
    out = [v * w for v, w in zip(out, window)]

    # Remove the mean through the window itself so the ends stay at zero.
    mean = sum(out) / total
    weight = sum(window) / total
    out = [v - mean * w / weight for v, w in zip(out, window)]

    top = max(abs(v) for v in out)
    gain = db_to_gain(peak_db) / top
    out = [v * gain for v in out]
    out[0] = 0.0
    out[-1] = 0.0
    return out
