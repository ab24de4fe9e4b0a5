#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The power of the equivalence test (two one-sided t tests at alpha each)
# for tests/test_plan.cpp, with mpmath at 40 digits: both tests reject when
# lower + c k S < mean < upper - c k S, c the upper alpha point of the
# central t (from the regularised incomplete beta), k the standard error's
# factor and S the sample SD over sigma, whose density is the chi
# distribution's over its degrees of freedom. The power is the mean's normal
# probability of that window integrated over S (Owen's Q).
# Run: /usr/bin/python3 tests/data/tost_values.py
import mpmath as mp

mp.mp.dps = 40


def t_upper(df, c):  # P(T_df > c), c > 0
    return mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + c * c), regularized=True) / 2


def bisect(f, lo, hi, steps=150):  # f rises from below 0 at lo to above 0 at hi
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(steps):
        mid = (lo + hi) / 2
        if f(mid) < 0:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def critical(df, alpha):
    return bisect(lambda c: alpha - t_upper(df, c), 0, 1000)


def s_density(df, s):  # S = sqrt(V / df), V chi-square with df degrees of freedom
    x = df * s * s
    return 2 * s * df * mp.exp((df / 2 - 1) * mp.log(x) - x / 2 - (df / 2) * mp.log(2) -
                               mp.loggamma(df / 2))


def power(df, k, effect, lower, upper, alpha):
    df, k, effect, lower, upper, alpha = map(mp.mpf, (df, k, effect, lower, upper, alpha))
    c = critical(df, alpha)
    closes = (upper - lower) / (2 * c * k)

    def f(s):
        a = (lower - effect + c * k * s) / k
        b = (upper - effect - c * k * s) / k
        return s_density(df, s) * (mp.ncdf(b) - mp.ncdf(a))

    # Split where the density and the window change fastest.
    mode = mp.sqrt((df - 1) / df) if df > 1 else mp.mpf("0.5")
    pts = sorted({mp.mpf(0), closes} | {p for p in (mode, mode / 2, mode * 1.5) if p < closes})
    return mp.quad(f, pts)


def two(n_a, n_b, effect, lower, upper, alpha=0.05):
    return power(n_a + n_b - 2, mp.sqrt(mp.mpf(1) / n_a + mp.mpf(1) / n_b), effect, lower, upper,
                 alpha)


def one(n, effect, lower, upper, alpha=0.05):
    return power(n - 1, 1 / mp.sqrt(n), effect, lower, upper, alpha)


def show(name, value):
    print(f"{name}: {mp.nstr(value, 15)}")


# Published example: true -4, SD 18, bounds +/-19.2, alpha 0.05.
d = mp.mpf(-4) / 18
b = mp.mpf("19.2") / 18
for n in (8, 15, 18, 19, 30, 50):
    show(f"two groups {n} per group, d -4/18, bounds +/-19.2/18", two(n, n, d, -b, b))

# Unequal sizes, asymmetric bounds.
show("two groups 20 and 35, d 0.1, bounds -0.5 0.6", two(20, 35, "0.1", "-0.5", "0.6"))
# a priori with ratio 2: nB = 2 nA, d 0, bounds +/-0.5, power 0.8
for n in range(40, 80):
    p = two(n, 2 * n, 0, "-0.5", "0.5")
    if p >= mp.mpf("0.8"):
        show(f"ratio 2, d 0, bounds +/-0.5: smallest nA {n}, power", p)
        show(f"  and nA {n - 1}", two(n - 1, 2 * (n - 1), 0, "-0.5", "0.5"))
        break

# Paired with r 0.6: d 0.1 and bounds +/-0.4 between the conditions, the
# test on the differences sees d / sqrt(2 (1 - r)).
scale = mp.sqrt(2 * (1 - mp.mpf("0.6")))
show("paired 30 pairs, r 0.6, d 0.1, bounds +/-0.4",
     one(30, mp.mpf("0.1") / scale, mp.mpf("-0.4") / scale, mp.mpf("0.4") / scale))
show("one group 25, d -0.2, bounds -0.6 0.4, alpha 0.025", one(25, "-0.2", "-0.6", "0.4", "0.025"))

# Edges: narrow bounds, wide bounds, a true effect at a bound, df 2.
show("narrow: two groups 10, d 0, bounds +/-0.05", two(10, 10, 0, "-0.05", "0.05"))
show("wide: two groups 20, d 0, bounds +/-3", two(20, 20, 0, -3, 3))
show("at a bound: two groups 1000, d 0.2, bounds +/-0.2", two(1000, 1000, "0.2", "-0.2", "0.2"))
show("df 2: one group 3, d 0, bounds +/-3", one(3, 0, -3, 3))
show("df 1: one group 2, d 0, bounds +/-1", one(2, 0, -1, 1))
show("df 2: two groups 2 and 2, d 0.5, bounds +/-4", two(2, 2, "0.5", -4, 4))


# The narrowest symmetric bound reaching power 0.8 at 50 per group, d 0 and
# d 0.1; and one group 40, d 0.
def narrowest(f):
    return bisect(lambda x: f(x) - mp.mpf("0.8"), "0.2", "1.5", 60)


show("narrowest bound, 50 per group, d 0", narrowest(lambda x: two(50, 50, 0, -x, x)))
show("narrowest bound, 50 per group, d 0.1", narrowest(lambda x: two(50, 50, "0.1", -x, x)))
show("narrowest bound, one group 40, d 0", narrowest(lambda x: one(40, 0, -x, x)))
