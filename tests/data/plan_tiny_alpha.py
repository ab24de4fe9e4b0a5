#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The smallest size per group of a two-sided, two-group t test with d 0.5,
# power 0.8 and alpha 1e-300 (tests/test_plan.cpp, "a tiny alpha"), with
# mpmath at 60 digits: the central t quantile from the regularised incomplete
# beta, the noncentral t tails as the mean over the chi part of a normal tail.
import mpmath as mp

mp.mp.dps = 60
d, target, alpha, tails = mp.mpf("0.5"), mp.mpf("0.8"), mp.mpf("1e-300"), 2


def t_upper(df, c):  # P(T_df > c), c > 0
    return mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + c * c), regularized=True) / 2


def critical(df):
    p = alpha / tails
    lo, hi = mp.mpf(1), mp.mpf(200)
    for _ in range(400):  # bisection on log tail
        mid = (lo + hi) / 2
        if t_upper(df, mid) > p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def nct_upper(df, ncp, c):  # P(T'_(df, ncp) > c)
    # s = sqrt(V/df), V ~ chi2(df): density of s is 2 s df f_chi2(df s^2).
    def dens(s):
        v = df * s * s
        logf = (df / 2 - 1) * mp.log(v) - v / 2 - (df / 2) * mp.log(2) - mp.loggamma(df / 2)
        return 2 * s * df * mp.exp(logf)

    def integrand(s):
        return dens(s) * mp.ncdf(ncp - c * s)

    w = 1 / mp.sqrt(2 * df)
    pts = [max(mp.mpf("1e-30"), 1 - 40 * w)] + [1 + k * w for k in range(-20, 21, 2)] + [1 + 40 * w]
    return mp.quad(integrand, pts)


def power(n):
    df = 2 * n - 2
    ncp = d * mp.sqrt(mp.mpf(n) / 2)
    c = critical(df)
    lower = 1 - nct_upper(df, ncp, -c)  # P(T' < -c)
    return nct_upper(df, ncp, c) + lower


for n in (11836, 11837):
    print(n, mp.nstr(power(n), 15))
