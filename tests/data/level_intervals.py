#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The interval of d at other levels than 95 % (tests/test_effect.cpp), with
# mpmath at 30 digits: the noncentralities that put the observed t at the
# (1 + level)/2 and (1 - level)/2 points of the noncentral t, times the
# standard error's factor. P(T <= t) is the normal's P(Z <= t S - ncp)
# averaged over S, the sample SD over sigma (chi over its degrees of freedom).
# Run: /usr/bin/python3 tests/data/level_intervals.py
import mpmath as mp

mp.mp.dps = 30


def s_density(df, s):
    x = df * s * s
    return 2 * s * df * mp.exp((df / 2 - 1) * mp.log(x) - x / 2 - (df / 2) * mp.log(2) -
                               mp.loggamma(df / 2))


def lower_tail(t, df, ncp):
    mode = mp.sqrt((df - 1) / df)
    return mp.quad(lambda s: s_density(df, s) * mp.ncdf(t * s - ncp),
                   [0, mode / 2, mode, 2 * mode, 4 * mode, mp.inf])


def ncp_at(t, df, p):  # P(T <= t) falls as ncp grows
    lo, hi = t - 30, t + 30
    for _ in range(110):
        mid = (lo + hi) / 2
        if lower_tail(t, df, mid) > p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def interval(t, df, k, level):
    a = (1 - mp.mpf(level)) / 2
    return [mp.nstr(ncp_at(t, df, 1 - a) * k, 15), mp.nstr(ncp_at(t, df, a) * k, 15)]


k2 = mp.sqrt(mp.mpf(1) / 20 + mp.mpf(1) / 20)
for level in ("0.90", "0.99", "0.999", "0.50"):
    print("two groups 20/20, d 0.5, level", level, interval(mp.mpf("0.5") / k2, 38, k2, level))
print("one group 3 (df 2), d 1.2, level 0.99",
      interval(mp.mpf("1.2") * mp.sqrt(3), 2, 1 / mp.sqrt(3), "0.99"))
