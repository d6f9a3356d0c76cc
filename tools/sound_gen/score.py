"""The main theme: eighteen bars at sixty beats a minute in the D gong mode
(D E F# A B), so one beat is one second and the loop is 72 seconds.

Positions are (bar, beat) with bars counted from 1. The loop breathes out at
its end (the drone fades, the last pluck is a quiet harmonic) and breathes in
at its start, so the point where it wraps is quiet and has no onset near it.
"""

BPM = 60.0
BEATS_PER_BAR = 4
BARS = 18
BEAT = 60.0 / BPM
LENGTH_SECONDS = BARS * BEATS_PER_BAR * BEAT


def at(bar, beat):
    return ((bar - 1) * BEATS_PER_BAR + beat) * BEAT


# Open voicings built from the mode (low, middle, upper, top).
CHORDS = {
    "D": ("D3", "A3", "D4", "F#4"),
    "A": ("A2", "E3", "A3", "B3"),
    "B": ("B2", "F#3", "B3", "D4"),
    "E": ("E3", "B3", "E4", "F#4"),
}

# Accompaniment figures: (beat, voice index, velocity).
FIGURES = {
    "open": ((0.5, 0, 0.66), (1.5, 1, 0.45), (2.0, 2, 0.40), (3.0, 3, 0.36), (3.5, 1, 0.34)),
    "flow": ((0.0, 0, 0.80), (1.0, 1, 0.50), (1.5, 2, 0.45), (2.5, 3, 0.40), (3.0, 1, 0.42)),
    "calm": ((0.0, 0, 0.72), (1.5, 2, 0.42), (2.0, 1, 0.40), (3.5, 3, 0.32)),
    "bass": ((0.0, 0, 0.62),),
}

ACCOMPANIMENT = (
    (1, "D", "open"), (2, "D", "flow"), (3, "D", "calm"), (4, "E", "calm"),
    (5, "B", "calm"), (6, "E", "flow"), (7, "D", "calm"), (8, "A", "calm"),
    (9, "B", "calm"), (10, "A", "flow"),
    (11, "D", "bass"), (12, "B", "bass"), (13, "E", "bass"), (14, "A", "bass"),
    (15, "A", "calm"), (16, "D", "flow"),
)

# The zither's own melody in bars 11-14: (bar, beat, note, velocity).
ZITHER_MELODY = (
    (11, 0.0, "A4", 0.74), (11, 1.0, "B4", 0.60), (11, 1.5, "D5", 0.62),
    (11, 2.0, "E5", 0.74), (11, 3.5, "D5", 0.55),
    (12, 0.0, "B4", 0.70), (12, 1.0, "A4", 0.55), (12, 1.5, "B4", 0.55), (12, 2.0, "F#4", 0.67),
    (13, 0.0, "E4", 0.60), (13, 0.5, "F#4", 0.55), (13, 1.0, "A4", 0.67),
    (13, 2.0, "B4", 0.60), (13, 2.5, "D5", 0.60), (13, 3.0, "E5", 0.70),
    (14, 0.0, "F#5", 0.74), (14, 1.5, "E5", 0.58), (14, 2.0, "D5", 0.65),
    (14, 3.0, "B4", 0.55), (14, 3.5, "A4", 0.53),
)

# A rising sweep over the strings leads into the zither's melody.
GLISS = ((10, 3.5), ("D4", "E4", "F#4", "A4", "B4", "D5"), 0.07, 0.30)

# The closing bars: light harmonics and one low string.
CODA = (
    (17, 0.0, "D3", 0.55, False),
    (17, 1.0, "A5", 0.30, True),
    (17, 2.5, "D6", 0.24, True),
    (17, 3.5, "E5", 0.20, True),
    (18, 2.0, "A2", 0.45, False),
)

# Flute phrases: each is one breath of (bar, beat, beats, note, velocity, grace).
FLUTE = (
    (
        (3, 0.0, 2.0, "A4", 0.70, None), (3, 2.0, 1.0, "B4", 0.66, None),
        (3, 3.0, 1.0, "D5", 0.72, None),
        (4, 0.0, 3.0, "E5", 0.80, "F#5"), (4, 3.0, 0.5, "D5", 0.66, None),
        (4, 3.5, 0.5, "B4", 0.62, None),
        (5, 0.0, 1.5, "A4", 0.68, None), (5, 1.5, 0.5, "B4", 0.60, None),
        (5, 2.0, 1.0, "A4", 0.62, None), (5, 3.0, 1.0, "F#4", 0.60, None),
        (6, 0.0, 3.5, "E4", 0.62, None),
    ),
    (
        (7, 0.0, 1.0, "F#4", 0.62, None), (7, 1.0, 1.0, "A4", 0.66, None),
        (7, 2.0, 1.5, "B4", 0.70, None), (7, 3.5, 0.5, "D5", 0.66, None),
        (8, 0.0, 1.0, "E5", 0.76, None), (8, 1.0, 1.0, "F#5", 0.80, "A5"),
        (8, 2.0, 1.0, "E5", 0.72, None), (8, 3.0, 1.0, "D5", 0.68, None),
        (9, 0.0, 2.0, "B4", 0.70, None), (9, 2.0, 1.0, "A4", 0.62, None),
        (9, 3.0, 1.0, "B4", 0.64, None),
        (10, 0.0, 3.25, "A4", 0.62, None),
    ),
    (
        (13, 2.0, 2.0, "A4", 0.48, None), (14, 0.0, 2.0, "B4", 0.50, None),
        (14, 2.0, 1.75, "A4", 0.46, None),
    ),
    (
        (15, 0.0, 1.0, "B4", 0.64, "D5"), (15, 1.0, 1.0, "A4", 0.62, None),
        (15, 2.0, 1.0, "F#4", 0.60, None), (15, 3.0, 1.0, "E4", 0.60, None),
        (16, 0.0, 3.5, "D4", 0.62, None),
    ),
)

# Drone: (bar, beat, seconds, notes, level, attack, release). The last one
# has faded before the loop wraps and the first one swells in after it.
PADS = (
    (1, 0.3, 34.0, ("D2", "A2", "D3"), 1.0, 5.0, 4.0),
    (9, 1.0, 17.0, ("B1", "F#2", "B2"), 0.9, 4.0, 4.0),
    (13, 0.0, 23.6, ("D2", "A2", "D3"), 1.0, 4.0, 8.0),
)
