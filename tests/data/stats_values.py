#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The exact values behind tests/test_stats.cpp's StatsValues, by mpmath at 30
# digits (Debian's python3-mpmath): run it and compare with the table. Where a
# routine approximates on purpose (the log-gamma series, the critical t found by
# a search to 1e-5, the power by a normal approximation), the table pins the
# routine's own value and this script prints the exact one beside it, so the
# difference is visible.
from mpmath import mp, mpf, loggamma, erf, betainc, sqrt, pi, ncdf, erfinv, quad, inf, gamma

mp.dps = 30


def tcdf(t, df):
    t, df = mpf(t), mpf(df)
    x = df / (df + t * t)
    tail = betainc(df / 2, mpf(1) / 2, 0, x, regularized=True) / 2
    return 1 - tail if t > 0 else tail


def tquantile(p, df):
    return mp.findroot(lambda t: tcdf(t, df) - p, 2)


rows = [
    ("LNGAMMA(1)", loggamma(1)),
    ("LNGAMMA(2)", loggamma(2)),
    ("LNGAMMA(0.5)", loggamma(mpf(1) / 2)),
    ("ERF(0.5)", erf(mpf(1) / 2)),
    ("ERF(1)", erf(1)),
    ("ERF(2)", erf(2)),
    ("TDIST(1, 5)", tcdf(1, 5)),
    ("TDIST(-1, 5)", tcdf(-1, 5)),
    ("TDIST(2, 1)", tcdf(2, 1)),
    ("TDIST(3, 2)", tcdf(3, 2)),
    ("TDIST(2.086, 20)", tcdf(mpf("2.086"), 20)),
    ("TDIST(12.706, 1)", tcdf(mpf("12.706"), 1)),
    ("BETAI(2, 3, 0.4)", betainc(2, 3, 0, mpf("0.4"), regularized=True)),
    ("NORMDIST(1.96, 0, 1)", ncdf(mpf("1.96"))),
    ("NORMINV(0.975)", sqrt(2) * erfinv(2 * mpf("0.975") - 1)),
    ("NORMINV(0.025)", sqrt(2) * erfinv(2 * mpf("0.025") - 1)),
    ("t quantile 0.975, df 21 (TCRIT(21, .))", tquantile(mpf("0.975"), 21)),
    ("t quantile 0.975, df 30 (TCRIT(30, .))", tquantile(mpf("0.975"), 30)),
]
for name, value in rows:
    print(f"{name:42s} {mp.nstr(value, 16)}")
