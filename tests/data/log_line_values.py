#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The significance in tests/test_resultwindow.cpp's saved log: the worked
# example (d = 1.125, 20 and 20 observations) as a two-sided t test, by
# mpmath (Debian's python3-mpmath) through the regularised incomplete beta.
from mpmath import mp, mpf, betainc, sqrt

mp.dps = 30
d, n_a, n_b = mpf("1.125"), 20, 20
t = d * sqrt(mpf(n_a * n_b) / (n_a + n_b))
df = n_a + n_b - 2
print("t =", t, " p =", betainc(mpf(df) / 2, mpf(1) / 2, 0, df / (df + t * t), regularized=True))
