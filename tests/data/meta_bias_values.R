# SPDX-License-Identifier: GPL-3.0-or-later
# Reference values of tests/test_meta_review.cpp, written by R 4.2.2 with
# metafor 3.8.1: Rscript tests/data/meta_bias_values.R > values.txt, then
# pasted into the test's tables (each block says which).
# Fisher scoring runs to a threshold of 1e-12 and every root search (PM,
# confint()'s Q-profile) to a tolerance of 1e-13, rather than metafor's
# 1e-5 and 1.2e-4, so that the figures are the maximum's and the roots' to
# far better than the tests' 1e-6.
suppressMessages(library(metafor))
ctl <- list(threshold=1e-12, maxiter=1000, tol=1e-13)
f <- function(x) ifelse(is.na(x), "kNaN", sprintf("%.15g", x))
row <- function(...) cat("    {", paste(sapply(c(...), f), collapse=", "), "},\n", sep="")
fit <- function(yi, vi, method, ...) rma(yi, vi, method=method, control=ctl, ...)

rd <- dat.raudenbush1985
bcg <- escalc("RR", ai=tpos, bi=tneg, ci=cpos, di=cneg, data=dat.bcg)
sets <- list(raudenbush=list(yi=rd$yi, vi=rd$vi), bcg=list(yi=c(bcg$yi), vi=c(bcg$vi)))

cat("// The data: dat.raudenbush1985's yi and vi; dat.bcg's log risk ratios,",
    "escalc(\"RR\", ai=tpos, bi=tneg, ci=cpos, di=cneg).\n")
for (n in names(sets)) {
  cat(n, "yi:\n"); row(sets[[n]]$yi); cat(n, "vi:\n"); row(sets[[n]]$vi)
}

cat("\n// kHeterogeneity: rma(yi, vi, method) and confint(): est, se, ci.lb, ci.ub,",
    "tau2, its ci, tau's ci, I2 and its ci, H2 and its ci\n")
for (n in names(sets)) for (m in c("REML", "DL", "PM", "ML", "HE", "SJ")) for (level in c(95, 90)) {
  if (level == 90 && !(m %in% c("REML", "DL"))) next
  d <- sets[[n]]
  r <- fit(d$yi, d$vi, m, level=level)
  ci <- confint(r, control=list(tol=1e-13))$random
  cat("  //", n, m, level, "\n")
  row(r$b, r$se, r$ci.lb, r$ci.ub, ci[1, ], ci[2, 2:3], ci[3, ], ci[4, ])
}

cat("\n// kBias: regtest(r): zval, pval, limit est, ci.lb, ci.ub; ranktest(r): tau, pval;",
    "trimfill(r): k0, side (0 left), est, se, ci.lb, ci.ub, tau2; fsn(yi, vi)\n")
for (n in names(sets)) for (m in c("REML", "DL")) {
  d <- sets[[n]]
  r <- fit(d$yi, d$vi, m)
  eg <- regtest(r)
  rk <- suppressWarnings(ranktest(r))
  tf <- trimfill(r, control=ctl)
  fs <- fsn(d$yi, d$vi)
  cat("  //", n, m, "\n")
  row(eg$zval, eg$pval, eg$est, eg$ci.lb, eg$ci.ub, rk$tau, rk$pval, tf$k0, tf$side == "right",
      tf$b, tf$se, tf$ci.lb, tf$ci.ub, tf$tau2, fs$fsnum)
  cat("  // filled yi, vi\n"); row(tf$yi[tf$fill]); row(tf$vi[tf$fill])
}

cat("\n// kLeaveOneOut and kCumulative, dat.raudenbush1985: leave1out(r) and cumul(r):",
    "estimate, se, ci.lb, ci.ub, Q, Qp, tau2, I2, H2\n")
for (m in c("REML", "DL")) {
  r <- fit(rd$yi, rd$vi, m)
  for (what in c("leave1out", "cumul")) {
    x <- as.data.frame(if (what == "leave1out") leave1out(r, control=ctl) else cumul(r, control=ctl))
    cat("  //", what, m, "\n")
    for (i in seq_len(nrow(x))) row(x$estimate[i], x$se[i], x$ci.lb[i], x$ci.ub[i], x$Q[i], x$Qp[i],
                                    x$tau2[i], x$I2[i], x$H2[i])
  }
}

cat("\n// kSubgroups, dat.raudenbush1985 by tester (aware, blind): per subgroup rma(subset):",
    "k, est, se, ci.lb, ci.ub, tau2, I2; then rma(mods = ~ factor(tester)): QM, QMdf, QMp,",
    "tau2; rma(est, sei = se, method = \"FE\"): QE, df, QEp\n")
for (m in c("REML", "DL")) {
  cat("  //", m, "\n")
  ests <- c(); ses <- c()
  for (g in c("aware", "blind")) {
    s <- rd$tester == g
    r <- fit(rd$yi[s], rd$vi[s], m)
    row(r$k, r$b, r$se, r$ci.lb, r$ci.ub, r$tau2, r$I2)
    ests <- c(ests, r$b); ses <- c(ses, r$se)
  }
  mm <- fit(rd$yi, rd$vi, m, mods=~factor(rd$tester))
  b <- rma(ests, sei=ses, method="FE")
  row(mm$QM, mm$QMdf[1], mm$QMp, mm$tau2, b$QE, b$k - 1, b$QEp)
}

cat("\n// kRegression, dat.raudenbush1985 on weeks: rma(mods = ~ weeks): b0, se, b1, se, zval,",
    "pval, QM, QMp, QE, QE df, QEp, tau2, R2, k; predict at weeks 10: pred, ci.lb, ci.ub\n")
for (m in c("REML", "DL")) {
  r <- fit(rd$yi, rd$vi, m, mods=~weeks, data=rd)
  p <- predict(r, newmods=10)
  cat("  //", m, "\n")
  row(r$b[1], r$se[1], r$b[2], r$se[2], r$zval[2], r$pval[2], r$QM, r$QMp, r$QE, r$k - r$p,
      r$QEp, r$tau2, r$R2, r$k, p$pred, p$ci.lb, p$ci.ub)
}

cat("\n// Edge cases\n")
# k = 2: the interval of tau^2 and the tests that need 3 studies.
r <- fit(c(0.1, 0.5), c(0.02, 0.03), "REML")
ci <- confint(r, control=list(tol=1e-13))$random
cat("  // k = 2, REML: est, tau2 and its ci, ranktest tau, pval, fsn\n")
row(r$b, r$tau2, ci[1, 2:3], ranktest(r)$tau, ranktest(r)$pval, fsn(c(0.1, 0.5), c(0.02, 0.03))$fsnum)
# tau^2 = 0 at the boundary: the interval's lower bound is 0, and its upper
# bound too when Q lies below the lower quantile.
r <- fit(c(0.10, 0.12, 0.11, 0.09), c(0.04, 0.05, 0.03, 0.06), "REML")
ci <- confint(r, control=list(tol=1e-13))
cat("  // boundary (Q below the lower quantile), REML: tau2, ci, Q\n")
row(r$tau2, ci$random[1, 2:3], r$QE); print(ci)
r <- fit(c(0.1, 0.5, 0.2, -0.1), c(0.04, 0.05, 0.03, 0.06), "REML")
ci <- confint(r, control=list(tol=1e-13))
cat("  // lower bound at 0, REML: tau2, ci, Q\n")
row(r$tau2, ci$random[1, 2:3], r$QE); print(ci)
# A very large spread with two studies: both bounds are searched up to
# max(100, 10 tau^2) and the upper one lies beyond.
r <- fit(c(0, 30), c(0.02, 0.03), "REML")
ci <- confint(r, control=list(tol=1e-13))
cat("  // beyond the search, REML: tau2, ci\n")
row(r$tau2, ci$random[1, 2:3]); print(ci)
# A subgroup of one study: dat.raudenbush1985's study 4 on its own.
g <- ifelse(seq_len(nrow(rd)) == 4, "solo", rd$tester)
cat("  // subgroups with one of one study (aware, solo, blind), REML: as kSubgroups\n")
ests <- c(); ses <- c()
for (x in c("aware", "solo", "blind")) {
  s <- g == x
  r <- if (sum(s) == 1) rma(rd$yi[s], rd$vi[s], method="FE") else fit(rd$yi[s], rd$vi[s], "REML")
  row(r$k, r$b, r$se, r$ci.lb, r$ci.ub, ifelse(sum(s) == 1, 0, r$tau2), ifelse(sum(s) == 1, 0, r$I2))
  ests <- c(ests, r$b); ses <- c(ses, r$se)
}
mm <- fit(rd$yi, rd$vi, "REML", mods=~factor(g, levels=c("aware", "solo", "blind")))
b <- rma(ests, sei=ses, method="FE")
row(mm$QM, mm$QMdf[1], mm$QMp, mm$tau2, b$QE, b$k - 1, b$QEp)
# Knapp-Hartung in the meta-regression and Egger's test: t on k - 2 df, F.
r <- fit(rd$yi, rd$vi, "REML", mods=~weeks, data=rd, test="knha")
cat("  // regression with Knapp-Hartung, REML: b1, se, tval, pval, QM (F), QMp, ci.lb[2], ci.ub[2]\n")
row(r$b[2], r$se[2], r$zval[2], r$pval[2], r$QM, r$QMp, r$ci.lb[2], r$ci.ub[2])
eg <- regtest(fit(rd$yi, rd$vi, "REML", test="knha"))
cat("  // Egger with Knapp-Hartung: zval (t), pval, limit, ci.lb, ci.ub\n")
row(eg$zval, eg$pval, eg$est, eg$ci.lb, eg$ci.ub)
# The exact rank test: no ties among the first 12 of dat.bcg.
r <- fit(c(bcg$yi)[1:12], c(bcg$vi)[1:12], "REML")
rk <- ranktest(r)
cat("  // ranktest on dat.bcg's first 12 (exact): tau, pval\n")
row(rk$tau, rk$pval)
# The other estimators in the mixed-effects model: rma(mods = ~ weeks).
cat("  // kRegressionEstimators: PM, ML, HE, SJ: b0, b1, b1 se, tau2, QM, QMp, R2\n")
for (m in c("PM", "ML", "HE", "SJ")) {
  r <- fit(rd$yi, rd$vi, m, mods=~weeks, data=rd)
  row(r$b[1], r$b[2], r$se[2], r$tau2, r$QM, r$QMp, r$R2)
}
