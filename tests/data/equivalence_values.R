# SPDX-License-Identifier: GPL-3.0-or-later
# Reference values for tests/test_effect.cpp: Welch's test, the equivalence
# test (two one-sided t tests) and d with the average variance (metafor's
# "SMDH"). The intervals of d at other levels: level_intervals.py.
# R 4.x with metafor; run: Rscript tests/data/equivalence_values.R
suppressMessages(library(metafor))
options(digits = 15)

# A sample with exactly the given mean and SD, so that t.test sees the summary.
sample_of <- function(m, s, n) { z <- scale(seq_len(n) %% 7 + sqrt(seq_len(n))); m + s * as.vector(z) }

show <- function(name, x) cat(name, ":", format(x, digits = 15), "\n")

groups <- list(
  list(name = "5.25/0.95/95 vs 5.22/0.83/89", m1 = 5.25, s1 = 0.95, n1 = 95, m2 = 5.22, s2 = 0.83, n2 = 89),
  list(name = "10/2/12 vs 8.5/5/30", m1 = 10, s1 = 2, n1 = 12, m2 = 8.5, s2 = 5, n2 = 30)
)
for (g in groups) {
  x <- sample_of(g$m1, g$s1, g$n1); y <- sample_of(g$m2, g$s2, g$n2)
  w <- t.test(x, y)
  show(paste(g$name, "Welch t, df, p"), c(w$statistic, w$parameter, w$p.value))
  st <- t.test(x, y, var.equal = TRUE)
  show(paste(g$name, "Student p"), st$p.value)
  for (eq in c(FALSE, TRUE)) {
    sd_bounds <- if (eq) sqrt(((g$n1 - 1) * g$s1^2 + (g$n2 - 1) * g$s2^2) / (g$n1 + g$n2 - 2)) else
      sqrt((g$s1^2 + g$s2^2) / 2)
    bound <- 0.43 * sd_bounds
    lo <- t.test(x, y, var.equal = eq, mu = -bound, alternative = "greater")
    hi <- t.test(x, y, var.equal = eq, mu = bound, alternative = "less")
    ci <- t.test(x, y, var.equal = eq, conf.level = 0.90)$conf.int
    show(paste(g$name, if (eq) "Student" else "Welch", "TOST d +/-0.43: raw bound, t1, p1, t2, p2, df, ci"),
         c(bound, lo$statistic, lo$p.value, hi$statistic, hi$p.value, lo$parameter, ci))
  }
  e <- escalc("SMDH", m1i = g$m1, sd1i = g$s1, n1i = g$n1, m2i = g$m2, sd2i = g$s2, n2i = g$n2)
  show(paste(g$name, "SMDH yi, vi"), c(e$yi, e$vi))
  for (level in c(90, 95, 99)) {
    s <- summary(e, level = level)
    show(paste(g$name, "SMDH interval at", level), c(s$ci.lb, s$ci.ub))
  }
}

# One group (paired differences): mean 0.12, SD 0.5, n 40, raw bounds -0.2, 0.25.
x <- sample_of(0.12, 0.5, 40)
lo <- t.test(x, mu = -0.2, alternative = "greater"); hi <- t.test(x, mu = 0.25, alternative = "less")
ci <- t.test(x, conf.level = 0.90)$conf.int
show("one group 0.12/0.5/40 raw -0.2 0.25: t1, p1, t2, p2, ci", c(lo$statistic, lo$p.value, hi$statistic, hi$p.value, ci))

# Two degrees of freedom: one group of 3, mean 0.1, SD 0.4, raw bounds -1, 1.
x <- sample_of(0.1, 0.4, 3)
lo <- t.test(x, mu = -1, alternative = "greater"); hi <- t.test(x, mu = 1, alternative = "less")
ci <- t.test(x, conf.level = 0.90)$conf.int
show("one group 0.1/0.4/3 raw -1 1: t1, p1, t2, p2, ci", c(lo$statistic, lo$p.value, hi$statistic, hi$p.value, ci))
