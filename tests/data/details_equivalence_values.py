#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The equivalence test of the details window (tests/test_detailsform.cpp,
# "EquivalenceAsTheWindowShowsIt"): two one-sided t tests against bounds at
# alpha 0.05 each and the 90 % interval, with mpmath at 30 digits: the t
# distribution from the regularised incomplete beta, its quantile by root
# finding. Welch's standard error and Welch-Satterthwaite degrees of freedom
# where asked; d bounds converted with the test's SD (Student: pooled;
# Welch: sqrt((sA^2 + sB^2) / 2); one group: its own SD).
import mpmath as mp

mp.mp.dps = 30
alpha = mp.mpf("0.05")


def t_cdf(t, df):
    x = df / (df + t * t)
    tail = mp.betainc(df / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2
    return 1 - tail if t > 0 else tail


def t_quantile(p, df):
    return mp.findroot(lambda t: t_cdf(t, df) - p, mp.mpf(1.6))


def tost(diff, se, df, low, high):
    t1, t2 = (diff - low) / se, (diff - high) / se
    q = t_quantile(1 - alpha, df)
    return {"t1": t1, "p1": 1 - t_cdf(t1, df), "t2": t2, "p2": t_cdf(t2, df), "df": df,
            "ci": (diff - q * se, diff + q * se), "bounds": (low, high)}


def two_groups(ma, sa, na, mb, sb, nb, bound_d, welch):
    ma, sa, mb, sb, na, nb = map(mp.mpf, (ma, sa, mb, sb, na, nb))
    diff = ma - mb
    if welch:
        va, vb = sa**2 / na, sb**2 / nb
        se = mp.sqrt(va + vb)
        df = (va + vb) ** 2 / (va**2 / (na - 1) + vb**2 / (nb - 1))
        sd = mp.sqrt((sa**2 + sb**2) / 2)
    else:
        sd = mp.sqrt(((na - 1) * sa**2 + (nb - 1) * sb**2) / (na + nb - 2))
        se = sd * mp.sqrt(1 / na + 1 / nb)
        df = na + nb - 2
    b = mp.mpf(bound_d) * sd
    return tost(diff, se, df, -b, b)


def show(name, r):
    print(name)
    for key, value in r.items():
        print(" ", key, mp.nstr(value, 12) if not isinstance(value, tuple)
              else tuple(mp.nstr(v, 12) for v in value))


# 5.25/0.95/95 against 5.22/0.83/89, bounds d -0.43 to 0.43.
show("welch", two_groups("5.25", "0.95", 95, "5.22", "0.83", 89, "0.43", True))
show("student", two_groups("5.25", "0.95", 95, "5.22", "0.83", 89, "0.43", False))
# d = 0.2 in one group of 30 (SD 1), bounds d -0.5 to 0.5; raw = d.
n = mp.mpf(30)
show("one group", tost(mp.mpf("0.2"), 1 / mp.sqrt(n), n - 1, mp.mpf("-0.5"), mp.mpf("0.5")))


# Welch's and Student's two-sided tests (tests/test_detailsform.cpp,
# "WelchWhereBothSdsAreKnown").
def both(ma, sa, na, mb, sb, nb):
    ma, sa, mb, sb, na, nb = map(mp.mpf, (ma, sa, mb, sb, na, nb))
    va, vb = sa**2 / na, sb**2 / nb
    tw = (ma - mb) / mp.sqrt(va + vb)
    dfw = (va + vb) ** 2 / (va**2 / (na - 1) + vb**2 / (nb - 1))
    sd = mp.sqrt(((na - 1) * sa**2 + (nb - 1) * sb**2) / (na + nb - 2))
    ts = (ma - mb) / (sd * mp.sqrt(1 / na + 1 / nb))
    dfs = na + nb - 2
    print("  Welch t", mp.nstr(tw, 10), "df", mp.nstr(dfw, 10), "p",
          mp.nstr(2 * (1 - t_cdf(abs(tw), dfw)), 10))
    print("  Student t", mp.nstr(ts, 10), "df", dfs, "p",
          mp.nstr(2 * (1 - t_cdf(abs(ts), dfs)), 10))


print("5.25/0.95/95 against 5.22/0.83/89")
both("5.25", "0.95", 95, "5.22", "0.83", 89)
print("1.5/2/8 against 0/0.8/30")
both("1.5", "2", 8, "0", "0.8", 30)
