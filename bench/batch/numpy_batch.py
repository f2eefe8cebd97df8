#!/usr/bin/python3
"""The yardstick for vavtool batch: what a vectorised numpy script does per measurement file.

It decodes the pressure traces of each file (version 3 layout) and computes, for every
cylinder with a trace, p(ind), P(i), the correlation of the 200 ignition windows with the
ignition point they give, and the p(max) parabola around the highest sample: less than
ComputeAll does (no p(cmp), p(exp), fallbacks or fuel points), all in whole-array operations.

    /usr/bin/python3 bench/batch/numpy_batch.py FOLDER [--repeat N] [--show]

prints the time per file (best of N runs over the folder's *.vav files, one core: the
numerical library is held to one thread). Debian's python3-numpy is enough.
"""
import os

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("OMP_NUM_THREADS", "1")

import argparse  # noqa: E402
import glob  # noqa: E402
import time  # noqa: E402

import numpy as np  # noqa: E402

HEADER = 1953
RECORD = 234
TRACE = 3602
RAD_PER_TENTH = 0.0017453294444444442
PIND_FACTOR = 0.00008726649231985054

_weights = {}


def weights(rod, stroke, strokes):
    key = (rod, stroke, strokes)
    if key not in _weights:
        k = np.arange(3600)
        tenths = (2 * k - 1800) if strokes == 4 else (k - 1800)
        theta = tenths * RAD_PER_TENTH
        g = (rod / (stroke * 0.5)) ** 2
        s = np.sin(theta)
        _weights[key] = s + np.sin(2 * theta) / (2 * np.sqrt(g - s * s))
    return _weights[key]


_windows = {}


def ignition_x(strokes):
    """x_j = j - j^2/D over the 200 (or 100) windows of 40 samples, and its window sums."""
    if strokes not in _windows:
        sh = 1 if strokes == 4 else 0
        start, end, d = 1650 >> sh, 1850 >> sh, 3600 >> sh
        j = np.arange(start, end + 39, dtype=np.float64)
        x = np.lib.stride_tricks.sliding_window_view(j - j * j / d, 40)
        _windows[strokes] = (start, end, x, x.sum(axis=1), (x * x).sum(axis=1))
    return _windows[strokes]


def analyse(path):
    buf = open(path, "rb").read()
    if buf[:8] != b"DAZEV#30" or buf[8:10] not in (b"CL", b"DL"):
        return None
    head = np.frombuffer(buf, dtype="<u2", count=80, offset=0)
    n = int(head[40])
    strokes, rod, stroke, bore = (int(v) for v in head[75:79])
    strokes = 4 if strokes == 4 else 2
    has = np.frombuffer(buf, dtype=np.int8, count=n, offset=160) != 0
    rpm = np.array([int.from_bytes(buf[HEADER + RECORD * i:HEADER + RECORD * i + 2], "little")
                    for i in range(n)], dtype=np.float64)

    # Traces: one signed difference per sample, the last sample closing; s[k] = s[k+1] + d[k].
    raw = np.frombuffer(buf, dtype=np.uint8, count=n * TRACE,
                        offset=HEADER + RECORD * n).reshape(n, TRACE)
    last = raw[:, 3600].astype(np.int64) | (raw[:, 3601].astype(np.int64) << 8)
    suffix = np.cumsum(raw[:, 3599::-1].view(np.int8), axis=1, dtype=np.int64)[:, ::-1]
    s = np.empty((n, 3601), dtype=np.int64)
    s[:, :3600] = last[:, None] + suffix
    s[:, 3600] = last
    s &= 0xFFFF
    signed = np.where(s >= 0x8000, s - 0x10000, s).astype(np.float64)

    pind = s[:, :3600] @ weights(rod, stroke, strokes) * PIND_FACTOR
    if strokes == 4:
        pind *= 2
    pi = bore * bore * 3.141593 * 0.25 * pind.astype(np.float32) * rpm * stroke / (
        strokes * 0.5 * 6000000000.0)

    # Ignition: correlation of every window at once; the last window above 98 % before the
    # first below 0.5.
    start, end, x, sx, sxx = ignition_x(strokes)
    y = np.lib.stride_tricks.sliding_window_view(signed[:, start:end + 39], 40, axis=1)
    sy = y.sum(axis=2)
    syy = (y * y).sum(axis=2)
    sxy = np.einsum("cwj,wj->cw", y, x)
    a = syy - sy * sy * 0.025
    b = sxx - sx * sx * 0.025
    ab = a * b
    with np.errstate(invalid="ignore", divide="ignore"):
        r = np.where(ab > 0, (sxy - sx * sy * 0.025) / np.sqrt(np.abs(ab)), 0.0)
    below = r < 0.5
    stop = np.where(below.any(axis=1), below.argmax(axis=1), r.shape[1] - 1)
    passed = (r > 0.98) & (np.arange(r.shape[1]) <= stop[:, None])
    found = np.where(passed.any(axis=1), r.shape[1] - 1 - passed[:, ::-1].argmax(axis=1), -1)
    ignition = np.where(found >= 0, start + found + 33, 1800 >> (strokes // 4))

    # p(max): least-squares parabola over 100 / strokes samples each side of the highest one.
    half = 100 // strokes
    top = 100 + s[:, 100:7000 // strokes].argmax(axis=1)
    idx = np.clip(top[:, None] + np.arange(-half, half), 0, 3599)
    xs = idx.astype(np.float64)
    ys = np.take_along_axis(s, idx, axis=1).astype(np.float64)
    v = np.stack([np.ones_like(xs), xs, xs * xs], axis=2)
    c = np.linalg.solve(np.einsum("cki,ckj->cij", v, v), np.einsum("cki,ck->ci", v, ys))
    with np.errstate(invalid="ignore", divide="ignore"):
        vertex = -c[:, 1] / (2 * c[:, 2])
        pmax = c[:, 0] - c[:, 1] ** 2 * 0.25 / c[:, 2]
    return {"p(ind)": np.where(has, pind, 0), "P(i)": np.where(has, pi, 0),
            "ignition": ignition, "p(max)": pmax, "a(max)": vertex * strokes / 2 - 1800}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("folder")
    p.add_argument("--repeat", type=int, default=5)
    p.add_argument("--show", action="store_true", help="print the first file's results")
    a = p.parse_args()
    files = sorted(glob.glob(os.path.join(a.folder, "*.vav")))
    if not files:
        raise SystemExit("no *.vav files in " + a.folder)
    best = None
    for _ in range(a.repeat):
        t0 = time.process_time()
        for f in files:
            analyse(f)
        t = (time.process_time() - t0) / len(files)
        best = t if best is None else min(best, t)
    if a.show:
        for k, v in analyse(files[0]).items():
            print(k, np.array2string(np.asarray(v)[:4], precision=4))
    print(f"{len(files)} files, {best * 1e3:.2f} ms a file (CPU time, best of {a.repeat})")


if __name__ == "__main__":
    main()
