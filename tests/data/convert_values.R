# Reference values for tests/test_meta_convert.cpp: each kind's g and var g
# from a study's reported figures. metafor 3.8.1's escalc where it has the
# rule; elsewhere the published formula, computed here in base R.
# Run: Rscript tests/data/convert_values.R
suppressMessages(library(metafor))
show <- function(name, yi, vi, d = NA, vd = NA)
  cat(sprintf("%-14s g %.15g  var %.15g  d %.15g  var d %.15g\n", name, yi, vi, d, vd))
J <- function(m) exp(lgamma(m / 2) - lgamma((m - 1) / 2)) / sqrt(m / 2)

# means: escalc SMD and SMDH
e <- escalc("SMD", m1i = 10.5, sd1i = 2.1, n1i = 20, m2i = 9.2, sd2i = 2.5, n2i = 22)
show("means", e$yi, e$vi)
e <- escalc("SMDH", m1i = 10.5, sd1i = 2.1, n1i = 20, m2i = 9.2, sd2i = 2.5, n2i = 22)
show("smdh", e$yi, e$vi)
e <- escalc("SMDH", m1i = 3, sd1i = 0.5, n1i = 8, m2i = 5, sd2i = 3, n2i = 30)
show("smdh2", e$yi, e$vi)
# t: escalc SMD with ti
e <- escalc("SMD", ti = 2, n1i = 12, n2i = 12); show("t 2 12 12", e$yi, e$vi)
e <- escalc("SMD", ti = -3.1, n1i = 30, n2i = 25); show("t -3.1 30 25", e$yi, e$vi)
# F(1, df): t = sign sqrt(F)
e <- escalc("SMD", ti = -sqrt(9.3), n1i = 15, n2i = 18); show("F 9.3 -", e$yi, e$vi)
# two-sided p: t = qt(1 - p/2, n1 + n2 - 2)
e <- escalc("SMD", ti = qt(1 - 0.03 / 2, 43), n1i = 20, n2i = 25); show("p 0.03", e$yi, e$vi)
e <- escalc("SMD", ti = -qt(1e-8 / 2, 58, lower.tail = FALSE), n1i = 30, n2i = 30)
show("p 1e-8 -", e$yi, e$vi)
# mean difference with 95 % CI (Cochrane Handbook 6.5.2.3), and with SE
se <- (5.9 - 0.5) / (2 * qt(0.975, 76))
e <- escalc("SMD", ti = 3.2 / se, n1i = 40, n2i = 38); show("md_ci", e$yi, e$vi)
e <- escalc("SMD", ti = 3.2 / 1.1, n1i = 40, n2i = 38); show("md_se", e$yi, e$vi)
# d and g with sizes
e <- escalc("SMD", di = 0.5, n1i = 20, n2i = 20); show("d 0.5", e$yi, e$vi)
g <- 0.5; show("g 0.5", g, 1 / 20 + 1 / 20 + g^2 / (2 * 40))
# 2x2: OR2DL and OR2DN (0.5 added to all cells where one is 0)
for (m in c("OR2DL", "OR2DN")) {
  e <- escalc(m, ai = 135, bi = 15, ci = 40, di = 10); show(m, e$yi, e$vi)
  e <- escalc(m, ai = 0, bi = 20, ci = 5, di = 15); show(paste(m, "zero"), e$yi, e$vi)
}
# pre/post: SMCR (pre-test SD) and SMCC (SD of the change), change post - pre
for (m in c("SMCR", "SMCC")) {
  e <- escalc(m, m1i = 23.5, m2i = 20, sd1i = if (m == "SMCR") 5 else 6, sd2i = 5, ni = 30,
              ri = 0.5)
  show(m, e$yi, e$vi)
}
# point-biserial r (Borenstein et al. 2009, ch. 7)
for (rn in list(c(0.3, 50), c(-0.85, 12))) {
  r <- rn[1]; n <- rn[2]
  d <- 2 * r / sqrt(1 - r^2); vr <- (1 - r^2)^2 / (n - 1); vd <- 4 * vr / (1 - r^2)^3
  show(sprintf("r %g %g", r, n), J(n - 2) * d, J(n - 2)^2 * vd, d, vd)
}
# odds ratio with 95 % CI, then the logit rule
o <- 2.5; lo <- 1.2; hi <- 5.2
v <- ((log(hi) - log(lo)) / (2 * qnorm(0.975)))^2
show("or_ci", log(o) * sqrt(3) / pi, v * 3 / pi^2, log(o) * sqrt(3) / pi, v * 3 / pi^2)
# medians and quartiles: mean by Luo et al. (2018), SD by Wan et al. (2014), then SMD
luo <- function(q1, m, q3, n) (0.7 + 0.39 / n) * (q1 + q3) / 2 + (0.3 - 0.39 / n) * m
wan <- function(q1, q3, n) (q3 - q1) / (2 * qnorm((0.75 * n - 0.125) / (n + 0.25)))
e <- escalc("SMD", m1i = luo(42, 50, 61, 35), sd1i = wan(42, 61, 35), n1i = 35,
            m2i = luo(38, 45, 55, 40), sd2i = wan(38, 55, 40), n2i = 40)
show("median_iqr", e$yi, e$vi)
cat(sprintf("luo %.15g wan %.15g\n", luo(42, 50, 61, 35), wan(42, 61, 35)))
